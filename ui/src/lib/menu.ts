// The sidebar's entries and their stored order. The entries themselves come
// with the pages' registration (pages/registry.ts).

export interface MenuEntry {
  label: string;
  /** Position in the sidebar, 0 = top. */
  menuIndex: number;
  /** Identity of the tool, fixed for good. */
  sourceIndex: number;
}

/** One stored row as `get_menu_config` returns it. */
export interface MenuConfig {
  id: number;
  menu_index: number;
  source_index: number;
}

/**
 * Gives each entry its stored position and sorts by it. A source index the
 * rows do not name keeps its built-in position; equal positions fall back to
 * the source index so that the order never depends on the sort's stability.
 */
export function applyMenuConfig(entries: MenuEntry[], rows: unknown): MenuEntry[] {
  const positions = new Map<number, number>();
  if (Array.isArray(rows)) {
    for (const row of rows as MenuConfig[]) {
      if (row && Number.isInteger(row.source_index) && Number.isInteger(row.menu_index)) {
        positions.set(row.source_index, row.menu_index);
      }
    }
  }
  const sorted = entries
    .map((e) => ({ ...e, menuIndex: positions.get(e.sourceIndex) ?? e.menuIndex }))
    .sort((a, b) => a.menuIndex - b.menuIndex || a.sourceIndex - b.sourceIndex);
  // An unchanged order keeps the same array: the frame need not render again
  // for it, which at start would hold back the first paint.
  const same = sorted.every((e, i) => e.sourceIndex === entries[i].sourceIndex && e.menuIndex === entries[i].menuIndex);
  return same ? entries : sorted;
}

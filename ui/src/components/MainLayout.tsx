import { startTransition, useEffect, useState } from "react";
import { MenuIndexDialog } from "@/components/MenuIndexDialog";
import { Sidebar } from "@/components/Sidebar";
import { ToolSlot } from "@/components/ToolSlot";
import { applyMenuConfig, type MenuEntry } from "@/lib/menu";
import { runCommand } from "@/lib/page";
import { builtInEntries, isPageLoaded, menuConfigRequests, preloadPagesAfter } from "@/pages/registry";

/** The page area and the highlight both start on the top entry. */
export const START_POSITION = 0;

export function MainLayout() {
  const [entries, setEntries] = useState<MenuEntry[]>(builtInEntries);
  const [position, setPosition] = useState(START_POSITION);
  const [moveOpen, setMoveOpen] = useState(false);
  const [moveSource, setMoveSource] = useState(0);
  const [moveChosen, setMoveChosen] = useState("");

  // The stored order, and a switch to a page whose chunk is not in yet, come
  // as transitions: the page shown stays until the next one can render.
  useEffect(() => {
    const answered = runCommand("get_menu_config", { getMenuConfigReqs: menuConfigRequests() }, (rows) =>
      startTransition(() => setEntries((current) => applyMenuConfig(current, rows))),
    );
    preloadPagesAfter(answered);
  }, []);

  const shown = entries.find((e) => e.menuIndex === position);

  return (
    <div className="grid h-screen grid-cols-10 overflow-hidden">
      <div className="col-span-2">
        <Sidebar
          entries={entries}
          position={position}
          onSelect={(menuIndex) => {
            // A page that is in shows at once; a transition would render it in slices.
            const next = entries.find((e) => e.menuIndex === menuIndex);
            if (next && isPageLoaded(next.sourceIndex)) setPosition(menuIndex);
            else startTransition(() => setPosition(menuIndex));
          }}
          onMoveRequest={(entry) => {
            setMoveSource(entry.sourceIndex);
            setMoveChosen(String(entry.menuIndex));
            setMoveOpen(true);
          }}
        />
      </div>
      <main className="col-span-8 overflow-hidden border-l border-foreground/30">
        {shown && <ToolSlot sourceIndex={shown.sourceIndex} />}
      </main>
      <MenuIndexDialog
        open={moveOpen}
        onOpenChange={setMoveOpen}
        entries={entries}
        sourceIndex={moveSource}
        chosen={moveChosen}
        onChosenChange={setMoveChosen}
      />
    </div>
  );
}

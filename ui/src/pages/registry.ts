import { type ComponentType, lazy } from "react";
import type { MenuEntry } from "@/lib/menu";
// The page shown at start comes with the frame; every other page is a chunk
// of its own, loaded once the frame is up or when it is first shown.
import ConversionPage from "./ConversionPage";

/** A page's module; `warm`, when there, readies what its first showing would make slowly. */
type PageModule = { default: ComponentType; warm?: () => void };

/** A page's sidebar text and the loading of its module. */
type ToolPage = readonly [label: string, load: () => Promise<PageModule>];

/**
 * Every tool page at its source index: the position here is the page's
 * identity, which the stored sidebar order refers to for good.
 */
const TOOL_PAGES: readonly ToolPage[] = [
  ["转换工具", async () => ({ default: ConversionPage })],
  ["格式化", () => import("./FormatPage")],
  ["UrlEncode/UrlDecode", () => import("./UrlPage")],
  ["摘要算法(MD5,SHA)", () => import("./DigestPage")],
  [" 时间戳", () => import("./TimestampPage")],
  ["二维码", () => import("./QrCodePage")],
  ["调色器", () => import("./ColourMixerPage")],
  ["文本对比", () => import("./TextComparePage")],
  ["加密算法", () => import("./CipherPage")],
];

/** The sidebar before any stored order applies: every page at its source index. */
export function builtInEntries(): MenuEntry[] {
  return TOOL_PAGES.map(([label], i) => ({ label, menuIndex: i, sourceIndex: i }));
}

/** The default pairs that `get_menu_config` receives as `getMenuConfigReqs`. */
export function menuConfigRequests(): { menu_index: number; source_index: number }[] {
  return TOOL_PAGES.map((_, i) => ({ menu_index: i, source_index: i }));
}

const loaded = new Map<number, ComponentType>([[0, ConversionPage]]);
const pending = new Map<number, ComponentType>();

function load(sourceIndex: number): Promise<PageModule> {
  return TOOL_PAGES[sourceIndex][1]().then((m) => {
    loaded.set(sourceIndex, m.default);
    return m;
  });
}

/**
 * The page of a source index: the page itself once its chunk is in, until
 * then a lazy stand-in that suspends while the chunk loads.
 */
export function pageFor(sourceIndex: number): ComponentType | undefined {
  const page = loaded.get(sourceIndex);
  if (page) return page;
  if (!TOOL_PAGES[sourceIndex]) return undefined;
  let stand = pending.get(sourceIndex);
  if (!stand) {
    stand = lazy(() => load(sourceIndex));
    pending.set(sourceIndex, stand);
  }
  return stand;
}

/** Whether the page of a source index renders without suspending. */
export function isPageLoaded(sourceIndex: number): boolean {
  return loaded.has(sourceIndex);
}

/** Loads the chunks of every page, so that pageFor answers without suspending. */
export async function loadAllPages(): Promise<void> {
  await Promise.all(TOOL_PAGES.map((_, i) => (loaded.has(i) ? undefined : load(i))));
}

/**
 * Loads every page's chunk once `ready` has settled and the first frame is
 * painted, when the page thread is next idle, and warms the pages that ask
 * for it: a first click then finds its page in and ready. A chunk that fails
 * here is left to the loading of its page when shown.
 */
export function preloadPagesAfter(ready: Promise<unknown>): void {
  const painted = new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve)));
  const idle = (run: () => void) =>
    typeof requestIdleCallback === "function" ? requestIdleCallback(run, { timeout: 1000 }) : setTimeout(run);
  void Promise.all([ready, painted]).then(() =>
    idle(() => {
      for (const i of TOOL_PAGES.keys()) {
        if (!loaded.has(i)) void load(i).then((m) => m.warm && idle(m.warm), () => {});
      }
    }),
  );
}

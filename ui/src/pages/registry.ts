import { type ComponentType, lazy } from "react";
// The page shown at start comes with the frame; every other page is a chunk
// of its own, loaded when it is first shown.
import ConversionPage from "./ConversionPage";

type PageModule = { default: ComponentType };

/** Every tool page by its source index. */
const modules: readonly (() => Promise<PageModule>)[] = [
  async () => ({ default: ConversionPage }),
  () => import("./FormatPage"),
  () => import("./UrlPage"),
  () => import("./DigestPage"),
  () => import("./TimestampPage"),
  () => import("./QrCodePage"),
  () => import("./ColourMixerPage"),
  () => import("./TextComparePage"),
  () => import("./CipherPage"),
];

const loaded = new Map<number, ComponentType>([[0, ConversionPage]]);
const pending = new Map<number, ComponentType>();

function load(sourceIndex: number): Promise<PageModule> {
  return modules[sourceIndex]().then((m) => {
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
  if (!modules[sourceIndex]) return undefined;
  let stand = pending.get(sourceIndex);
  if (!stand) {
    stand = lazy(() => load(sourceIndex));
    pending.set(sourceIndex, stand);
  }
  return stand;
}

/** Loads the chunks of every page, so that pageFor answers without suspending. */
export async function loadAllPages(): Promise<void> {
  await Promise.all(modules.map((_, i) => (loaded.has(i) ? undefined : load(i))));
}

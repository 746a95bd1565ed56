import type { ComponentType } from "react";

/**
 * A tool page. Each page lives in its own file `src/pages/<Name>Page.tsx`
 * and exports `page`, e.g.
 *
 *   export const page: ToolPage = { sourceIndex: 0, render: ConversionPage };
 *
 * The registry picks every such file up by itself.
 */
export interface ToolPage {
  sourceIndex: number;
  render: ComponentType;
}

const modules = import.meta.glob<{ page?: ToolPage }>("./*Page.tsx", { eager: true });

const pages = new Map<number, ComponentType>();
for (const [file, module] of Object.entries(modules)) {
  const page = module.page;
  if (!page) continue;
  if (pages.has(page.sourceIndex)) throw new Error(`${file}: source index ${page.sourceIndex} is taken`);
  pages.set(page.sourceIndex, page.render);
}

export function pageFor(sourceIndex: number): ComponentType | undefined {
  return pages.get(sourceIndex);
}

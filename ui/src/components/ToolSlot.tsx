import { Suspense } from "react";
import { pageFor } from "@/pages/registry";

/**
 * The page area's content for one sidebar entry, a fresh page for each entry.
 * The boundary outlives the switches: a switch made in a transition keeps the
 * page shown until the next one's chunk is in, rather than showing the empty
 * fallback, which React would hold for a while after the chunk arrived.
 */
export function ToolSlot({ sourceIndex }: { sourceIndex: number }) {
  const Page = pageFor(sourceIndex);
  return (
    <Suspense fallback={null}>
      <div key={sourceIndex} className="h-full w-full" data-tool-slot={sourceIndex}>
        {Page && <Page />}
      </div>
    </Suspense>
  );
}

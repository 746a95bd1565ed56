import { Suspense } from "react";
import { pageFor } from "@/pages/registry";

/** The page area's content for one sidebar entry; empty while its page loads. */
export function ToolSlot({ sourceIndex }: { sourceIndex: number }) {
  const Page = pageFor(sourceIndex);
  return (
    <div className="h-full w-full" data-tool-slot={sourceIndex}>
      <Suspense fallback={null}>{Page && <Page />}</Suspense>
    </div>
  );
}

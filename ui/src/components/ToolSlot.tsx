import { pageFor } from "@/pages/registry";

/** The page area's content for one sidebar entry; empty until its page exists. */
export function ToolSlot({ sourceIndex }: { sourceIndex: number }) {
  const Page = pageFor(sourceIndex);
  return (
    <div className="h-full w-full" data-tool-slot={sourceIndex}>
      {Page && <Page />}
    </div>
  );
}

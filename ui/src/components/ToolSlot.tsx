import { type ComponentPropsWithoutRef, type ElementType, type ReactElement, Suspense } from "react";
import { cn } from "@/lib/utils";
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

type ToolColumnProps<Box extends ElementType> = { as?: Box; className?: string } & ComponentPropsWithoutRef<Box>;

/**
 * The box of a tool page (or of one tab of it) in the slot: a column as high
 * as the viewport less 30 px, whatever the page area around it measures. A
 * plain box, or `as` another element (a tab set) that then is the column. It
 * lives here, with the frame, so that the pages share it without a chunk of
 * its own.
 */
export const ToolColumn: <Box extends ElementType = "div">(props: ToolColumnProps<Box>) => ReactElement = ({
  as: Column = "div",
  className,
  ...props
}: {
  as?: ElementType;
  className?: string;
}) => <Column className={cn("flex h-[calc(100vh-30px)] flex-col", className)} {...props} />;

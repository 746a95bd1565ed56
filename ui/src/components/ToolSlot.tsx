import { type ComponentPropsWithoutRef, type ElementType, type ReactElement, Suspense } from "react";
import { cn } from "@/lib/utils";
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

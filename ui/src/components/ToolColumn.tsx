import { Slot } from "@radix-ui/react-slot";
import type { HTMLAttributes } from "react";
import { cn } from "@/lib/utils";

interface ToolColumnProps extends HTMLAttributes<HTMLDivElement> {
  /** Lends the column's classes to the one child element (a tab set) instead of a box of its own. */
  asChild?: boolean;
}

/**
 * The box of a tool page (or of one tab of it): a column as high as the
 * viewport less 30 px, whatever the page area around it measures.
 */
export function ToolColumn({ asChild = false, className, ...props }: ToolColumnProps) {
  const Box = asChild ? Slot : "div";
  return <Box className={cn("flex h-[calc(100vh-30px)] flex-col", className)} {...props} />;
}

import { useMemo } from "react";
import { type CompareMode, paneExtensions, setMarkedLines } from "@/pages/compare/editor";
import { CodeEditor } from "@/pages/editor/CodeEditor";
import "@/pages/compare/compare.css";

export interface ComparePaneProps {
  text: string;
  onText: (text: string) => void;
  mode: CompareMode;
  marked: readonly number[];
  side: "left" | "right";
}

const paneSetup = paneExtensions();

/** One editable pane; its text follows `text`, and every edit goes out through `onText`. */
export function ComparePane({ text, onText, mode, marked, side }: ComparePaneProps) {
  const marks = useMemo(() => [setMarkedLines.of(marked)], [marked]);
  return (
    <CodeEditor
      value={text}
      onChange={onText}
      language={mode}
      setup={paneSetup}
      effects={marks}
      className="h-full min-w-0 overflow-hidden"
      data-pane={side}
    />
  );
}

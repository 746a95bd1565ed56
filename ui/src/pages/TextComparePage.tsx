import { useMemo, useState } from "react";
import { ToolColumn } from "@/components/ToolColumn";
import { Button } from "@/components/ui/button";
import { type Choice, ChoiceSelect } from "@/components/ui/select";
import { runCommand } from "@/lib/page";
import { ComparePane } from "@/pages/compare/ComparePane";
import type { CompareMode } from "@/pages/compare/editor";
import { markLines } from "@/pages/compare/markLines";

const MODES: Choice<CompareMode>[] = [
  { value: "html", label: "HTML" },
  { value: "json", label: "JSON" },
  { value: "yaml", label: "YAML" },
  { value: "xml", label: "XML" },
];

const FORMAT_COMMAND: Record<CompareMode, string | null> = {
  html: null,
  json: "format_pretty_json",
  yaml: "format_pretty_yaml",
  xml: "format_pretty_xml",
};

function TextComparePage() {
  const [mode, setMode] = useState<CompareMode>("html");
  const [pair, setPair] = useState<[string, string]>(["", ""]);
  const marks = useMemo(() => markLines(pair[0], pair[1]), [pair]);

  const format = async () => {
    const cmd = FORMAT_COMMAND[mode];
    if (!cmd) return;
    // Both sides change together; a side whose reply failed keeps its text of
    // the press. A refused side never settles, so then nothing changes.
    const formatted = (text: string) =>
      new Promise<string>((settle) => {
        void runCommand<string>(cmd, { sourceString: text }, settle, () => settle(text));
      });
    setPair(await Promise.all([formatted(pair[0]), formatted(pair[1])]));
  };

  return (
    <ToolColumn className="p-10">
      <div className="mb-10 grid min-h-0 flex-[11] grid-cols-2 border">
        <ComparePane
          side="left"
          text={pair[0]}
          onText={(text) => setPair((p) => (p[0] === text ? p : [text, p[1]]))}
          mode={mode}
          marked={marks.left}
        />
        <div className="min-w-0 border-l">
          <ComparePane
            side="right"
            text={pair[1]}
            onText={(text) => setPair((p) => (p[1] === text ? p : [p[0], text]))}
            mode={mode}
            marked={marks.right}
          />
        </div>
      </div>
      <div className="flex min-h-0 flex-[1] gap-4">
        <div className="w-2/12">
          <ChoiceSelect value={mode} choices={MODES} onChange={setMode} />
        </div>
        <Button variant="outline" className="w-2/12" onClick={format}>
          格式化
        </Button>
      </div>
    </ToolColumn>
  );
}

export default TextComparePage;

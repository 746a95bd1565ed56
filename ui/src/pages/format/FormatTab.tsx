import { useState } from "react";
import { ToolColumn } from "@/components/ToolColumn";
import { Button } from "@/components/ui/button";
import { isEmpty, runCommand, showError } from "@/lib/page";
import { baseExtensions, CodeEditor, type EditorLanguage, warmEditor } from "@/pages/editor";

export const FORMAT_PLACEHOLDER = "请输入需要格式化的文本。";
export const EMPTY_TEXT = "请先输入字符串。";

const formattingSetup = baseExtensions();

/** Readies the editor of the tab the page opens on. */
export const warmFormatPage = () => warmEditor(formattingSetup, "json");

export interface FormatTabProps {
  language: EditorLanguage;
  command: string;
  /** The toast of a reply that is not a success. */
  invalidText: string;
}

export function FormatTab({ language, command, invalidText }: FormatTabProps) {
  const [text, setText] = useState<string | undefined>(undefined);

  const format = async () => {
    if (isEmpty(text)) {
      showError(EMPTY_TEXT);
      return;
    }
    await runCommand<string>(command, { sourceString: text }, setText, () => showError(invalidText));
  };

  return (
    <ToolColumn>
      <div className="mb-10 h-2/3">
        <CodeEditor
          language={language}
          setup={formattingSetup}
          placeholder={FORMAT_PLACEHOLDER}
          value={text ?? ""}
          onChange={setText}
          labelled
          className="h-full w-full overflow-hidden rounded-md border border-foreground/50"
        />
      </div>
      <Button className="w-full" onClick={() => void format()}>
        格式化
      </Button>
    </ToolColumn>
  );
}

export const JsonFormatTab = () => (
  <FormatTab language="json" command="format_pretty_json" invalidText="请输入合法的json字符串" />
);
export const YamlFormatTab = () => (
  <FormatTab language="yaml" command="format_pretty_yaml" invalidText="请输入合法的YAML字符串" />
);
export const XmlFormatTab = () => <FormatTab language="xml" command="format_pretty_xml" invalidText="请输入合法的XML字符串" />;

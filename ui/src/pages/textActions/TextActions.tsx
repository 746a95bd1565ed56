import { useState } from "react";
import { ToolColumn } from "@/components/ToolColumn";
import { Button } from "@/components/ui/button";
import { Textarea } from "@/components/ui/textarea";
import { isEmpty, runCommand, showError } from "@/lib/page";
import { cn } from "@/lib/utils";

export const CONVERT_PLACEHOLDER = "请输入需要转换的文本。";

export interface TextAction {
  label: string;
  command: string;
}

interface TextActionsProps {
  actions: [TextAction, TextAction];
  /** The toast for a press with no text. */
  emptyMessage: string;
  /**
   * A page of its own: the tool column with room around it, and a text area
   * the user may resize. Otherwise the box of a tab, with a fixed text area.
   */
  page?: boolean;
}

/**
 * A text area over two buttons; each button sends the text to its command
 * and puts the reply in place of the text, so it can be converted again.
 */
export function TextActions({ actions, emptyMessage, page = false }: TextActionsProps) {
  const [text, setText] = useState<string | undefined>(undefined);

  const run = async (command: string) => {
    if (isEmpty(text)) {
      showError(emptyMessage);
      return;
    }
    await runCommand<string>(command, { sourceString: text }, setText);
  };

  const content = (
    <>
      <Textarea
        className={cn("mb-10 h-1/2", !page && "resize-none", "border-foreground/50")}
        placeholder={CONVERT_PLACEHOLDER}
        value={text ?? ""}
        onChange={(e) => setText(e.target.value)}
      />
      <div className="grid grid-cols-2 gap-10">
        {actions.map((a) => (
          <Button key={a.command} onClick={() => void run(a.command)}>
            {a.label}
          </Button>
        ))}
      </div>
    </>
  );
  return page ? (
    <ToolColumn className="p-10">{content}</ToolColumn>
  ) : (
    <div className="flex h-full flex-col">{content}</div>
  );
}

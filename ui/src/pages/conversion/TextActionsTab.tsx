import { useState } from "react";
import { Button } from "@/components/ui/button";
import { Textarea } from "@/components/ui/textarea";
import { isEmpty, runCommand, showError } from "@/lib/page";

export const CONVERT_PLACEHOLDER = "请输入需要转换的文本。";

export interface TextAction {
  label: string;
  command: string;
}

/**
 * A text area over two buttons; each button sends the text to its command
 * and puts the reply in place of the text, so it can be converted again.
 */
export function TextActionsTab({ actions }: { actions: [TextAction, TextAction] }) {
  const [text, setText] = useState<string | undefined>(undefined);

  const run = async (command: string) => {
    if (isEmpty(text)) {
      showError(CONVERT_PLACEHOLDER);
      return;
    }
    await runCommand<string>(command, { sourceString: text }, setText);
  };

  return (
    <div className="flex h-full flex-col">
      <Textarea
        className="mb-10 h-1/2 resize-none border-foreground/50"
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
    </div>
  );
}

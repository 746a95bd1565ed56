import { useState } from "react";
import { ToolColumn } from "@/components/ToolColumn";
import { Button } from "@/components/ui/button";
import { Textarea } from "@/components/ui/textarea";
import { isEmpty, runCommand, showError } from "@/lib/page";

function UrlPage() {
  const [text, setText] = useState<string | undefined>(undefined);

  const run = async (command: string) => {
    if (isEmpty(text)) {
      showError("请先输入字符串。");
      return;
    }
    await runCommand<string>(command, { sourceString: text }, setText);
  };

  return (
    <ToolColumn className="p-10">
      <Textarea
        className="mb-10 h-1/2 border-foreground/50"
        placeholder="请输入需要转换的文本。"
        value={text ?? ""}
        onChange={(e) => setText(e.target.value)}
      />
      <div className="grid grid-cols-2 gap-10">
        <Button onClick={() => void run("url_encode")}>编码</Button>
        <Button onClick={() => void run("url_decode")}>解码</Button>
      </div>
    </ToolColumn>
  );
}

export default UrlPage;

import { useState } from "react";
import { Button } from "@/components/ui/button";
import { Textarea } from "@/components/ui/textarea";
import { callCommand, isEmpty, showError } from "@/lib/page";

function UrlPage() {
  const [text, setText] = useState<string | undefined>(undefined);

  const run = async (command: string) => {
    if (isEmpty(text)) {
      showError("请先输入字符串。");
      return;
    }
    const reply = await callCommand<string>(command, { sourceString: text });
    if (reply.response_code === 0) setText(reply.response_msg);
  };

  return (
    <div className="flex h-[calc(100vh-30px)] flex-col p-10">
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
    </div>
  );
}

export default UrlPage;

import { useState } from "react";
import { Button } from "@/components/ui/button";
import { Textarea } from "@/components/ui/textarea";
import { isEmpty, runCommand, showError } from "@/lib/page";
import { fieldClass } from "@/pages/cipher/parts";
import { type Field, SM3_EMPTY } from "@/pages/cipher/records";

export function Sm3Tab() {
  const [text, setText] = useState<Field>();

  const digest = async () => {
    if (isEmpty(text)) return showError(SM3_EMPTY);
    // The digest replaces the text, so pressing again digests the digest.
    await runCommand<string>("sm3_encrypt", { sourceString: text }, setText);
  };

  return (
    <div className="flex h-full flex-col">
      <Textarea
        className={`mb-10 h-1/2 ${fieldClass}`}
        placeholder="请输入需要转换的文本。"
        value={text ?? ""}
        onChange={(e) => setText(e.target.value)}
      />
      <Button className="w-full" onClick={digest}>
        加密
      </Button>
    </div>
  );
}

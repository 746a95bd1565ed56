import { ChevronsLeft, ChevronsRight } from "lucide-react";
import { useState } from "react";
import { Button } from "@/components/ui/button";
import { Input } from "@/components/ui/input";
import { Textarea } from "@/components/ui/textarea";
import { localFileUrl, openFileDialog } from "@/lib/native";
import { isEmpty, runCommand, showError } from "@/lib/page";

export const IMAGE_FILTER = { name: "Image", extensions: ["png", "jpeg", "jpg"] };
const PNG_DATA_PREFIX = "data:image/png;base64,";

const arrowIcon = { size: 24, strokeWidth: 2, className: "text-primary-foreground" } as const;

export function Base64ImageTab() {
  const [path, setPath] = useState<string | undefined>(undefined);
  const [text, setText] = useState<string | undefined>(undefined);
  const [preview, setPreview] = useState<string | undefined>(undefined);
  const [savedPath, setSavedPath] = useState<string | undefined>(undefined);

  const choose = async () => {
    const picked = await openFileDialog({ multiple: false, filters: [IMAGE_FILTER] });
    if (typeof picked !== "string") return;
    setPreview(localFileUrl(picked));
    setPath(picked);
  };

  // Encodes the file chosen through the dialog, even when the preview now shows a Base64 picture.
  const encode = async () => {
    if (isEmpty(path)) {
      showError("请先选择图片。");
      return;
    }
    await runCommand<string>("base64_encode_of_image", { sourceString: path }, setText);
  };

  const showAsPicture = () => {
    if (isEmpty(text)) {
      showError("请先输入图像的base64字符串。");
      return;
    }
    setPreview(PNG_DATA_PREFIX + text);
  };

  const save = async () => {
    if (isEmpty(text)) {
      showError("请输入合法的base64字符串。");
      return;
    }
    await runCommand<string>("base64_save_image", { sourceString: text }, setSavedPath);
  };

  const copy = () => {
    if (isEmpty(savedPath)) return;
    // Not awaited and not reported, like any other clipboard write of the pages.
    navigator.clipboard?.writeText(savedPath!).catch(() => {});
  };

  return (
    <div className="flex h-1/2 gap-4">
      <div className="h-full w-1/2">
        {preview === undefined ? (
          <Button variant="outline" className="h-full w-full border-foreground/50 text-3xl" onClick={() => void choose()}>
            选择图片
          </Button>
        ) : (
          <div className="h-full w-full overflow-auto">
            <img src={preview} alt="" className="h-full" />
          </div>
        )}
      </div>
      <div className="flex w-1/6 flex-col items-center justify-center gap-4">
        <Button aria-label="编码图片" onClick={() => void encode()}>
          <ChevronsRight {...arrowIcon} />
        </Button>
        <Button aria-label="显示图片" onClick={showAsPicture}>
          <ChevronsLeft {...arrowIcon} />
        </Button>
      </div>
      <div className="flex h-full w-1/2 flex-col">
        <Textarea
          className="h-[91.6667%] resize-none border-foreground/50"
          placeholder="请输入图片的base64字符串。"
          value={text ?? ""}
          onChange={(e) => setText(e.target.value)}
        />
        <div className="mt-auto flex gap-4">
          <Button className="w-4/12" onClick={() => void save()}>
            下载图片
          </Button>
          <Input className="w-6/12 border-foreground/50" readOnly aria-label="图片路径" value={savedPath ?? ""} />
          <Button className="w-2/12" onClick={copy}>
            复制
          </Button>
        </div>
      </div>
    </div>
  );
}

import { Download } from "lucide-react";
import { useState } from "react";
import { Button } from "@/components/ui/button";
import { Textarea } from "@/components/ui/textarea";
import { isEmpty, runCommand, showError } from "@/lib/page";

const QR_CODE = 0;
const BARCODE = 1;
type Kind = typeof QR_CODE | typeof BARCODE;

const DATA_PREFIX: Record<Kind, string> = {
  [QR_CODE]: "data:image/svg+xml;base64,",
  [BARCODE]: "data:image/png;base64,",
};
const GENERATE: Record<Kind, string> = { [QR_CODE]: "get_qrcode", [BARCODE]: "get_barcode" };
const EXPORT: Record<Kind, string> = { [QR_CODE]: "export_qrcode", [BARCODE]: "export_barcode" };

function QrCodePage() {
  const [text, setText] = useState<string | undefined>(undefined);
  const [picture, setPicture] = useState<{ kind: Kind; data: string } | undefined>(undefined);
  const [exportedPath, setExportedPath] = useState<string | undefined>(undefined);
  const [lastKind, setLastKind] = useState<Kind>(QR_CODE);

  const generate = async (kind: Kind) => {
    if (isEmpty(text)) {
      showError("请先输入字符串。");
      return;
    }
    // A failed generation still decides what the next export makes.
    await runCommand<string>(
      GENERATE[kind],
      { sourceString: text },
      (data) => {
        setPicture({ kind, data });
        setLastKind(kind);
      },
      () => setLastKind(kind),
    );
  };

  // Exports what the text area holds now, which may differ from the picture shown.
  const exportPicture = async () => {
    await runCommand<string>(EXPORT[lastKind], { sourceString: text }, setExportedPath);
  };

  return (
    <div className="flex h-full flex-col">
      <div className="flex h-1/2 gap-1 overflow-auto p-10">
        <div className="flex h-full w-1/2 flex-col">
          <Textarea
            className="mb-10 h-[91.6667%] resize-none border-foreground/50"
            placeholder="请输入文本。"
            value={text ?? ""}
            onChange={(e) => setText(e.target.value)}
          />
          <div className="grid grid-cols-2 gap-4">
            <Button onClick={() => void generate(QR_CODE)}>生成二维码</Button>
            <Button onClick={() => void generate(BARCODE)}>生成条形码</Button>
          </div>
        </div>
        {picture && (
          <div className="flex h-full w-1/2 flex-col items-start">
            <div className="mb-10 h-5/6 overflow-auto">
              <img src={DATA_PREFIX[picture.kind] + picture.data} alt="" className="h-full" />
            </div>
            <Button className="whitespace-pre" onClick={() => void exportPicture()}>
              <Download size={24} strokeWidth={2} className="text-primary-foreground" />
              {"  导出图片"}
            </Button>
            {exportedPath !== undefined && <p className="mt-2 break-all">{`导出的文件路径：${exportedPath}`}</p>}
          </div>
        )}
      </div>
      <p className="mx-10 font-bold text-note">
        条形码默认使用39条形码:包含有：0~9 的数字，大写 A~Z 的英文字母，「+」，「-」，「/」，「%」，「$」，「.」，以及空格符(Space)等，共44组编码。
      </p>
    </div>
  );
}

export default QrCodePage;

import { useState } from "react";
import { ToolColumn } from "@/components/ToolColumn";
import { Button } from "@/components/ui/button";
import { Table, TableBody, TableCaption, TableCell, TableHead, TableHeader, TableRow } from "@/components/ui/table";
import { Textarea } from "@/components/ui/textarea";
import { openFileDialog } from "@/lib/native";
import { isEmpty, runCommand, showError } from "@/lib/page";
import { type DigestResponse, type DigestRow, digestArguments, digestRows } from "./digest/digestRows";

function DigestPage() {
  const [text, setText] = useState<string | undefined>(undefined);
  const [files, setFiles] = useState<string[]>([]);
  const [rows, setRows] = useState<DigestRow[]>([]);

  const chooseFiles = async () => {
    const picked = await openFileDialog({ multiple: true });
    if (!Array.isArray(picked)) return;
    // The same path chosen again is listed again.
    setFiles((current) => [...current, ...picked]);
  };

  const run = async () => {
    if (isEmpty(text) && files.length === 0) {
      showError("请输入文本或者选择文件。");
      return;
    }
    const args = digestArguments(text, files);
    await runCommand<DigestResponse>("digest_all", args, (digests) => setRows(digestRows("sourceStringOption" in args, digests)));
  };

  return (
    <ToolColumn className="w-full">
      <div className="m-10 flex h-[41.6667%] flex-row gap-4 overflow-auto">
        <Textarea
          className="h-full w-5/12 resize-none border-foreground/50"
          placeholder="请输入需要计算md5的文本。"
          value={text ?? ""}
          onChange={(e) => setText(e.target.value)}
        />
        <div className="flex items-center">
          <h3 className="whitespace-nowrap">或者</h3>
        </div>
        <div className="flex w-1/2 flex-col gap-2 overflow-auto">
          <p>
            <span className="font-bold">已经选择的文件列表数为:</span>
            {files.length}
          </p>
          <ol className="flex-1 list-inside list-decimal overflow-auto rounded-md bg-card p-2 outline outline-1 [outline-offset:-1px]">
            {files.map((file, i) => (
              <li key={i}>{file}</li>
            ))}
          </ol>
          <Button variant="outline" className="w-full" onClick={() => void chooseFiles()}>
            选择文件
          </Button>
        </div>
      </div>
      <div className="mx-10 mb-10 flex items-center justify-between gap-4">
        <p className="font-bold text-note">备注:文本和文件至少选择一项,点击执行算法后则会同时执行md5算法和sha256算法</p>
        <Button onClick={() => void run()}>执行算法(md5,sha256)</Button>
      </div>
      <div className="mx-10 mb-10 h-1/2 overflow-auto">
        <Table>
          <TableCaption>执行结果</TableCaption>
          <TableHeader>
            <TableRow>
              <TableHead className="w-[160px]">文件路径/文本</TableHead>
              <TableHead className="w-[60px]">Md5</TableHead>
              <TableHead className="w-[60px]">Sha256</TableHead>
            </TableRow>
          </TableHeader>
          <TableBody>
            {rows.map((row, i) => (
              <TableRow key={i}>
                <TableCell className="font-medium">{row.file_path}</TableCell>
                <TableCell>{`${row.md5} `}</TableCell>
                <TableCell>{`${row.sha256} `}</TableCell>
              </TableRow>
            ))}
          </TableBody>
        </Table>
      </div>
    </ToolColumn>
  );
}

export default DigestPage;

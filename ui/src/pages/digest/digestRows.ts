import { isEmpty } from "@/lib/page";

export interface FileDigest {
  file_name: string;
  text_md5: string;
  text_sha256: string;
}

export interface DigestResponse {
  text_md5: string | null;
  text_sha256: string | null;
  file_md5_list: FileDigest[] | null;
}

export interface DigestRow {
  file_path: string;
  md5: string;
  sha256: string;
}

export const TEXT_ROW_LABEL = "文本";

/** Only what was given goes out: an empty text or list leaves its key absent. */
export function digestArguments(text: string | undefined, files: string[]): Record<string, unknown> {
  const args: Record<string, unknown> = {};
  if (!isEmpty(text)) args.sourceStringOption = text;
  if (files.length > 0) args.fileListOption = files;
  return args;
}

/** The text's row first (when a text was sent), then one row per file in the reply's order. */
export function digestRows(textSent: boolean, reply: DigestResponse): DigestRow[] {
  const rows: DigestRow[] = [];
  if (textSent) rows.push({ file_path: TEXT_ROW_LABEL, md5: reply.text_md5 ?? "", sha256: reply.text_sha256 ?? "" });
  for (const file of reply.file_md5_list ?? []) {
    rows.push({ file_path: file.file_name, md5: file.text_md5, sha256: file.text_sha256 });
  }
  return rows;
}

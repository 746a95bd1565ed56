import { fireEvent, screen, waitFor, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { beforeEach, describe, expect, it } from "vitest";
import { clearToastsForTests } from "@/lib/toast";
import { installFakeBridge, ok } from "@/test/fakeBridge";
import { digestArguments, digestRows } from "./digest/digestRows";
import { renderPage, shownToast } from "@/test/renderPage";

beforeEach(() => clearToastsForTests());

const MD5 = "900150983cd24fb0d6963f7d28e17f72";
const SHA = "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad";

describe("digest arguments and rows", () => {
  it.each([
    ["text only", "abc", [], { sourceStringOption: "abc" }],
    ["files only", undefined, ["/a"], { fileListOption: ["/a"] }],
    ["emptied text with files", "", ["/a", "/a"], { fileListOption: ["/a", "/a"] }],
    ["blanks and files", " ", ["/a"], { sourceStringOption: " ", fileListOption: ["/a"] }],
    ["nothing", undefined, [], {}],
  ])("%s", (_name, text, files, expected) => {
    const args = digestArguments(text, files);
    expect(args).toEqual(expected);
    expect(Object.keys(args)).toEqual(Object.keys(expected));
  });

  it("puts the text row first, then the files in the reply's order", () => {
    const files = [
      { file_name: "/b", text_md5: "m2", text_sha256: "s2" },
      { file_name: "/a", text_md5: "m1", text_sha256: "s1" },
    ];
    expect(digestRows(true, { text_md5: MD5, text_sha256: SHA, file_md5_list: files })).toEqual([
      { file_path: "文本", md5: MD5, sha256: SHA },
      { file_path: "/b", md5: "m2", sha256: "s2" },
      { file_path: "/a", md5: "m1", sha256: "s1" },
    ]);
    expect(digestRows(false, { text_md5: null, text_sha256: null, file_md5_list: [] })).toEqual([]);
    expect(digestRows(true, { text_md5: MD5, text_sha256: SHA, file_md5_list: null })).toHaveLength(1);
  });
});

describe("digest page", () => {
  function bridge(picks: (string[] | null)[]) {
    return installFakeBridge((cmd, args) => {
      if (cmd === "open") return picks.shift() ?? null;
      const list = (args.fileListOption as string[] | undefined) ?? null;
      return ok({
        text_md5: args.sourceStringOption === undefined ? null : MD5,
        text_sha256: args.sourceStringOption === undefined ? null : SHA,
        file_md5_list: list?.map((f) => ({ file_name: f, text_md5: `md5 of ${f}`, text_sha256: `sha of ${f}` })) ?? null,
      });
    });
  }

  const bodyRows = () => within(screen.getAllByRole("rowgroup")[1]).queryAllByRole("row");
  const cells = (row: HTMLElement) => within(row).getAllByRole("cell").map((c) => c.textContent);

  it("checks that a text or a file is given", async () => {
    const fake = bridge([]);
    renderPage(3);
    await userEvent.click(screen.getByRole("button", { name: "执行算法(md5,sha256)" }));
    expect(shownToast()).toBe("请输入文本或者选择文件。");
    expect(fake.calls).toHaveLength(0);
  });

  it("appends chosen files, counts them, and shows one row per file without a text row", async () => {
    const fake = bridge([["/x/a.bin"], null, ["/x/a.bin", "/x/b.bin"]]);
    renderPage(3);
    for (let i = 0; i < 3; i++) await userEvent.click(screen.getByRole("button", { name: "选择文件" }));
    await waitFor(() => expect(screen.getAllByRole("listitem")).toHaveLength(3));
    expect(fake.calls[0]).toEqual({ cmd: "open", args: { __service: "dialog", multiple: true, filters: [] } });
    expect(screen.getByText("已经选择的文件列表数为:").parentElement).toHaveTextContent("已经选择的文件列表数为:3");

    await userEvent.click(screen.getByRole("button", { name: "执行算法(md5,sha256)" }));
    await waitFor(() => expect(bodyRows()).toHaveLength(3));
    expect(fake.calls.at(-1)).toEqual({ cmd: "digest_all", args: { fileListOption: ["/x/a.bin", "/x/a.bin", "/x/b.bin"] } });
    expect(cells(bodyRows()[0])).toEqual(["/x/a.bin", "md5 of /x/a.bin ", "sha of /x/a.bin "]);
    expect(cells(bodyRows()[2])[0]).toBe("/x/b.bin");
  });

  it("a text alone gives the one row 文本; a new result replaces the rows", async () => {
    const fake = bridge([["/f"]]);
    renderPage(3);
    await userEvent.click(screen.getByRole("button", { name: "选择文件" }));
    await waitFor(() => expect(screen.getAllByRole("listitem")).toHaveLength(1));
    fireEvent.change(screen.getByPlaceholderText("请输入需要计算md5的文本。"), { target: { value: "abc" } });
    await userEvent.click(screen.getByRole("button", { name: "执行算法(md5,sha256)" }));
    await waitFor(() => expect(bodyRows()).toHaveLength(2));
    expect(fake.calls.at(-1)?.args).toEqual({ sourceStringOption: "abc", fileListOption: ["/f"] });
    expect(cells(bodyRows()[0])).toEqual(["文本", `${MD5} `, `${SHA} `]);
  });
});

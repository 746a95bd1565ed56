// The tool pages of the sidebar, used as a person would in the real window:
// conversions, formatting, URL text, digests, timestamps and QR codes, with
// the real commands behind them and the native file dialog driven through X.
import assert from "node:assert/strict";
import { execFile as execFileCb } from "node:child_process";
import { createHash } from "node:crypto";
import { copyFileSync, existsSync, mkdirSync, readFileSync } from "node:fs";
import path from "node:path";
import { before, test } from "node:test";
import { fileURLToPath } from "node:url";
import { promisify } from "node:util";

import { pickInDialog, programForTests } from "./page-lib.mjs";
import { waitUntil } from "./x11.mjs";

const execFile = promisify(execFileCb);
const here = path.dirname(fileURLToPath(import.meta.url));
const home = process.env.HOME;
const files = path.join(process.env.BRENVALE_E2E_WORK, "tool files");
const picture = path.join(files, "wrench picture.png");

before(() => {
  mkdirSync(files, { recursive: true });
  copyFileSync(path.join(here, "fixtures", "picture.png"), picture);
});
const { s, p } = programForTests();

// Width and height from a PNG's header.
function pngSize(bytes) {
  assert.equal(bytes.subarray(0, 8).toString("hex"), "89504e470d0a1a0a", "a PNG signature");
  return [bytes.readUInt32BE(16), bytes.readUInt32BE(20)];
}

const hash = (kind, bytes) => createHash(kind).update(bytes).digest("hex");

// The current text of the code editor on show, line by line; the placeholder is no text.
const editorText = () =>
  s.eval(`return [...document.querySelectorAll("[role=tabpanel][data-state=active] .cm-line")]
    .map((l) => (l.querySelector(".cm-placeholder") ? "" : l.textContent)).join("\\n")`);

const CONVERT = "请输入需要转换的文本。";

test("Base64 text: 编码 then 解码 gives the text back", async () => {
  await p.open("转换工具");
  const text = "brenvale 工具箱 ✓ 1+1=2";
  const area = p.field(CONVERT);
  await p.fill(area, text);
  await p.press("编码");
  const encoded = Buffer.from(text, "utf8").toString("base64");
  await p.waitValue(area, (v) => v === encoded, "the Base64 text");
  await p.press("解码");
  await p.waitValue(area, (v) => v === text, "the decoded text");
});

test("width: 半角转全角 and back", async () => {
  await p.open("转换工具");
  await p.tab("全角/半角");
  const area = p.field(CONVERT);
  await p.fill(area, "ab1!");
  await p.press("半角转全角");
  await p.waitValue(area, (v) => v === "ａｂ１！", "the full-width text");
  await p.press("全角转半角");
  await p.waitValue(area, (v) => v === "ab1!", "the half-width text");
});

test("Base64 picture: a picture chosen in the dialog is shown, encoded, saved and shown from its text", async () => {
  await p.open("转换工具");
  await p.tab("Base64图片");
  const [width, height] = pngSize(readFileSync(picture));
  // The click returns while the dialog is still open; answer it as a person would.
  await Promise.all([p.press("选择图片"), pickInDialog(picture)]);
  // The preview once it has loaded from a source with the prefix: [src, width, height].
  const preview = (prefix) =>
    s.waitFor(`const img = document.querySelector("[role=tabpanel][data-state=active] img");
      return img && img.src.startsWith(${JSON.stringify(prefix)}) && img.complete && img.naturalWidth > 0 &&
        [img.src, img.naturalWidth, img.naturalHeight]`);
  const [src, w, h] = await preview("brenvale-file://localhost/");
  assert.equal(decodeURIComponent(src.slice("brenvale-file://localhost/".length)), picture);
  assert.deepEqual([w, h], [width, height]);

  await p.press("编码图片");
  const area = p.field("请输入图片的base64字符串。");
  const text = await p.waitValue(area, (v) => v.length > 0, "the picture's Base64 text");
  assert.deepEqual(pngSize(Buffer.from(text, "base64")), [width, height]);

  await p.press("下载图片");
  const saved = await p.waitValue(`//input[@aria-label='图片路径']`, (v) => v.length > 0, "the saved path");
  assert.equal(path.dirname(saved), home);
  assert.match(saved, /\.png$/);
  assert.deepEqual(pngSize(readFileSync(saved)), [width, height]);

  await p.press("显示图片");
  const [shown, ...size] = await preview("data:");
  assert.equal(shown, "data:image/png;base64," + text);
  assert.deepEqual(size, [width, height]);
});

test("JSON typed into the editor is formatted; invalid JSON gives the toast and stays", async () => {
  await p.open("格式化");
  const content = `//*[@role='tabpanel' and @data-state='active']//*[contains(@class,'cm-content')]`;
  await p.type(content, '{"b":[1,2.50,{}],"a":"x"}');
  await s.waitFor(`return document.querySelector(".cm-line").textContent.length > 0`);
  await p.press("格式化");
  const pretty = '{\n  "a": "x",\n  "b": [\n    1,\n    2.5,\n    {}\n  ]\n}';
  await waitUntil(async () => (await editorText()) === pretty, "the formatted JSON");

  await p.tab("YAML");
  await p.tab("JSON");
  assert.equal(await editorText(), "", "the JSON editor starts empty again");
  assert.equal(await s.eval(`return document.querySelector("[role=tabpanel][data-state=active] .cm-placeholder").textContent`), "请输入需要格式化的文本。");
  await p.type(content, '{"a":');
  await p.press("格式化");
  await p.waitToast("请输入合法的json字符串");
  assert.equal(await editorText(), '{"a":');
});

test("URL text: 编码 then 解码", async () => {
  await p.open("UrlEncode/UrlDecode");
  const area = p.field(CONVERT);
  await p.fill(area, "a b-c/你?x=1");
  await p.press("编码");
  await p.waitValue(area, (v) => v === "a%20b%2Dc%2F%E4%BD%A0%3Fx%3D1", "the encoded text");
  await p.press("解码");
  await p.waitValue(area, (v) => v === "a b-c/你?x=1", "the decoded text");
});

test("digest of a text and of a file chosen in the dialog", async () => {
  await p.open("摘要算法(MD5,SHA)");
  await p.fill(p.field("请输入需要计算md5的文本。"), "abc");
  await Promise.all([p.press("选择文件"), pickInDialog(picture)]);
  await s.waitFor(`return document.querySelector("main ol li")?.textContent === ${JSON.stringify(picture)}`);
  assert.match(await s.eval(`return document.querySelector("main p").textContent`), /^已经选择的文件列表数为:1$/);
  await p.press("执行算法(md5,sha256)");
  const rows = await s.waitFor(`const rows = [...document.querySelectorAll("main tbody tr")];
    return rows.length > 0 && rows.map((r) => [...r.cells].map((c) => c.textContent))`);
  const bytes = readFileSync(picture);
  assert.deepEqual(rows, [
    ["文本", "900150983cd24fb0d6963f7d28e17f72 ", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad "],
    [picture, `${hash("md5", bytes)} `, `${hash("sha256", bytes)} `],
  ]);
});

test("timestamp: the clock counts; a timestamp becomes a date-time and back", async () => {
  await p.open(" 时间戳");
  const clock = `return document.querySelector("[data-testid=current-timestamp]").textContent`;
  const first = await s.waitFor(clock);
  assert.ok(Math.abs(Number(first) - Date.now() / 1000) < 30, first);
  await waitUntil(async () => Number(await s.eval(clock)) > Number(first), "the clock to count up", 5000);

  await p.fill(p.field("请输入时间戳。"), "1700000000");
  await p.press("转换");
  await p.waitValue(`//input[@aria-label='时间']`, (v) => v === "2023-11-15 06:13:20", "the date-time");
  await p.fill(p.field("YYYY-MM-DD HH:MM:SS"), "2023-11-15 06:13:20");
  await p.click(`(${p.button("转换")})[2]`);
  await p.waitValue(`//input[@aria-label='时间戳']`, (v) => v === "1700000000", "the timestamp");
});

// Generates a picture of the text, then exports what the text area holds by
// then (the edited text, when given) and gives what a scanner reads in the file.
async function exportAndScan(kind, text, edited) {
  const area = p.field("请输入文本。");
  await p.fill(area, text);
  await p.press(kind === "qr" ? "生成二维码" : "生成条形码");
  const prefix = kind === "qr" ? "data:image/svg+xml;base64," : "data:image/png;base64,";
  await s.waitFor(`const img = document.querySelector("main img");
    return img && img.src.startsWith(${JSON.stringify(prefix)}) && img.complete && img.naturalWidth > 0`);
  if (edited !== undefined) await p.fill(area, edited);
  const exported = `return [...document.querySelectorAll("main p")].map((e) => e.textContent).find((t) => t.startsWith("导出的文件路径："))`;
  const before = await s.eval(exported);
  await p.press("  导出图片");
  const line = await waitUntil(async () => { const l = await s.eval(exported); return l !== before && l; }, "the export line");
  const file = line.slice("导出的文件路径：".length);
  assert.equal(path.dirname(file), home);
  assert.ok(existsSync(file), file);
  pngSize(readFileSync(file));
  let scanned = file;
  if (kind === "barcode") {
    // The barcode is drawn white on black with no quiet zone; a scanner wants dark bars on a light margin.
    scanned = path.join(process.env.BRENVALE_E2E_WORK, "barcode-scan.png");
    await execFile("convert", [file, "-alpha", "off", "-negate", "-bordercolor", "white", "-border", "100", scanned]);
  }
  const { stdout } = await execFile("zbarimg", ["--quiet", "--raw", scanned]);
  return stdout.replace(/\n$/, "");
}

test("QR code: generated, exported to the home folder, and the PNG scans back as the text edited since", async () => {
  await p.open("二维码");
  await p.press("生成二维码");
  await p.waitToast("请先输入字符串。");
  const text = "https://brenvale.test/?q=e2e&n=42";
  assert.equal(await exportAndScan("qr", "first text", text), text);
});

test("barcode: Code 39 generated, exported and scanned", async () => {
  await p.open("二维码");
  assert.equal(await exportAndScan("barcode", "BRENVALE-39"), "BRENVALE-39");
});

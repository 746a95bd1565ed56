// The tool pages in the light and the dark theme, chosen through the Theme
// menu: each page with a little content on show is saved as a screenshot, and
// the code editor follows the setting.
import assert from "node:assert/strict";
import { readFileSync } from "node:fs";
import path from "node:path";
import { test } from "node:test";
import { fileURLToPath } from "node:url";

import { programForTests } from "./page-lib.mjs";

const here = path.dirname(fileURLToPath(import.meta.url));
const pictureText = readFileSync(path.join(here, "fixtures", "picture.png")).toString("base64");

const { s, p } = programForTests();

const shownText = (xpath, text) => p.waitValue(xpath, (v) => v === text, text);

// Each page with what a person would have on it after its main action.
const pages = [
  ["conversion", "转换工具", async () => {
    await p.fill(p.field("请输入需要转换的文本。"), "brenvale");
    await p.press("编码");
    await shownText(p.field("请输入需要转换的文本。"), "YnJlbnZhbGU=");
  }],
  ["conversion-image", "转换工具", async () => {
    await p.tab("Base64图片");
    await p.paste(p.field("请输入图片的base64字符串。"), pictureText);
    await p.press("显示图片");
    await s.waitFor(`const img = document.querySelector("main img"); return img && img.complete && img.naturalWidth > 0`);
  }],
  ["format", "格式化", async () => {
    const content = `//*[@role='tabpanel' and @data-state='active']//*[contains(@class,'cm-content')]`;
    await p.type(content, '{"name":"brenvale","tools":[1,2,3]}');
    await p.press("格式化");
    await s.waitFor(`return document.querySelectorAll("main .cm-line").length > 3`);
  }],
  ["url", "UrlEncode/UrlDecode", async () => {
    await p.fill(p.field("请输入需要转换的文本。"), "a b/c");
    await p.press("编码");
    await shownText(p.field("请输入需要转换的文本。"), "a%20b%2Fc");
  }],
  ["digest", "摘要算法(MD5,SHA)", async () => {
    await p.fill(p.field("请输入需要计算md5的文本。"), "abc");
    await p.press("执行算法(md5,sha256)");
    await s.waitFor(`return document.querySelectorAll("main tbody tr").length === 1`);
  }],
  ["timestamp", " 时间戳", async () => {
    await s.waitFor(`return document.querySelector("[data-testid=current-timestamp]").textContent`);
    await p.fill(p.field("请输入时间戳。"), "1700000000");
    await p.press("转换");
    await shownText(`//input[@aria-label='时间']`, "2023-11-15 06:13:20");
  }],
  ["qrcode", "二维码", async () => {
    await p.fill(p.field("请输入文本。"), "brenvale");
    await p.press("生成二维码");
    await s.waitFor(`const img = document.querySelector("main img"); return img && img.complete && img.naturalWidth > 0`);
    await p.press("  导出图片");
    await s.waitFor(`return [...document.querySelectorAll("main p")].some((e) => e.textContent.startsWith("导出的文件路径："))`);
  }],
];

// A page shown anew starts empty: pass through another page first.
async function showFresh(label) {
  await p.open(label === "格式化" ? "转换工具" : "格式化");
  await p.open(label);
}

for (const theme of ["Light", "Dark"]) {
  test(`every tool page in the ${theme.toLowerCase()} theme`, async () => {
    await p.theme(theme);
    for (const [name, label, fill] of pages) {
      await showFresh(label);
      await fill();
      await p.snapshot(`page-${name}-${theme.toLowerCase()}`);
    }
  });
}

test("the editor is dark only for the setting dark itself", async () => {
  const editor = () =>
    s.eval(`const e = document.querySelector("main [data-editor-theme]");
      return [e.dataset.editorTheme, getComputedStyle(e.querySelector(".cm-editor")).backgroundColor]`);
  await showFresh("格式化");
  const seen = {};
  for (const theme of ["Dark", "System", "Light"]) {
    await p.theme(theme);
    seen[theme] = await editor();
  }
  assert.equal(seen.Dark[0], "dark");
  assert.equal(seen.System[0], "light");
  assert.equal(seen.Light[0], "light");
  assert.notEqual(seen.Dark[1], seen.Light[1], "the dark editor has its own background");
  assert.equal(await s.eval(`return localStorage.getItem("theme")`), "light");
});

// The page frame in the real window: the sidebar and its stored order, the
// move dialog, the About dialog and the theme menu, across restarts of the
// program on one home folder.
import assert from "node:assert/strict";
import { existsSync, readFileSync } from "node:fs";
import { execFile } from "node:child_process";
import path from "node:path";
import { test } from "node:test";

import { freshHome, programForTests, programVersion, xpathText } from "./page-lib.mjs";

const TABLE_ORDER = [
  "转换工具", "格式化", "UrlEncode/UrlDecode", "摘要算法(MD5,SHA)", " 时间戳", "二维码", "调色器", "文本对比", "加密算法",
];

const home = freshHome("frame");
const { s, p, restart } = programForTests({ home, ready: `return document.querySelectorAll("nav button").length === 9` });

const sidebar = () => s.eval(`return [...document.querySelectorAll("nav button")].map((b) => b.textContent)`);
const waitForOrder = (labels) =>
  s.waitFor(`return JSON.stringify([...document.querySelectorAll("nav button")].map((b) => b.textContent)) === ${JSON.stringify(JSON.stringify(labels))}`);
// The highlighted sidebar entry and the tool slot the page area shows.
const selection = () =>
  s.eval(`return {
    highlighted: [...document.querySelectorAll("nav button[aria-current=page]")].map((b) => b.textContent),
    shown: [...document.querySelectorAll("main [data-tool-slot]")].map((e) => Number(e.dataset.toolSlot)),
  }`);
const sidebarEntry = (label) => `//nav//button[.=${xpathText(label)}]`;
const dialog = `//*[@role="dialog"]`;
const openDialogs = async () => (await p.findAll(dialog)).length;
const log = () => {
  const file = path.join(home.XDG_DATA_HOME, "com.qorv.brenvale", "logs", "brenvale.log");
  return existsSync(file) ? readFileSync(file, "utf8") : "";
};

// The theme as the page has it, and the item the Theme menu marks (the menu is opened to read it).
async function themeState() {
  const page = await s.eval(`return {
    classes: [...document.documentElement.classList].filter((c) => c === "light" || c === "dark"),
    colorScheme: document.documentElement.style.colorScheme,
    stored: localStorage.getItem("theme"),
    systemDark: matchMedia("(prefers-color-scheme: dark)").matches,
    background: getComputedStyle(document.documentElement).getPropertyValue("--background").trim(),
  }`);
  await p.click(`//button[.="Theme"]`);
  await s.waitFor(`return document.querySelectorAll("[role=menuitemradio]").length === 3`);
  page.checked = await s.eval(
    `return [...document.querySelectorAll("[role=menuitemradio][aria-checked=true]")].map((e) => e.textContent)`);
  await p.chord("\uE00C");  // Escape
  await s.waitFor(`return !document.querySelector("[role=menu]")`);
  return page;
}

async function frameShots(name) {
  await p.snapshot(name);
  const dir = process.env.BRENVALE_E2E_ARTIFACTS;
  if (dir) await new Promise((r) => execFile("import", ["-window", "root", path.join(dir, `${name}-display.png`)], () => r()));
}

test("on a fresh home the sidebar lists the nine tools in table order, the top one shown and highlighted", async () => {
  assert.equal(await s.eval(`return document.title`), "Brenvale");
  assert.equal(await s.eval(`return document.querySelector("nav h2").textContent`), "常用工具");
  assert.deepEqual(await sidebar(), TABLE_ORDER);
  assert.deepEqual(await selection(), { highlighted: [TABLE_ORDER[0]], shown: [0] });

  await p.click(`//nav//button[.="格式化"]`);
  await s.waitFor(`return document.querySelector("main [data-tool-slot='1']")`);
  assert.deepEqual(await selection(), { highlighted: ["格式化"], shown: [1] });
  // The stored order came back as the table order.
  assert.deepEqual(await sidebar(), TABLE_ORDER);
});

test("the About dialog shows the program's version", async () => {
  const version = programVersion();
  for (const item of ["About App", "Preferences"]) {
    await p.click(`//button[.="App"]`);
    await p.click(`//*[@role="menuitem"][.=${xpathText(item)}]`);
    await p.find(dialog);
    const text = await s.waitFor(`const d = document.querySelector("[role=dialog]"); return d.innerText.includes(${JSON.stringify(`Version ${version}`)}) && d.innerText`);
    assert.ok(text.startsWith(`Brenvale\nVersion ${version}\n`), `${item}: ${text}`);
    assert.match(text, /本地离线小工具库。/);
    if (item === "About App") await p.snapshot("frame-about");
    await p.click(`${dialog}//button[.="Close"][not(span)]`);
    await s.waitFor(`return !document.querySelector("[role=dialog]")`);
  }
});

test("saving the position an entry already has raises the toast, sends nothing and keeps the dialog open", async () => {
  await p.rightClick(sidebarEntry("格式化"));
  await p.findStill(`${dialog}[.//h2[.="更新菜单序号"]]`);
  assert.equal(await s.eval(`return document.querySelector("#menu-index-select").textContent`), "格式化", "the current position is preselected");
  await p.click(`${dialog}//button[.="保存修改"]`);
  const toast = await s.waitFor(`const t = document.querySelectorAll("[role=region] li[data-state=open]");
    return t.length === 1 && t[0].innerText`);
  assert.match(toast, /^错误信息\n修改后的菜单号和修改前的一样！/);
  assert.equal(await openDialogs(), 1, "the dialog stays open");
  assert.deepEqual(await selection(), { highlighted: ["格式化"], shown: [1] }, "the highlight and page do not change");

  // The close cross.
  await p.click(`${dialog}/button[span[.="Close"]]`);
  await s.waitFor(`return !document.querySelector("[role=dialog]")`);
  assert.doesNotMatch(log(), /souce_index:/, "no move was sent");
  assert.deepEqual(await sidebar(), TABLE_ORDER);
});

test("Escape closes the move dialog after its list was closed with Escape and the same-position toast was raised", async () => {
  const escape = () => p.chord("\uE00C");
  const toastGone = `return !document.querySelector("[role=region] li")`;
  // Escape while the toast is on show, and once it has gone (exit animation included).
  for (const moment of ["the toast on show", "the toast gone"]) {
    await p.rightClick(sidebarEntry("格式化"));
    await p.findStill(`${dialog}[.//h2[.="更新菜单序号"]]`);
    await p.click(`${dialog}//button[@role="combobox"]`);
    await s.waitFor(`return document.activeElement?.getAttribute("role") === "option"`);
    await escape();
    await s.waitFor(`return !document.querySelector("[role=listbox]")`);
    assert.equal(await openDialogs(), 1, "Escape in the list closes only the list");

    await p.click(`${dialog}//button[.="保存修改"]`);
    await p.waitToast("修改后的菜单号和修改前的一样！");
    if (moment === "the toast gone") await s.waitFor(toastGone, 15000);
    assert.equal(await s.eval(`return document.activeElement.textContent`), "保存修改");
    await escape();
    const closed = await s.waitFor(`return !document.querySelector("[role=dialog]")`).then(() => true, () => false);
    if (!closed) await p.click(`${dialog}/button[span[.="Close"]]`);  // for the tests after this one
    assert.ok(closed, `Escape with ${moment} left the dialog open`);
    await s.waitFor(toastGone, 15000);
  }
  assert.deepEqual(await sidebar(), TABLE_ORDER);
});

test("moving the entry at position 2 to position 7 reloads the page and survives a restart", async () => {
  const moved = [
    "转换工具", "格式化", "摘要算法(MD5,SHA)", " 时间戳", "二维码", "调色器", "文本对比", "UrlEncode/UrlDecode", "加密算法",
  ];
  await p.rightClick(sidebarEntry("UrlEncode/UrlDecode"));
  await p.findStill(`${dialog}[.//h2[.="更新菜单序号"]]`);
  await p.click(`${dialog}//button[@role="combobox"]`);
  const options = await s.waitFor(`const o = [...document.querySelectorAll("[role=option]")].map((e) => e.textContent); return o.length && o`);
  assert.deepEqual(options, TABLE_ORDER, "the options are the entries in sidebar order");
  await p.click(`//*[@role="option"][.="文本对比"]`);
  await s.waitFor(`return document.querySelector("#menu-index-select").textContent === "文本对比"`);
  await s.eval(`window.beforeTheMove = true; return true`);
  await p.click(`${dialog}//button[.="保存修改"]`);
  await s.waitFor(`return !window.beforeTheMove && document.readyState === "complete"`);
  await waitForOrder(moved);
  assert.equal(await openDialogs(), 0);
  assert.match(log(), /souce_index:2,dst_menu_index:7\n/);

  await restart();
  await waitForOrder(moved);
  assert.deepEqual(await selection(), { highlighted: [moved[0]], shown: [0] });
});

test("the theme chosen in the Theme menu survives a restart", async () => {
  // The setting starts as "system", resolved through the system preference.
  const first = await themeState();
  assert.equal(first.stored, null);
  assert.deepEqual(first.checked, ["System"]);
  assert.deepEqual(first.classes, [first.systemDark ? "dark" : "light"]);

  for (const [label, setting] of [["Dark", "dark"], ["Light", "light"], ["System", "system"]]) {
    await p.theme(label);
    const resolved = setting === "system" ? (first.systemDark ? "dark" : "light") : setting;
    const expected = { classes: [resolved], colorScheme: resolved, stored: setting, checked: [label] };
    const pick = ({ classes, colorScheme, stored, checked }) => ({ classes, colorScheme, stored, checked });
    const now = await themeState();
    assert.deepEqual(pick(now), expected, label);
    if (setting !== "system") {
      await p.click(`//nav//h2[.="常用工具"]`);  // the focus off the menu, for the pictures
      assert.equal(now.background, setting === "dark" ? "224 71% 4%" : "0 0% 100%");
      await frameShots(`frame-${setting}`);
    }
    await restart();
    assert.deepEqual(pick(await themeState()), expected, `${label} after a restart`);
  }
});

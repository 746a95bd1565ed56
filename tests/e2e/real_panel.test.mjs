// The program beside a real panel: lxqt-panel with its status notifier and
// tray plugins, on a private session bus and the test's X display. The panel
// owns the watcher's name itself; its tray plugin offers XEmbed icons to the
// watcher as items of their own.
import assert from "node:assert/strict";
import { execFile as execFileCb, spawn } from "node:child_process";
import { mkdirSync, mkdtempSync, writeFileSync } from "node:fs";
import path from "node:path";
import { promisify } from "node:util";
import { after, before, test } from "node:test";

import {
  closeWindow, endProgram, exitOf, mainWindow, pastDelayedShow, startProgram, trayLines, unmapped, viewable,
  waitUntil, windows, x,
} from "./x11.mjs";

const execFile = promisify(execFileCb);
const WATCHER = "org.kde.StatusNotifierWatcher";

// Started children with what they print, ended in reverse order after the file.
const children = [];
function follow(command, args, env = {}) {
  const child = spawn(command, args, { stdio: ["ignore", "pipe", "pipe"], env: { ...process.env, ...env } });
  const out = { child, text: "" };
  child.stdout.on("data", (d) => { out.text += d; });
  child.stderr.on("data", (d) => { out.text += d; });
  out.exited = new Promise((r) => child.on("exit", r));
  children.push(out);
  return out;
}

let address;
let panel;
let monitor;
let strip;  // the panel's window
let program;
let itemsSeen = 0;  // the most items the watcher listed at once

const gdbus = async (dest, objectPath, method, ...args) =>
  (await execFile("gdbus", ["call", "--address", address, "--dest", dest, "--object-path", objectPath,
                            "--method", method, "--", ...args])).stdout.trim();

async function watcherItems() {
  const reply = await gdbus(WATCHER, "/StatusNotifierWatcher", "org.freedesktop.DBus.Properties.Get", WATCHER,
                            "RegisteredStatusNotifierItems");
  const items = [...reply.matchAll(/'([^']*)'/g)].map((m) => m[1]);
  itemsSeen = Math.max(itemsSeen, items.length);
  return items;
}

const itemName = () => `org.kde.StatusNotifierItem-${program.child.pid}-1`;
// Items the watcher announced, in order.
const registrations = () =>
  [...monitor.text.matchAll(/StatusNotifierItemRegistered \('([^']*)',\)/g)].map((m) => m[1]);

// The panel's strip as RGB bytes.
async function stripPixels() {
  const { stdout } = await execFile("import", ["-window", "root", "-crop", `${strip.width}x${strip.height}+${strip.x}+${strip.y}`,
                                               "-depth", "8", "rgb:-"], { encoding: "buffer", maxBuffer: 64 << 20 });
  return stdout;
}

// The middle of the program's icon on the strip (its disc is #0099CC), or null.
async function drawnIcon() {
  const rgb = await stripPixels();
  const near = (i, r, g, b) => Math.abs(rgb[i] - r) + Math.abs(rgb[i + 1] - g) + Math.abs(rgb[i + 2] - b) < 60;
  let left = Infinity, right = -1, top = Infinity, bottom = -1;
  for (let i = 0; i + 2 < rgb.length; i += 3) {
    if (!near(i, 0x00, 0x99, 0xcc)) continue;
    const p = i / 3, px = p % strip.width, py = Math.floor(p / strip.width);
    left = Math.min(left, px), right = Math.max(right, px), top = Math.min(top, py), bottom = Math.max(bottom, py);
  }
  if (right - left < 8 || bottom - top < 8) return null;
  return { x: strip.x + Math.round((left + right) / 2), y: strip.y + Math.round((top + bottom) / 2) };
}

before(async () => {
  const bus = follow("dbus-daemon", ["--session", "--nofork", "--print-address=1"]);
  address = await waitUntil(() => bus.text.split("\n")[0], "the session bus");

  const config = mkdtempSync(path.join(process.env.BRENVALE_E2E_WORK, "panel-config-"));
  mkdirSync(path.join(config, "lxqt"));
  writeFileSync(path.join(config, "lxqt", "panel.conf"), [
    "[General]", "__userfile__=true", "",
    "[panel1]", "plugins=statusnotifier,tray", "position=Top", "panelSize=32", "iconSize=22",
    "width=100", "width-percent=true", "desktop=0", "",
    "[statusnotifier]", "type=statusnotifier", "",
    "[tray]", "type=tray", "",
  ].join("\n"));
  panel = follow("lxqt-panel", [], { DBUS_SESSION_BUS_ADDRESS: address, XDG_CONFIG_HOME: config });
  await waitUntil(async () => (await gdbus(WATCHER, "/StatusNotifierWatcher", "org.freedesktop.DBus.Properties.Get",
                                           WATCHER, "IsStatusNotifierHostRegistered").catch(() => "")) === "(<true>,)",
                  "the panel's watcher and host", 30000);
  strip = await waitUntil(async () => {
    const w = (await windows()).find((w) => w.instance === "lxqt-panel" && w.name === "LXQt Panel");
    return w && (await viewable(w.id)) ? w : null;
  }, "the panel on the screen", 30000);

  monitor = follow("gdbus", ["monitor", "--address", address, "--dest", WATCHER]);
  await waitUntil(() => monitor.text.includes("is owned by"), "the signal monitor");
});

after(async () => {
  await endProgram(program);
  for (const c of children.reverse()) {
    if (c.child.exitCode === null && c.child.signalCode === null) c.child.kill();
    await c.exited;
  }
});

test("the panel lists the item and draws its icon on its strip", async () => {
  assert.equal(await drawnIcon(), null, "nothing of the program's is drawn before it starts");
  assert.deepEqual(await watcherItems(), []);
  program = startProgram({ DBUS_SESSION_BUS_ADDRESS: address });
  // The list is read all through the start-up, for the next test.
  await waitUntil(async () => (await watcherItems()).includes(`${itemName()}/StatusNotifierItem`), "the item in the list", 30000);
  await waitUntil(drawnIcon, "the icon on the strip", 30000);
  const win = await waitUntil(async () => {
    await watcherItems();
    return mainWindow();
  }, "the main window", 30000);
  await waitUntil(async () => {
    await watcherItems();
    return viewable(win.id);
  }, "the main window to show", 30000);
});

// Whether a panel shows the item is known a moment after the start; an
// XEmbed icon shown before then becomes a second item on this panel.
test("exactly one item during the start-up", async () => {
  await waitUntil(async () => {
    await watcherItems();
    return program.delayedShow === "over";
  }, "the start-up to end", 30000);
  assert.deepEqual(await watcherItems(), [`${itemName()}/StatusNotifierItem`]);
  assert.equal(itemsSeen, 1, "the most items listed at once");
  assert.deepEqual(registrations(), [`${itemName()}/StatusNotifierItem`]);
});

test("a click on the drawn icon shows the window", async () => {
  const win = await mainWindow();
  await pastDelayedShow(program);
  await closeWindow(win.id);
  await waitUntil(() => unmapped(win.id), "the window to hide");
  const icon = await drawnIcon();
  await x("xdotool", "mousemove", icon.x, icon.y, "click", 1);
  await waitUntil(() => viewable(win.id), "the click to show the window");
  await waitUntil(() => trayLines(program).length === 1, "the left-click line");
  assert.deepEqual(trayLines(program), ["system tray received a left click"]);
});

test("the panel reads every property of the item without an error", () => {
  const errors = panel.text.split("\n").filter((l) => l.includes(itemName()) && /error/i.test(l));
  assert.deepEqual(errors, []);
});

test("the panel's menu: 退出 ends the program with 0", async () => {
  const icon = await drawnIcon();
  await x("xdotool", "mousemove", icon.x, icon.y, "click", 3);
  // The panel draws the menu itself: 显示, a separator, 退出.
  const menu = await waitUntil(async () => {
    const w = (await windows()).find((w) => w.instance === "lxqt-panel" && w.id !== strip.id && w.depth <= 5 &&
                                                w.width > 40 && w.height > 20);
    return w && (await viewable(w.id)) ? w : null;
  }, "the panel's menu");
  await x("import", "-window", "root", `${process.env.BRENVALE_E2E_ARTIFACTS}/real-panel-menu.png`).catch(() => {});
  await x("xdotool", "mousemove", menu.x + 20, menu.y + menu.height - 12, "click", 1);
  assert.deepEqual(await exitOf(program), { code: 0, signal: null });
  assert.deepEqual(trayLines(program), ["system tray received a left click"], "the menu logs nothing");
  await waitUntil(async () => (await watcherItems()).length === 0, "the item to leave the list");
});

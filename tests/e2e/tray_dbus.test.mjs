// The tray over D-Bus: the program's status notifier item and its menu, on a
// private session bus with the stand-in watcher sni_watcher (built by
// tests/e2e/run), the program on the X display.
import assert from "node:assert/strict";
import { execFile as execFileCb, spawn } from "node:child_process";
import path from "node:path";
import { promisify } from "node:util";
import { after, afterEach, before, describe, test } from "node:test";

import {
  closeWindow, endProgram, exitOf, mainWindow, pastDelayedShow, startProgram, startTrayer, stopTrayer, trayIcon,
  trayLines, unmapped, viewable, waitUntil, windows, x,
} from "./x11.mjs";

const execFile = promisify(execFileCb);
let address;
const children = [];
const watchers = [];

// Lines of a child's standard output, as they come.
function follow(child) {
  const out = { lines: [], child };
  let rest = "";
  child.stdout.on("data", (d) => {
    const parts = (rest + d).split("\n");
    rest = parts.pop();
    out.lines.push(...parts);
  });
  out.exited = new Promise((r) => child.on("exit", r));
  children.push(out);
  return out;
}

before(async () => {
  const bus = follow(spawn("dbus-daemon", ["--session", "--nofork", "--print-address=1"],
                           { stdio: ["ignore", "pipe", "ignore"] }));
  address = await waitUntil(() => bus.lines[0], "the session bus");
});

after(async () => {
  for (const c of children.reverse()) {
    if (c.child.exitCode === null && c.child.signalCode === null) c.child.kill();
    await c.exited;
  }
});

const env = () => ({ DBUS_SESSION_BUS_ADDRESS: address });

async function startWatcher(...args) {
  const w = follow(spawn(path.join(process.env.BRENVALE_E2E_WORK, "sni_watcher"), args,
                         { env: { ...process.env, ...env() }, stdio: ["ignore", "pipe", "inherit"] }));
  watchers.push(w);
  await waitUntil(() => w.lines.includes("ready"), "the watcher");
  w.registered = () => w.lines.filter((l) => l.startsWith("registered ")).map((l) => l.split(" ")[1]);
  // Waits until the item of the program now running has registered.
  w.gets = (what) => waitUntil(() => w.registered().includes(itemName()), what);
  return w;
}

async function stopWatcher(w) {
  if (w.child.exitCode === null && w.child.signalCode === null) w.child.kill();
  await w.exited;
}

// Watchers still running end with the test that started them, so that the
// next one can own the watcher's name.
async function stopWatchers() {
  for (const w of watchers.splice(0)) await stopWatcher(w);
}

let program;
async function launch() {
  await endProgram(program);
  program = startProgram(env());
  children.push({ child: program.child, exited: program.exited });
  const win = await waitUntil(mainWindow, "the main window");
  await waitUntil(() => viewable(win.id), "the main window to show");
  return win;
}

async function gdbus(dest, objectPath, method, ...args) {
  const { stdout } = await execFile("gdbus", ["call", "--address", address, "--dest", dest, "--object-path", objectPath,
                                              "--method", method, "--", ...args.map(String)], { maxBuffer: 64 << 20 });
  return stdout.trim();
}

const itemName = () => `org.kde.StatusNotifierItem-${program.child.pid}-1`;
const item = (method, ...args) => gdbus(itemName(), "/StatusNotifierItem", method, ...args);
const itemProperty = (name) => item("org.freedesktop.DBus.Properties.Get", "org.kde.StatusNotifierItem", name);
const menu = (method, ...args) => gdbus(itemName(), "/MenuBar", `com.canonical.dbusmenu.${method}`, ...args);
const hidden = async (win) => !(await viewable(win.id));
// A call the program answers from its main loop: what it was sent before is handled.
const roundTrip = () => itemProperty("Status");

// The item registered and the program told that a host shows it: only then
// does a close hide the window instead of ending the program.
async function shownByHost(watcher, what) {
  await watcher.gets(what);
  await waitUntil(() => watcher.lines.includes("asked IsStatusNotifierHostRegistered"), "the question for a host");
  await roundTrip();
}

// A close that hides leaves the window there, unmapped: the program still runs.
async function closeAndWaitHidden(win) {
  await closeWindow(win.id);
  await waitUntil(() => unmapped(win.id), "the window to hide");
}

describe("with a watcher and its host", () => {
  let watcher;
  let win;
  before(async () => {
    watcher = await startWatcher();
    win = await launch();
    await shownByHost(watcher, "the item to register");
  });
  after(async () => {
    await endProgram(program);
    await stopWatcher(watcher);
  });

  test("the item registers under its own bus name, with its properties and its menu", async () => {
    assert.deepEqual(watcher.registered(), [itemName()]);
    const cases = [
      ["Category", "(<'ApplicationStatus'>,)"],
      ["Title", "(<''>,)"],
      ["Status", "(<'Active'>,)"],
      ["ItemIsMenu", "(<false>,)"],
      ["ToolTip", "(<('', @a(iiay) [], '', '')>,)"],
      ["Menu", "(<objectpath '/MenuBar'>,)"],
      ["Id", "(<'com.qorv.brenvale'>,)"],
      ["WindowId", "(<0>,)"],
      ["IconName", "(<''>,)"],
      ["IconThemePath", "(<''>,)"],
      ["OverlayIconName", "(<''>,)"],
      ["OverlayIconPixmap", "(<@a(iiay) []>,)"],
      ["AttentionIconName", "(<''>,)"],
      ["AttentionIconPixmap", "(<@a(iiay) []>,)"],
      ["AttentionMovieName", "(<''>,)"],
    ];
    for (const [name, want] of cases) assert.equal(await itemProperty(name), want, name);

    // The tray picture at several sizes, ARGB with alpha first: clear corners
    // and the disc's #0099CC just inside its top edge.
    const pixmaps = [...(await itemProperty("IconPixmap")).matchAll(/\((\d+), (\d+), \[(?:byte )?([^\]]*)\]\)/g)]
      .map(([, w, h, bytes]) => ({ w: +w, h: +h, bytes: bytes.split(", ").map(Number) }));
    assert.ok(pixmaps.some((p) => p.w === 16) && pixmaps.some((p) => p.w === 256), pixmaps.map((p) => p.w).join());
    for (const { w, h, bytes } of pixmaps) {
      assert.equal(w, h);
      assert.equal(bytes.length, w * h * 4);
      assert.equal(bytes[0], 0, `corner alpha at ${w}`);
    }
    const big = pixmaps.find((p) => p.w === 256).bytes;
    const at = (4 * (20 * 256 + 128));
    assert.deepEqual(big.slice(at, at + 4), [0xff, 0x00, 0x99, 0xcc]);

    assert.equal(await gdbus(itemName(), "/MenuBar", "org.freedesktop.DBus.Properties.GetAll", "com.canonical.dbusmenu"),
                 "({'Version': <uint32 3>, 'TextDirection': <'ltr'>, 'Status': <'normal'>, 'IconThemePath': <@as []>},)");
    assert.equal(await menu("GetLayout", 0, -1, "[]"),
                 "(uint32 1, (0, {'children-display': <'submenu'>}, [" +
                 "<(1, {'label': <'显示'>, 'enabled': <true>, 'visible': <true>}, @av [])>, " +
                 "<(2, {'type': <'separator'>}, @av [])>, " +
                 "<(3, {'label': <'退出'>, 'enabled': <true>, 'visible': <true>}, @av [])>]))");
    assert.equal(await menu("GetLayout", 0, 0, "['label']"), "(uint32 1, (0, @a{sv} {}, @av []))");
    assert.equal(await menu("GetGroupProperties", "[3, 9]", "['label']"), "([(3, {'label': <'退出'>})],)");
    assert.equal(await menu("GetGroupProperties", "[3, 9, 0, 3, -1, 0, 3]", "['label', 'nothing', 'label']"),
                 "([(3, {'label': <'退出'>}), (0, {})],)", "each known item once");
    assert.equal(await menu("GetProperty", 2, "type"), "(<'separator'>,)");
    assert.equal(await menu("AboutToShow", 0), "(false,)");
    assert.equal(await menu("AboutToShowGroup", "[0, 7]"), "(@ai [], [7])");
    await assert.rejects(menu("GetProperty", 9, "label"), /InvalidArgs/);
    for (const events of ["[(9, 'clicked', <0>, 0), (-1, 'clicked', <0>, 0)]", "@a(isvu) []"]) {
      await assert.rejects(menu("EventGroup", events), /InvalidArgs/, events);
    }
  });

  test("a close hides the window; Activate and 显示 show it; 退出 ends the program with 0", async () => {
    await pastDelayedShow(program);
    await closeAndWaitHidden(win);
    // The right and middle clicks and the wheel do nothing of their own.
    await item("org.kde.StatusNotifierItem.ContextMenu", 5, 5);
    await item("org.kde.StatusNotifierItem.SecondaryActivate", 5, 5);
    await item("org.kde.StatusNotifierItem.Scroll", 1, "vertical");
    await menu("Event", 2, "clicked", "<0>", 0);
    await menu("Event", 1, "hovered", "<0>", 0);
    await roundTrip();
    assert.ok(await hidden(win));
    assert.equal(program.exit, null);
    assert.deepEqual(trayLines(program), []);

    await item("org.kde.StatusNotifierItem.Activate", 5, 5);
    await waitUntil(() => viewable(win.id), "Activate to show the window");
    await waitUntil(() => trayLines(program).length === 1, "the left-click line");
    assert.deepEqual(trayLines(program), ["system tray received a left click"]);

    await closeAndWaitHidden(win);
    await menu("Event", 1, "clicked", "<0>", 0);
    await waitUntil(() => viewable(win.id), "显示 to show the window");
    await closeAndWaitHidden(win);
    assert.deepEqual(await menu("EventGroup", "[(1, 'clicked', <0>, 0), (8, 'clicked', <0>, 0)]"), "([8],)");
    await waitUntil(() => viewable(win.id), "显示 from a group to show the window");

    await closeAndWaitHidden(win);
    assert.equal(await menu("Event", 3, "clicked", "<0>", 0), "()");
    assert.deepEqual(await exitOf(program), { code: 0, signal: null });
    assert.deepEqual(trayLines(program), ["system tray received a left click"], "menu items log nothing");
  });
});

describe("panels that come and go", () => {
  afterEach(async () => {
    await endProgram(program);
    await stopWatchers();
  });

  test("with no watcher a close ends the program; a watcher that comes later, or again, gets the item", async () => {
    let win = await launch();
    await closeWindow(win.id);
    assert.deepEqual(await exitOf(program), { code: 0, signal: null });

    win = await launch();
    let watcher = await startWatcher();
    await shownByHost(watcher, "the item to register");
    await pastDelayedShow(program);
    await closeAndWaitHidden(win);

    // A panel that restarts.
    await stopWatcher(watcher);
    watcher = await startWatcher();
    await watcher.gets("the item to register again");
    await item("org.kde.StatusNotifierItem.Activate", 0, 0);
    await waitUntil(() => viewable(win.id), "Activate to show the window");
  });

  test("a watcher with no host shows nothing: a close ends the program", async () => {
    const watcher = await startWatcher("--no-host");
    const win = await launch();
    await watcher.gets("the item to register");
    // Registered: the program has asked whether a host shows items.
    await waitUntil(() => watcher.lines.includes("asked IsStatusNotifierHostRegistered"), "the question for a host");
    await closeWindow(win.id);
    assert.deepEqual(await exitOf(program), { code: 0, signal: null });
  });

  test("beside an XEmbed tray only the item shows; the XEmbed icon comes back when the watcher goes", async () => {
    const trayer = await startTrayer();
    try {
      const watcher = await startWatcher();
      const win = await launch();
      await watcher.gets("the item to register");
      await waitUntil(async () => !(await trayIcon()), "the XEmbed icon to leave the tray");
      await roundTrip();
      assert.equal(await trayIcon(), undefined);

      await stopWatcher(watcher);
      await waitUntil(trayIcon, "the XEmbed icon to come back");
      await pastDelayedShow(program);
      await closeAndWaitHidden(win);
    } finally {
      await endProgram(program);
      await stopTrayer(trayer);
    }
  });
});

// Counts the icons that the XEmbed tray docks: trayer makes a window inside
// its panel for each, which xev reports. Ready once xev reports a property
// set on the panel.
async function watchDocks() {
  const panel = (await windows()).find((w) => w.instance === "panel");
  const spy = follow(spawn("xev", ["-id", panel.id, "-event", "substructure", "-event", "property"],
                           { stdio: ["ignore", "pipe", "ignore"] }));
  await waitUntil(async () => {
    await x("xprop", "-id", panel.id, "-f", "BRENVALE_E2E", "8s", "-set", "BRENVALE_E2E", "ready");
    return spy.lines.some((l) => l.startsWith("PropertyNotify"));
  }, "xev on the tray");
  spy.docks = () => spy.lines.filter((l) => l.startsWith("CreateNotify")).length;
  return spy;
}

describe("beside an XEmbed tray, the XEmbed icon docks only once no panel shows the item", () => {
  let trayer;
  before(async () => { trayer = await startTrayer(); });
  after(() => stopTrayer(trayer));

  // [case, the stand-in watcher's arguments (null: none), whether the XEmbed icon docks]
  const cases = [
    ["a watcher with a host", [], false],
    ["no watcher", null, true],
    ["a watcher with no host", ["--no-host"], true],
    ["a watcher that refuses the item", ["--refuse"], true],
    ["a watcher that never answers", ["--silent"], true],
  ];
  for (const [name, args, xembed] of cases) {
    test(`${name}: ${xembed ? "the XEmbed icon docks once" : "it never docks"}; a close hides the window`, async () => {
      const watcher = args && await startWatcher(...args);
      const docks = await watchDocks();
      try {
        const win = await launch();
        if (xembed) {
          await waitUntil(trayIcon, "the XEmbed icon");
        } else {
          await watcher.gets("the item to register");
          await waitUntil(() => watcher.lines.includes("asked IsStatusNotifierHostRegistered"), "the question for a host");
          await itemProperty("Status");  // answered after the watcher's answer
        }
        await pastDelayedShow(program);
        await closeAndWaitHidden(win);
        assert.ok(await unmapped(win.id), "the program still runs");
        assert.equal(docks.docks(), xembed ? 1 : 0);
      } finally {
        await endProgram(program);
        if (watcher) await stopWatcher(watcher);
        docks.child.kill();
      }
      await waitUntil(async () => !(await trayIcon()), "the icon to leave the tray");
    });
  }
});

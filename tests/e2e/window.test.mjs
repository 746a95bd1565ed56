// The window and the tray, driven through the X display: close hides the
// window while a tray shows the icon and ends the program when none does,
// the tray's clicks and menu, and the ways the process ends.
import assert from "node:assert/strict";
import { spawn } from "node:child_process";
import { after, before, describe, test } from "node:test";

import {
  closeWindow, delayedShowPending, endProgram, exitOf, mainWindow, pastDelayedShow, sleep, startProgram, startTrayer as startTrayerPanel,
  stopTrayer as stopTrayerPanel, trayIcon, trayLines, unmapped, viewable, waitUntil, windows, x,
} from "./x11.mjs";

let trayer;
let program;
// Every program this file started: one runs at a time, and a failed test
// leaves none behind for the next one to find.
const started = [];
async function launch() {
  await Promise.all(started.map(endProgram));
  program = startProgram();
  started.push(program);
}

// The open tray menu: a new small window of the program outside the panel.
const trayMenu = async () =>
  (await windows()).find((w) => w.instance === "brenvale" && w.depth <= 5 && w.width > 40 && w.width < 400 && w.height > 20);

async function start() {
  await launch();
  const win = await waitUntil(mainWindow, "the main window");
  await waitUntil(() => viewable(win.id), "the main window to show");
  const icon = await waitUntil(trayIcon, "the tray icon");
  return { win, icon };
}

async function click(id, button, repeat = 1) {
  await x("xdotool", "mousemove", "--window", id, 8, 8, "click", "--repeat", repeat, "--delay", 60, button);
}

async function startTrayer() {
  trayer = await startTrayerPanel();
}

const stopTrayer = () => stopTrayerPanel(trayer);

after(async () => {
  await Promise.all(started.map(endProgram));
  if (trayer) await stopTrayerPanel(trayer);
});

// The window's map and unmap events as they come, once the watcher has seen
// a property change of the test's own.
async function watchMapping(id) {
  const child = spawn("xev", ["-id", id, "-event", "structure", "-event", "property"], { stdio: ["ignore", "pipe", "ignore"] });
  const watch = { child, text: "", exited: new Promise((r) => child.on("exit", r)) };
  child.stdout.on("data", (d) => { watch.text += d; });
  watch.events = () => [...watch.text.matchAll(/^(UnmapNotify|MapNotify) event/gm)].map((m) => m[1]);
  await waitUntil(async () => {
    await x("xprop", "-id", id, "-f", "BRENVALE_E2E", "8s", "-set", "BRENVALE_E2E", "watched");
    return watch.text.includes("PropertyNotify");
  }, "the window's events to be watched");
  return watch;
}

// A close that hides leaves the window there, unmapped: the program still runs.
async function closeAndWaitHidden(win) {
  await closeWindow(win.id);
  await waitUntil(() => unmapped(win.id), "the window to hide");
}

describe("without a tray host", () => {
  test("a close ends the program with 0; once a tray shows the icon, a close hides the window again", async () => {
    await launch();
    let win = await waitUntil(mainWindow, "the main window");
    await waitUntil(() => viewable(win.id), "the main window to show");
    await closeWindow(win.id);
    assert.deepEqual(await exitOf(program), { code: 0, signal: null });

    // A tray that starts after the program (a panel late at log-in) embeds the icon.
    await launch();
    win = await waitUntil(mainWindow, "the main window");
    await waitUntil(() => viewable(win.id), "the main window to show");
    try {
      await startTrayer();
      await waitUntil(trayIcon, "the tray icon");
      await pastDelayedShow(program);
      await closeAndWaitHidden(win);
    } finally {
      await endProgram(program);
      await stopTrayer();
    }
  });
});

describe("with a tray host", () => {
  before(startTrayer);
  after(stopTrayer);

  test("close hides the window; left click shows it and logs; double click logs", async () => {
    const { win, icon } = await start();
    assert.equal(win.name, "brenvale", "the window's title");
    await pastDelayedShow(program);
    await closeAndWaitHidden(win);

    await click(icon.id, 1);
    await waitUntil(() => viewable(win.id), "a left click to show the window");
    await waitUntil(() => trayLines(program).length === 1, "the left-click line");
    assert.deepEqual(trayLines(program), ["system tray received a left click"]);

    await closeAndWaitHidden(win);
    // GTK tells a double click by the clicks' times: the earlier click must
    // lie further back than the double-click time (400 ms) to be no half of it.
    await sleep(600);
    await click(icon.id, 1, 2);
    await waitUntil(() => trayLines(program).length === 4, "the double-click lines");
    assert.deepEqual(trayLines(program).slice(1), [
      "system tray received a left click",
      "system tray received a double click",
      "system tray received a left click",
    ]);
    assert.ok(await viewable(win.id));
  });

  test("right click opens the menu: 显示 shows the window, 退出 ends with 0 while hidden", async () => {
    const { win, icon } = program && !program.exit ? { win: await mainWindow(), icon: await trayIcon() } : await start();
    const before = trayLines(program).length;
    await pastDelayedShow(program);
    await closeAndWaitHidden(win);

    await click(icon.id, 3);
    let menu = await waitUntil(trayMenu, "the tray menu");
    await x("import", "-window", "root", `${process.env.BRENVALE_E2E_ARTIFACTS}/tray-menu.png`).catch(() => {});
    // First entry: show.
    await x("xdotool", "mousemove", menu.x + 20, menu.y + 12, "click", 1);
    await waitUntil(() => viewable(win.id), "显示 to show the window");

    await closeAndWaitHidden(win);
    await click(icon.id, 3);
    menu = await waitUntil(trayMenu, "the tray menu");
    // Last entry: quit.
    await x("xdotool", "mousemove", menu.x + 20, menu.y + menu.height - 12, "click", 1);
    assert.deepEqual(await exitOf(program), { code: 0, signal: null });
    assert.equal(trayLines(program).length, before, "right clicks and menu items log nothing");
  });

  test("a close within the first 500 ms is undone by the delayed show", async () => {
    // Only a close the program handled while the delayed show still slept
    // tells; on a slow machine a start may miss that and is made again. The
    // hide may last less than a poll: the window's events are watched.
    for (let attempt = 1; ; ++attempt) {
      await launch();
      const win = await waitUntil(mainWindow, "the main window");
      const [watch] = await Promise.all([watchMapping(win.id), waitUntil(trayIcon, "the tray icon")]);
      try {
        await waitUntil(() => viewable(win.id), "the main window to show");
        if (delayedShowPending(program)) {
          await closeWindow(win.id);
          const afterClose = () => watch.events().slice(watch.events().indexOf("UnmapNotify"));
          await waitUntil(() => watch.events().includes("UnmapNotify"), "the close to hide the window");
          if (delayedShowPending(program)) {
            await waitUntil(() => afterClose().join() === "UnmapNotify,MapNotify", "the delayed show to show the window again");
            break;
          }
        }
      } finally {
        watch.child.kill();
        await watch.exited;
      }
      assert.ok(attempt < 5, "no start let the close land before the delayed show");
    }
    await endProgram(program);
  });
});

test("a failed build ends with 101 and says running the application failed", async () => {
  const { spawnSync } = await import("node:child_process");
  const { mkdtempSync, writeFileSync } = await import("node:fs");
  const dir = mkdtempSync(`${process.env.BRENVALE_E2E_WORK}/fail-`);
  writeFileSync(`${dir}/not-a-folder`, "");
  const cases = [
    [{ DISPLAY: "", WAYLAND_DISPLAY: "" }, "cannot open the display"],
    [{ XDG_DATA_HOME: `${dir}/not-a-folder` }, "cannot prepare the log"],
  ];
  for (const [env, why] of cases) {
    const r = spawnSync(process.env.BRENVALE_BINARY, [], { env: { ...process.env, ...env }, encoding: "utf8", timeout: 20000 });
    assert.equal(r.status, 101, JSON.stringify(env));
    assert.match(r.stderr, new RegExp(`^error while running brenvale application: ${why}`), r.stderr);
  }
});

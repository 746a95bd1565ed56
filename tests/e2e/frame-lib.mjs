// Helpers for tests that drive the page through WebDriver as a user would:
// a home folder of the test's own (kept across sessions, so that a new
// session is a restart of the program on the same home), finding elements,
// left and right clicks, and view snapshots.
import { chmodSync, mkdirSync, mkdtempSync, writeFileSync } from "node:fs";
import { writeFile } from "node:fs/promises";
import path from "node:path";

import { Session } from "./webdriver.mjs";
import { sleep, waitUntil, windows, x } from "./x11.mjs";

const ELEMENT = "element-6066-11e4-a52e-4f735466cecf";

// A new empty home with its XDG folders, and a launcher that starts the
// program in it. The harness's home is shared by every test file of a run.
export function freshHome(name) {
  const home = mkdtempSync(path.join(process.env.BRENVALE_E2E_WORK, `${name}-home-`));
  const env = {
    HOME: home,
    XDG_DATA_HOME: path.join(home, ".local/share"),
    XDG_CONFIG_HOME: path.join(home, ".config"),
    XDG_CACHE_HOME: path.join(home, ".cache"),
  };
  for (const dir of Object.values(env)) mkdirSync(dir, { recursive: true });
  const launcher = path.join(home, "..", `${path.basename(home)}.sh`);
  const exports = Object.entries(env).map(([k, v]) => `export ${k}='${v}'`).join("\n");
  writeFileSync(launcher, `#!/bin/sh\n${exports}\nexec '${process.env.BRENVALE_BINARY}' "$@"\n`);
  chmodSync(launcher, 0o755);
  return { ...env, launcher };
}

// Starts the program in `home` under the driver; ending the session ends it.
export async function startIn(home) {
  const res = await fetch(`${process.env.WEBDRIVER_URL}/session`, {
    method: "POST",
    headers: { "content-type": "application/json" },
    body: JSON.stringify({
      capabilities: { alwaysMatch: { "webkitgtk:browserOptions": { binary: home.launcher, args: [] } } },
    }),
    signal: AbortSignal.timeout(60000),
  });
  const data = await res.json();
  if (!res.ok) throw new Error(`POST /session: ${JSON.stringify(data.value)}`);
  return new Session(data.value.sessionId);
}

// The elements an XPath finds, as WebDriver references.
export async function findAll(s, xpath) {
  return s.call("POST", "/elements", { using: "xpath", value: xpath });
}

// Waits until the XPath finds exactly one element, then gives it.
export async function find(s, xpath, timeoutMs = 10000) {
  const end = Date.now() + timeoutMs;
  for (;;) {
    const found = await findAll(s, xpath);
    if (found.length === 1) return found[0];
    if (Date.now() > end) throw new Error(`found ${found.length} elements for ${xpath}`);
    await sleep(100);
  }
}

export const elementId = (el) => el[ELEMENT];

// Waits until the element stops moving (dialogs and menus open with an
// animation, and a popup is measured before it is placed), then clicks it.
export async function click(s, el, timeoutMs = 10000) {
  const end = Date.now() + timeoutMs;
  let last = "";
  for (;;) {
    const rect = JSON.stringify(await s.eval(`const r = arguments[0].getBoundingClientRect(); return [r.x, r.y, r.width, r.height]`, el));
    if (rect === last) {
      try {
        return await s.call("POST", `/element/${elementId(el)}/click`, {});
      } catch (e) {
        if (!/not interactable|click intercepted/.test(String(e)) || Date.now() > end) throw e;
      }
    }
    if (Date.now() > end) throw new Error(`the element kept moving: ${rect}`);
    last = rect;
    await sleep(100);
  }
}

export async function press(s, xpath) {
  await click(s, await find(s, xpath));
}

// A right click through the X display in the middle of the element. The
// driver's own pointer actions release the right button as the left one and
// leave it held, so that later clicks give no pointerdown.
export async function rightClick(s, el) {
  const [left, top] = await s.eval(
    `const r = arguments[0].getBoundingClientRect(); return [Math.round(r.x + r.width / 2), Math.round(r.y + r.height / 2)]`, el);
  const [w, h] = await s.eval(`return [innerWidth, innerHeight]`);
  const win = await waitUntil(async () => (await windows()).find((x) => x.instance === "brenvale" && x.width === w && x.height === h),
                              "the program's window");
  await x("xdotool", "mousemove", "--window", win.id, left, top, "click", 3);
  // Out of the way, inside the window, so that no button shows its hover colour.
  await x("xdotool", "mousemove", "--window", win.id, w - 20, 20);
}

// The view's own snapshot as NAME.png in the artifacts folder.
export async function snapshot(s, name) {
  const dir = process.env.BRENVALE_E2E_ARTIFACTS;
  if (!dir) return;
  const png = await s.call("GET", "/screenshot");
  await writeFile(path.join(dir, `${name}.png`), Buffer.from(png, "base64"));
}

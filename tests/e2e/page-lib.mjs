// Helpers for using the program's pages as a person does, through WebDriver
// and the X display: the program started for a file's tests, elements found
// by XPath, clicks, typing, the sidebar, tabs, select boxes, the theme menu,
// toasts, the native file dialog, snapshots, homes of a test's own for
// restarting the program, and the version the build gives it.
import { chmodSync, existsSync, mkdirSync, mkdtempSync, readFileSync, writeFileSync } from "node:fs";
import { writeFile } from "node:fs/promises";
import path from "node:path";
import { after, before } from "node:test";

import { Session } from "./webdriver.mjs";
import { sleep, viewable, waitUntil, windows, x } from "./x11.mjs";

const ELEMENT = "element-6066-11e4-a52e-4f735466cecf";

// A text literal for XPath, whatever quotes it holds.
export function xpathText(text) {
  if (!text.includes('"')) return `"${text}"`;
  if (!text.includes("'")) return `'${text}'`;
  return `concat(${text.split('"').map((p) => `"${p}"`).join(`, '"', `)})`;
}

const elementId = (el) => el[ELEMENT];

export class Page {
  constructor(session) {
    this.s = session;
  }

  // The elements the XPath finds now, as WebDriver references.
  findAll(xpath) {
    return this.s.call("POST", "/elements", { using: "xpath", value: xpath });
  }

  // Waits until the XPath finds a shown element and gives the first one.
  async find(xpath, timeoutMs = 10000) {
    const end = Date.now() + timeoutMs;
    for (;;) {
      for (const el of await this.findAll(xpath)) {
        if (await this.s.call("GET", `/element/${elementId(el)}/displayed`).catch(() => false)) return el;
      }
      if (Date.now() > end) throw new Error(`no shown element for ${xpath}`);
      await sleep(100);
    }
  }

  // Finds the element and waits until it stops moving: dialogs and menus open
  // with an animation, and a popup is measured before it is placed.
  async findStill(xpath, timeoutMs = 10000) {
    const end = Date.now() + timeoutMs;
    const el = await this.find(xpath, timeoutMs);
    let last = "";
    for (;;) {
      const rect = JSON.stringify(await this.s.eval(
        `const r = arguments[0].getBoundingClientRect(); return [r.x, r.y, r.width, r.height]`, el));
      if (rect === last) return el;
      if (Date.now() > end) throw new Error(`the element kept moving: ${rect}`);
      last = rect;
      await sleep(100);
    }
  }

  // A left click on the element once it is still. A click that lands on a
  // covering element, or on one the page has just replaced, is tried again.
  async click(xpath, timeoutMs = 10000) {
    const end = Date.now() + timeoutMs;
    for (;;) {
      try {
        const el = await this.findStill(xpath, timeoutMs);
        await this.s.call("POST", `/element/${elementId(el)}/click`, {});
        return el;
      } catch (e) {
        if (!/not interactable|click intercepted|stale element/.test(String(e)) || Date.now() > end) throw e;
        await sleep(100);
      }
    }
  }

  // A right click through the X display in the middle of the element. The
  // driver's own pointer actions release the right button as the left one and
  // leave it held, so that later clicks give no pointerdown.
  async rightClick(xpath) {
    const el = await this.findStill(xpath);
    const [left, top] = await this.s.eval(
      `const r = arguments[0].getBoundingClientRect(); return [Math.round(r.x + r.width / 2), Math.round(r.y + r.height / 2)]`, el);
    const [w, h] = await this.s.eval(`return [innerWidth, innerHeight]`);
    const win = await waitUntil(async () => (await windows()).find((x) => x.instance === "brenvale" && x.width === w && x.height === h),
                                "the program's window");
    await x("xdotool", "mousemove", "--window", win.id, left, top, "click", 3);
    // Out of the way, inside the window, so that no button shows its hover colour.
    await x("xdotool", "mousemove", "--window", win.id, w - 20, 20);
  }

  // A button of the page area by its whole text (blanks included) or its label.
  button(text) {
    return `(//main//button[.=${xpathText(text)} or @aria-label=${xpathText(text)}])`;
  }

  async press(text) {
    await this.click(`${this.button(text)}[1]`);
  }

  field(placeholder) {
    return `//*[(self::textarea or self::input) and @placeholder=${xpathText(placeholder)}]`;
  }

  // Types at the end of what the element holds, as the keyboard would.
  async type(xpath, text) {
    const el = await this.find(xpath);
    await this.s.call("POST", `/element/${elementId(el)}/value`, { text });
    return el;
  }

  // Empties the field, then types the text into it.
  async fill(xpath, text) {
    const el = await this.find(xpath);
    await this.s.call("POST", `/element/${elementId(el)}/clear`, {});
    await this.s.call("POST", `/element/${elementId(el)}/value`, { text });
    return el;
  }

  // Puts a long text into a field at once, as a paste would: through the
  // element's own value setter and an input event, so that React sees it.
  async paste(xpath, text) {
    const el = await this.find(xpath);
    await this.s.eval(`const [el, text] = arguments;
      const proto = el instanceof HTMLTextAreaElement ? HTMLTextAreaElement.prototype : HTMLInputElement.prototype;
      Object.getOwnPropertyDescriptor(proto, "value").set.call(el, text);
      el.dispatchEvent(new Event("input", { bubbles: true }));
      return true`, el, text);
  }

  // The live value of the first field the XPath finds (what the user sees
  // in it), or null while there is none.
  value(xpath) {
    return this.s.eval(
      `return document.evaluate(arguments[0], document, null, XPathResult.FIRST_ORDERED_NODE_TYPE, null).singleNodeValue?.value ?? null`,
      xpath,
    );
  }

  // Waits until the field is there and its value passes the check, and gives it.
  async waitValue(xpath, check, what, timeoutMs = 10000) {
    const end = Date.now() + timeoutMs;
    for (;;) {
      const v = await this.value(xpath);
      if (v !== null && check(v)) return v;
      if (Date.now() > end) throw new Error(`timed out waiting for ${what}; the field holds ${JSON.stringify(v)}`);
      await sleep(100);
    }
  }

  // Types into the focused element one key at a time, each key pressed and
  // released before the next, as a person types; "\n" is the Enter key.
  async typeKeys(text) {
    for (const ch of text) {
      const value = ch === "\n" ? "\uE007" : ch;
      await this.s.call("POST", "/actions", {
        actions: [{ type: "key", id: "keyboard", actions: [{ type: "keyDown", value }, { type: "keyUp", value }] }],
      });
    }
    await this.s.call("DELETE", "/actions").catch(() => {});
  }

  // Presses keys together, such as Control and "a", as one chord on the focused element.
  async chord(...keys) {
    const down = keys.map((value) => ({ type: "keyDown", value }));
    const up = keys.map((value) => ({ type: "keyUp", value })).reverse();
    await this.s.call("POST", "/actions", { actions: [{ type: "key", id: "keyboard", actions: [...down, ...up] }] });
    await this.s.call("DELETE", "/actions").catch(() => {});
  }

  // Presses the primary button at a point of an element given as fractions of its size.
  async pressAt(xpath, fx, fy) {
    const el = await this.find(xpath);
    const rect = await this.s.call("GET", `/element/${elementId(el)}/rect`);
    // Offsets from the element's centre, as the "element" origin counts them.
    const dx = Math.round((fx - 0.5) * rect.width);
    const dy = Math.round((fy - 0.5) * rect.height);
    await this.s.call("POST", "/actions", {
      actions: [{
        type: "pointer", id: "mouse", parameters: { pointerType: "mouse" },
        actions: [
          { type: "pointerMove", origin: el, x: dx, y: dy, duration: 0 },
          { type: "pointerDown", button: 0 },
          { type: "pointerUp", button: 0 },
        ],
      }],
    });
    await this.s.call("DELETE", "/actions").catch(() => {});
  }

  // Shows a tool page through its sidebar entry (some labels have blanks of their own).
  async open(label) {
    await this.click(`//nav//button[.=${xpathText(label)}]`);
    await this.s.waitFor(`return [...document.querySelectorAll("nav button")].some((b) => b.textContent === ${JSON.stringify(label)} && b.getAttribute("aria-current") === "page")`);
    // A page's code arrives when the page is first shown.
    await this.s.waitFor(`return document.querySelector("main [data-tool-slot]")?.childElementCount > 0`);
  }

  async tab(label) {
    await this.click(`//*[@role='tab' and .=${xpathText(label)}]`);
    await this.s.waitFor(`return [...document.querySelectorAll("[role=tab]")].some((t) => t.textContent === ${JSON.stringify(label)} && t.getAttribute("data-state") === "active")`);
  }

  // Opens a select box and picks an option; returns once the list has closed
  // and the page takes pointer input again.
  async choose(triggerXpath, option) {
    await this.click(triggerXpath);
    await this.click(`//*[@role="option"][normalize-space()=${xpathText(option)}]`);
    await this.s.waitFor(`return !document.querySelector('[role="listbox"]') && document.body.style.pointerEvents !== "none"`);
  }

  // Chooses "Light", "Dark" or "System" in the menu bar's Theme menu; returns
  // once the setting is stored and applied and the menu has closed.
  async theme(name) {
    await this.click(`//button[.="Theme"]`);
    await this.click(`//*[@role="menuitemradio"][.=${xpathText(name)}]`);
    const setting = JSON.stringify(name.toLowerCase());
    await this.s.waitFor(`const setting = ${setting};
      return localStorage.getItem("theme") === setting && !document.querySelector("[role=menu]") &&
        (setting === "system" || document.documentElement.classList.contains(setting))`);
  }

  // The newest toast on show, as its title and description, or null.
  toast() {
    return this.s.eval(`
      const t = [...document.querySelectorAll('ol > li[data-state="open"]')].pop();
      if (!t) return null;
      const parts = t.querySelector(".grid");
      return parts ? [...parts.children].map((c) => c.textContent) : [t.textContent];
    `);
  }

  // Waits for a toast on show that says the text, and gives its title and description.
  waitToast(text, timeoutMs = 10000) {
    return this.s.waitFor(`
      const t = [...document.querySelectorAll('ol > li[data-state="open"]')].filter((t) => t.textContent.includes(${JSON.stringify(text)})).pop();
      if (!t) return null;
      const parts = t.querySelector(".grid");
      return parts ? [...parts.children].map((c) => c.textContent) : [t.textContent];
    `, timeoutMs);
  }

  // The view's snapshot as BRENVALE_E2E_ARTIFACTS/<name>.png, taken once the
  // finite transitions (colour fades, dialogs opening) have ended and the
  // finished state is painted.
  async snapshot(name) {
    const dir = process.env.BRENVALE_E2E_ARTIFACTS;
    if (!dir) return;
    await this.s.waitFor(`return document.getAnimations().every((a) => a.playState !== "running" || a.effect?.getTiming().iterations === Infinity)`);
    await this.s.run(`requestAnimationFrame(() => requestAnimationFrame(() => done(true)))`);
    const png = await this.s.viewPng();
    await writeFile(path.join(dir, `${name}.png`), Buffer.from(png, "base64"));
  }
}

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

// The tool pages' frame has loaded: its sidebar lists the tools.
export const SIDEBAR_SHOWN = `return document.readyState === "complete" && document.querySelectorAll("nav button").length > 0`;

// The program for the tests of one file, as a session `s` and its page `p`:
// started before the first test, in `home` (a freshHome) or else the
// harness's home, and ended after the last. Before the tests, and after each
// restart(), the page script `ready` holds (none when null).
export function programForTests({ home, ready = SIDEBAR_SHOWN } = {}) {
  const s = new Session(home ? home.launcher : process.env.BRENVALE_BINARY);
  const p = new Page(s);
  const start = async () => {
    await s.open();
    if (ready) await s.waitFor(ready, 20000);
  };
  before(start);
  after(async () => {
    if (s.id) await s.end().catch(() => {});
  });
  // Ends the program and starts it again on the same home.
  const restart = async () => {
    if (s.id) await s.end();
    await start();
  };
  return { s, p, restart };
}

// The program's version as the build wrote it down, or else as the project
// declares it.
export function programVersion() {
  const written = path.join(process.env.BRENVALE_BUILD_DIR, "version.txt");
  if (existsSync(written)) return readFileSync(written, "utf8").trim();
  const project = readFileSync(new URL("../../CMakeLists.txt", import.meta.url), "utf8");
  return project.match(/project\(brenvale VERSION (\d+\.\d+\.\d+)/)[1];
}

// The GTK file dialog of the program: a new window besides the main one.
const dialogWindow = async () =>
  (await windows()).find((w) => w.instance === "brenvale" && w.depth <= 5 && w.width > 300 && w.width !== 1300);

// Types the path into the open file dialog's location field and accepts it.
// Keys reach the dialog once it shows and has the focus.
export async function pickInDialog(file) {
  const dialog = await waitUntil(dialogWindow, "the file dialog");
  await waitUntil(() => viewable(dialog.id), "the file dialog to show");
  await x("xdotool", "windowfocus", "--sync", dialog.id);
  for (const k of [{ key: "ctrl+l" }, { type: file }, { key: "Return" }]) {
    if (k.type) await x("xdotool", "type", "--delay", 5, k.type);
    else await x("xdotool", "key", k.key);
    // Each key's effect (the location field, its completion of what was
    // typed) shows nowhere outside the dialog's pixels: a key too soon is lost.
    await sleep(150);
  }
  await waitUntil(async () => !(await dialogWindow()), "the file dialog to close");
}

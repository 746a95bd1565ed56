// Helpers for driving the tool pages as a user would: the sidebar, buttons,
// fields, toasts, the native file dialog and the theme, through WebDriver and
// the X display.
import { writeFile } from "node:fs/promises";
import path from "node:path";

import { sleep, waitUntil, windows, x } from "./x11.mjs";

const ELEMENT = "element-6066-11e4-a52e-4f735466cecf";

// A literal for XPath that may hold either quote.
export function xpathText(text) {
  if (!text.includes('"')) return `"${text}"`;
  if (!text.includes("'")) return `'${text}'`;
  return `concat(${text.split('"').map((p) => `"${p}"`).join(`, '"', `)})`;
}

export class Page {
  constructor(session) {
    this.s = session;
  }

  // The element the XPath names, waited for until it is there.
  async find(xpath, timeoutMs = 10000) {
    const end = Date.now() + timeoutMs;
    for (;;) {
      try {
        const found = await this.s.call("POST", "/element", { using: "xpath", value: xpath });
        if (!found[ELEMENT]) throw new Error(JSON.stringify(found));
        return found[ELEMENT];
      } catch (e) {
        if (Date.now() > end) throw new Error(`no element ${xpath}: ${e.message}`);
        await sleep(100);
      }
    }
  }

  async click(xpath) {
    await this.s.call("POST", `/element/${await this.find(xpath)}/click`, {});
  }

  // A button of the page area by its whole text (blanks included) or its label.
  button(text) {
    return `(//main//button[.=${xpathText(text)} or @aria-label=${xpathText(text)}])`;
  }

  async press(text) {
    await this.click(`${this.button(text)}[1]`);
  }

  // Types into the field as the keyboard would, after emptying it.
  async type(xpath, text) {
    const id = await this.find(xpath);
    await this.s.call("POST", `/element/${id}/clear`, {});
    await this.s.call("POST", `/element/${id}/value`, { text });
  }

  // Puts a long text into a field at once, as a paste would: through the
  // element's own value setter and an input event, so that React sees it.
  async paste(xpath, text) {
    const id = await this.find(xpath);
    await this.s.eval(`const [el, text] = arguments;
      const proto = el instanceof HTMLTextAreaElement ? HTMLTextAreaElement.prototype : HTMLInputElement.prototype;
      Object.getOwnPropertyDescriptor(proto, "value").set.call(el, text);
      el.dispatchEvent(new Event("input", { bubbles: true }));
      return true`, { [ELEMENT]: id }, text);
  }

  field(placeholder) {
    return `//*[(self::textarea or self::input) and @placeholder=${xpathText(placeholder)}]`;
  }

  async value(xpath) {
    return this.s.call("GET", `/element/${await this.find(xpath)}/property/value`);
  }

  // Waits until the field's value passes the check, and gives it.
  async waitValue(xpath, check, what) {
    const id = await this.find(xpath);
    return waitUntil(async () => {
      const v = await this.s.call("GET", `/element/${id}/property/value`);
      return check(v) ? { v } : null;
    }, what).then((r) => r.v);
  }

  // Opens a tool page through its sidebar entry.
  async open(label) {
    await this.click(`//nav//button[.=${xpathText(label)}]`);
    await this.s.waitFor(`return [...document.querySelectorAll("nav button")].some((b) => b.textContent === ${JSON.stringify(label)} && b.getAttribute("aria-current") === "page")`);
  }

  async tab(label) {
    await this.click(`//*[@role='tab' and .=${xpathText(label)}]`);
    await this.s.waitFor(`return [...document.querySelectorAll("[role=tab]")].some((t) => t.textContent === ${JSON.stringify(label)} && t.getAttribute("data-state") === "active")`);
  }

  // Waits for an open toast that says the text.
  waitToast(text) {
    return this.s.waitFor(`return [...document.querySelectorAll("ol > li[data-state=open]")].some((t) => t.textContent.includes(${JSON.stringify(text)}))`);
  }

  // The theme chosen in the Theme menu of the menu bar.
  async theme(name) {
    await this.click(`//*[@role='menuitem' and .='Theme']`);
    await this.click(`//*[@role='menuitemradio' and .=${xpathText(name)}]`);
    const setting = JSON.stringify(name.toLowerCase());
    await this.s.waitFor(`return localStorage.getItem("theme") === ${setting} && !document.querySelector("[role=menu]")`);
  }

  // The view's own snapshot, saved as an artifact.
  async snapshot(name) {
    const dir = process.env.BRENVALE_E2E_ARTIFACTS;
    if (!dir) return;
    // Let the view paint what the page now holds.
    await this.s.run(`requestAnimationFrame(() => requestAnimationFrame(() => done(true)))`);
    const png = await this.s.call("GET", "/screenshot");
    await writeFile(path.join(dir, `${name}.png`), Buffer.from(png, "base64"));
  }
}

// The GTK file dialog of the program: a new window besides the main one.
const dialogWindow = async () =>
  (await windows()).find((w) => w.instance === "brenvale" && w.depth <= 5 && w.width > 300 && w.width !== 1300);

// Types each path into the dialog's location field and accepts it.
export async function pickInDialog(file) {
  const dialog = await waitUntil(dialogWindow, "the file dialog");
  await sleep(300);
  await x("xdotool", "windowfocus", "--sync", dialog.id);
  for (const k of [{ key: "ctrl+l" }, { type: file }, { key: "Return" }]) {
    if (k.type) await x("xdotool", "type", "--delay", 5, k.type);
    else await x("xdotool", "key", k.key);
    await sleep(150);
  }
  await waitUntil(async () => !(await dialogWindow()), "the file dialog to close");
}

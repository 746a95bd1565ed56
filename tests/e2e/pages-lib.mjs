// Helpers for using the tool pages as a user does: elements found by XPath,
// clicks, typing, pointer drags, the sidebar, the theme menu and screenshots.
import { writeFile } from "node:fs/promises";
import path from "node:path";

const ELEMENT = "element-6066-11e4-a52e-4f735466cecf";

// A text literal for XPath, whatever quotes it holds.
export function xpathText(text) {
  if (!text.includes('"')) return `"${text}"`;
  if (!text.includes("'")) return `'${text}'`;
  return `concat(${text.split('"').map((p) => `"${p}"`).join(`, '"', `)})`;
}

export class Page {
  constructor(session) {
    this.s = session;
  }

  // Waits until the XPath finds a shown element and returns its reference.
  async find(xpath, timeoutMs = 10000) {
    const end = Date.now() + timeoutMs;
    for (;;) {
      const found = await this.s.call("POST", "/elements", { using: "xpath", value: xpath });
      for (const el of found) {
        if (await this.s.call("GET", `/element/${el[ELEMENT]}/displayed`).catch(() => false)) return el;
      }
      if (Date.now() > end) throw new Error(`no shown element for ${xpath}`);
      await new Promise((r) => setTimeout(r, 100));
    }
  }

  async click(xpath) {
    const el = await this.find(xpath);
    await this.s.call("POST", `/element/${el[ELEMENT]}/click`, {});
    return el;
  }

  async type(xpath, text) {
    const el = await this.find(xpath);
    await this.s.call("POST", `/element/${el[ELEMENT]}/value`, { text });
    return el;
  }

  async clear(xpath) {
    const el = await this.find(xpath);
    await this.s.call("POST", `/element/${el[ELEMENT]}/clear`, {});
  }

  // The live value of a field (what the user sees in it).
  value(xpath) {
    return this.s.eval(
      `return document.evaluate(arguments[0], document, null, XPathResult.FIRST_ORDERED_NODE_TYPE, null).singleNodeValue?.value ?? null`,
      xpath,
    );
  }

  async waitValue(xpath, check, what, timeoutMs = 10000) {
    const end = Date.now() + timeoutMs;
    for (;;) {
      const v = await this.value(xpath);
      if (check(v)) return v;
      if (Date.now() > end) throw new Error(`timed out waiting for ${what}; the field holds ${JSON.stringify(v)}`);
      await new Promise((r) => setTimeout(r, 100));
    }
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
    const rect = await this.s.call("GET", `/element/${el[ELEMENT]}/rect`);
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

  // Shows a tool page through its sidebar entry.
  async open(label) {
    await this.click(`//nav//button[normalize-space()=${xpathText(label)}]`);
    await this.s.waitFor(`return [...document.querySelectorAll("nav button")].some((b) => b.getAttribute("aria-current") === "page" && b.textContent.trim() === ${JSON.stringify(label)})`);
  }

  // Opens a select box and picks an option; returns once the list has closed
  // and the page takes pointer input again.
  async choose(triggerXpath, option) {
    await this.click(triggerXpath);
    await this.click(`//*[@role="option"][normalize-space()=${xpathText(option)}]`);
    await this.s.waitFor(`return !document.querySelector('[role="listbox"]') && document.body.style.pointerEvents !== "none"`);
  }

  // Chooses "Light" or "Dark" in the menu bar's theme menu.
  async theme(name) {
    await this.click(`//button[normalize-space()="Theme"]`);
    await this.click(`//*[@role="menuitemradio"][normalize-space()=${xpathText(name)}]`);
    const cls = name.toLowerCase();
    await this.s.waitFor(`return document.documentElement.classList.contains(${JSON.stringify(cls)}) && !document.querySelector('[role="menu"]')`);
  }

  // The toast shown now, as its title and description, or null.
  toast() {
    return this.s.eval(`
      const t = [...document.querySelectorAll('li[data-state="open"]')].pop();
      if (!t) return null;
      const parts = t.querySelector(".grid");
      return parts ? [...parts.children].map((c) => c.textContent) : [t.textContent];
    `);
  }

  async waitToast(description, timeoutMs = 10000) {
    const end = Date.now() + timeoutMs;
    for (;;) {
      const t = await this.toast();
      if (t && t.includes(description)) return t;
      if (Date.now() > end) throw new Error(`timed out waiting for the toast ${description}; shown: ${JSON.stringify(t)}`);
      await new Promise((r) => setTimeout(r, 100));
    }
  }

  // The view's snapshot as BRENVALE_E2E_ARTIFACTS/<name>.png.
  // Taken once the finite transitions (the sidebar's colour fade and the like) have ended.
  async snapshot(name) {
    const dir = process.env.BRENVALE_E2E_ARTIFACTS;
    if (!dir) return;
    await this.s.waitFor(`return document.getAnimations().every((a) => a.playState !== "running" || a.effect?.getTiming().iterations === Infinity)`);
    // One more frame, so that the finished state is painted.
    await this.s.run(`requestAnimationFrame(() => requestAnimationFrame(() => done(true)))`);
    const png = await this.s.call("GET", "/screenshot");
    await writeFile(path.join(dir, `${name}.png`), Buffer.from(png, "base64"));
  }
}

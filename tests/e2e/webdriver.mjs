// A small W3C WebDriver client over fetch, for WebKitWebDriver driving brenvale.
import { execFile } from "node:child_process";
import { writeFile } from "node:fs/promises";
import path from "node:path";

const base = process.env.WEBDRIVER_URL;

// A deadline for an answer, generous for a loaded machine.
async function request(method, url, body, timeoutMs = 120000) {
  const res = await fetch(base + url, {
    method,
    headers: { "content-type": "application/json" },
    body: body === undefined ? undefined : JSON.stringify(body),
    // Creating a session can hang when the program does not attach.
    signal: AbortSignal.timeout(timeoutMs),
  });
  const data = await res.json();
  if (!res.ok) throw new Error(`${method} ${url}: ${JSON.stringify(data.value)}`);
  return data.value;
}

export class Session {
  // The program under test unless another binary is given (the benchmarks' floor).
  static start(binary = process.env.BRENVALE_BINARY) {
    return new Session(binary).open();
  }

  // A session of the binary, launched by open(). Ending the session ends the
  // program; opening it again starts the program anew.
  constructor(binary = process.env.BRENVALE_BINARY) {
    this.binary = binary;
    this.id = null;
  }

  async open() {
    const value = await request("POST", "/session", {
      capabilities: {
        alwaysMatch: { "webkitgtk:browserOptions": { binary: this.binary, args: [] } },
      },
    }, 120000);
    this.id = value.sessionId;
    return this;
  }

  call(method, url, body, timeoutMs) {
    return request(method, `/session/${this.id}${url}`, body, timeoutMs);
  }

  // Runs an async function body in the page; its `done(value)` ends it.
  run(body, ...args) {
    return this.call("POST", "/execute/async", {
      script: `const done = arguments[arguments.length - 1]; ${body}`,
      args,
    });
  }

  eval(body, ...args) {
    return this.call("POST", "/execute/sync", { script: body, args });
  }

  async waitFor(body, timeoutMs = 10000) {
    const end = Date.now() + timeoutMs;
    for (;;) {
      // A poll that meets the page's unload (a reload the test waits for) is "not yet".
      const v = await this.eval(body).catch((e) => {
        if (/no such frame|unload/.test(String(e)) && Date.now() <= end) return undefined;
        throw e;
      });
      if (v) return v;
      if (Date.now() > end) throw new Error(`timed out waiting for: ${body}`);
      await new Promise((r) => setTimeout(r, 100));
    }
  }

  // The view's own snapshot, as base64 PNG. Without compositing the view takes
  // it at its next paint, and a still page paints no more: a pixel in the
  // corner keeps changing until the snapshot is taken.
  async viewPng() {
    await this.eval(`const d = document.createElement("div");
      d.id = "e2e-repaint";
      d.style.cssText = "position:fixed;left:0;top:0;width:1px;height:1px;opacity:0.01;pointer-events:none";
      document.body.append(d);
      let odd = false;
      const step = () => { if (d.isConnected) { d.style.background = (odd = !odd) ? "#000" : "#fff"; requestAnimationFrame(step); } };
      step();`);
    try {
      return await this.call("GET", "/screenshot");
    } finally {
      await this.eval(`document.getElementById("e2e-repaint")?.remove();`);
    }
  }

  // The view's own snapshot and the whole display as X shows it.
  async screenshot(name) {
    const dir = process.env.BRENVALE_E2E_ARTIFACTS;
    if (!dir) return;
    const png = await this.viewPng();
    await writeFile(path.join(dir, `${name}-view.png`), Buffer.from(png, "base64"));
    await new Promise((resolve) => execFile("import", ["-window", "root", path.join(dir, `${name}-display.png`)], () => resolve()));
  }

  end() {
    const id = this.id;
    this.id = null;
    return request("DELETE", `/session/${id}`);
  }
}

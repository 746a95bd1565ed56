// The program starts, shows the embedded page, and page calls go through the
// bridge to the commands and back.
import assert from "node:assert/strict";
import { chmodSync, existsSync, mkdirSync, readFileSync, writeFileSync } from "node:fs";
import path from "node:path";
import { test } from "node:test";

import { programForTests, programVersion } from "./page-lib.mjs";
import { waitUntil } from "./x11.mjs";

// The desktop's browser, for web links: it writes down each address it gets.
const opened = path.join(process.env.BRENVALE_E2E_WORK, "browser-opened");
{
  const browser = path.join(process.env.BRENVALE_E2E_WORK, "browser");
  writeFileSync(browser, `#!/bin/sh\necho "$1" >> '${opened}'\n`);
  chmodSync(browser, 0o755);
  const apps = path.join(process.env.XDG_DATA_HOME, "applications");
  mkdirSync(apps, { recursive: true });
  writeFileSync(path.join(apps, "e2e-browser.desktop"), ["[Desktop Entry]", "Type=Application", "Name=Browser",
    `Exec=${browser} %u`, "MimeType=x-scheme-handler/http;x-scheme-handler/https;", ""].join("\n"));
  mkdirSync(process.env.XDG_CONFIG_HOME, { recursive: true });
  writeFileSync(path.join(process.env.XDG_CONFIG_HOME, "mimeapps.list"), ["[Default Applications]",
    "x-scheme-handler/http=e2e-browser.desktop", "x-scheme-handler/https=e2e-browser.desktop", ""].join("\n"));
}

const { s } = programForTests({ ready: null });

// Posts one call message and reports which page function got what.
const CALL = `
  const [message] = arguments;
  const ids = [1000 + Math.floor(Math.random() * 1e6), 2000000 + Math.floor(Math.random() * 1e6)];
  const settle = (which) => (v) => {
    const gone = window["_" + ids[0]] === undefined || window["_" + ids[1]] === undefined;
    done({ which, value: v, gone });
  };
  window["_" + ids[0]] = (v) => { delete window["_" + ids[0]]; delete window["_" + ids[1]]; settle("resolve")(v); };
  window["_" + ids[1]] = (v) => { delete window["_" + ids[0]]; delete window["_" + ids[1]]; settle("reject")(v); };
  window.__BRENVALE_IPC__({ ...message, callback: ids[0], error: ids[1] });
`;

test("the window shows the embedded page document and runs its module script", async () => {
  assert.equal(await s.waitFor(`return document.readyState === "complete" && location.href`), "brenvale://localhost/index.html");
  // The document's module script ran: it filled the page's mount element or body.
  await s.waitFor(`const root = document.getElementById("root") || document.body; return root.childElementCount > 0`);
  await s.screenshot("start");
  const home = process.env.HOME;
  assert.ok(existsSync(path.join(home, ".brenvale.db")), "the database");
  const data = path.join(process.env.XDG_DATA_HOME, "com.qorv.brenvale");
  assert.ok(existsSync(path.join(data, "logs", "brenvale.log")), "the log file");
  assert.ok(existsSync(path.join(data, "storage")), "the web view's data");
});

test("the page's local storage lives in the data folder", async () => {
  assert.equal(await s.eval(`localStorage.setItem("theme", "dark"); return localStorage.getItem("theme")`), "dark");
});

test("a command call resolves with the reply text as a string", async () => {
  const r = await s.run(CALL, { cmd: "get_about_version" });
  assert.equal(r.which, "resolve");
  assert.equal(typeof r.value, "string");
  assert.deepEqual(JSON.parse(r.value), { response_code: 0, response_msg: programVersion() });
});

test("arguments reach the command; keys no command reads are ignored", async () => {
  const r = await s.run(CALL, { cmd: "base64_encode", sourceString: "brenvale", unused: [1, 2] });
  assert.equal(r.value, '{"response_code":0,"response_msg":"YnJlbnZhbGU="}');
});

test("calls and replies of megabytes arrive whole, their outcomes in the order of the calls", async () => {
  // Astral characters throughout, placed so that a piece of the message
  // would end inside a surrogate pair and one of the reply inside a UTF-8
  // sequence.
  const r = await s.run(`
    const text = "a\u00e9" + "\u{1F600}".repeat(1500000) + "\u4e2d";
    const order = [];
    const call = (cmd, args, tag) => new Promise((resolve) => {
      const id = 1 + Math.floor(Math.random() * 4e9);
      window["_" + id] = (v) => { order.push(tag); resolve(JSON.parse(v)); };
      window["_" + (id + 1)] = (e) => { order.push(tag); resolve({ rejected: e }); };
      window.__BRENVALE_IPC__({ cmd, ...args, callback: id, error: id + 1 });
    });
    (async () => {
      const [encoded] = await Promise.all([call("base64_encode", { sourceString: text }, "large"),
        call("get_about_version", {}, "small")]);
      const decoded = await call("base64_decode", { sourceString: encoded.response_msg }, "decoded");
      return { order, same: decoded.response_msg === text, codes: [encoded.response_code, decoded.response_code] };
    })().then(done, (e) => done(String(e)));
  `);
  assert.deepEqual(r, { order: ["large", "small", "decoded"], same: true, codes: [0, 0] });
});

test("rejections: unknown command, wrong argument, unknown plug-in", async () => {
  const cases = [
    [{ cmd: "no_such_command" }, "command no_such_command not found"],
    [{ cmd: "a\u0000中" }, "command a\u0000中 not found"],
    [{ cmd: "base64_encode" }, "invalid args `sourceString` for command `base64_encode`: command base64_encode missing required key sourceString"],
    [{ cmd: "plugin:nothing|op" }, "plugin nothing not found"],
    [{ cmd: "open", __service: "shell" }, "service `shell` is not enabled"],
  ];
  for (const [message, text] of cases) {
    const r = await s.run(CALL, message);
    assert.deepEqual(r, { which: "reject", value: text, gone: true }, JSON.stringify(message));
  }
});

test("the logging plug-in writes a page line into the program's log", async () => {
  const r = await s.run(CALL, { cmd: "plugin:log|log", level: 3, message: "page says hello" });
  assert.deepEqual(r, { which: "resolve", value: null, gone: true });
  const log = readFileSync(path.join(process.env.XDG_DATA_HOME, "com.qorv.brenvale", "logs", "brenvale.log"), "utf8");
  assert.match(log, /\[INFO\]\[webview\] page says hello\n/);
});

test("an unreadable message gives only a console.error line", async () => {
  const lines = await s.run(`
    const seen = [];
    const original = console.error;
    console.error = (...a) => { seen.push(a.join(" ")); };
    window._77 = () => seen.push("callback called");
    window._78 = () => seen.push("error called");
    const post = (t) => window.webkit.messageHandlers.brenvale.postMessage(t);
    post("not json");
    post(JSON.stringify({ cmd: "get_about_version", error: 78 }));
    post('{"cmd":"get_about_version","callback":77,"error":78,"callback":77}');
    post('[1,2]');
    // Messages are handled in order: once this one is answered, the lines of the others are written.
    post('{"cmd":"get_about_version","callback":79,"error":80}').then(() => { console.error = original; done(seen); });
  `);
  assert.equal(lines.length, 4, JSON.stringify(lines));
  for (const line of lines) assert.match(line, /^JSON error: /);
  assert.match(lines[1], /callback/);
  assert.match(lines[2], /duplicate field `callback`/);
});

test("a reply for a page function that is gone writes a warning", async () => {
  const r = await s.run(`
    const seen = [];
    const original = console.warn;
    console.warn = (...a) => { seen.push(a.join(" ")); };
    window.__BRENVALE_IPC__({ cmd: "get_about_version", callback: 4242, error: 4243 });
    window.__BRENVALE_IPC__({ cmd: "no_such_command", callback: 4244, error: 4245 });
    // Outcomes are handed on in the order of the calls: this one comes after both warnings.
    window._4246 = () => { console.warn = original; done(seen); };
    window.__BRENVALE_IPC__({ cmd: "get_about_version", callback: 4246, error: 4247 });
  `);
  assert.deepEqual(r, [4242, 4245].map((id) =>
    `[brenvale] callback id ${id} not found: the page was reloaded while an operation was still running`));
});

test("the page set answers every path, falling back to the page document", async () => {
  const r = await s.run(`
    const script = document.querySelector("script[type=module]").getAttribute("src");
    const sheet = document.querySelector("link[rel=stylesheet]").getAttribute("href");
    const get = async (p) => {
      const res = await fetch("brenvale://localhost" + p);
      const text = await res.text();
      return { path: p, status: res.status, type: res.headers.get("content-type"), text };
    };
    (async () => {
      const css = await get(sheet);
      const font = (css.text.match(/url[(]["']?([^)"']+[.]ttf)/) || [])[1];
      const encoded = script.replace("/assets/", "/%61ssets/");
      const paths = ["/", "", "/index.html", "/%69ndex.html", "/missing.png", "/no/such/page/", script, script + "/",
                     encoded, sheet];
      if (font) paths.push(font);
      const out = [];
      for (const p of paths) out.push(await get(p));
      return { script, encoded, sheet, font, document: document.documentElement.outerHTML.slice(0, 15), out };
    })().then(done, (e) => done(String(e)));
  `);
  const by = Object.fromEntries(r.out.map((x) => [x.path, x]));
  const page = by["/index.html"];
  assert.equal(page.status, 200);
  assert.equal(page.type, "text/html");
  assert.match(page.text, /^<!doctype html>/i);
  for (const p of ["/", "", "/%69ndex.html", "/missing.png", "/no/such/page/"]) {
    assert.equal(by[p].status, 200, p);
    assert.equal(by[p].text, page.text, p);
  }
  assert.equal(by["/missing.png"].type, "image/png", "the type follows the requested name");
  assert.equal(by[r.script].type, "text/javascript");
  assert.equal(by[r.script + "/"].text, by[r.script].text);
  assert.equal(by[r.encoded].text, by[r.script].text, "percent-decoded");
  assert.notEqual(by[r.script].text, page.text);
  assert.equal(by[r.sheet].type, "text/css");
  if (r.font) assert.equal(by[r.font].type, "application/font-sfnt");
});

test("the picked-file scheme refuses files the dialog did not return", async () => {
  const r = await s.run(`
    fetch("brenvale-file://localhost/" + encodeURIComponent("/etc/passwd"))
      .then((res) => done(res.status), (e) => done(String(e)));
  `);
  assert.equal(r, 403);
});

test("links to the web do not take the window off the embedded pages", async () => {
  await s.eval(`window.open("https://example.invalid/", "_blank", "noopener"); return true`);
  await s.eval(`setTimeout(() => { location.href = "https://example.invalid/#again"; }, 0); return true`);
  // The page's own navigation went to the desktop's browser: the program has decided on it.
  await waitUntil(() => existsSync(opened) && readFileSync(opened, "utf8").includes("https://example.invalid/#again\n"),
                  "the browser to get the address");
  assert.equal(await s.eval(`return location.href`), "brenvale://localhost/index.html");
  assert.deepEqual(await s.call("GET", "/window/handles"), [await s.call("GET", "/window")]);
});

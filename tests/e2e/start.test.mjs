// The program starts, shows the embedded page, and page calls go through the
// bridge to the commands and back.
import assert from "node:assert/strict";
import { existsSync } from "node:fs";
import path from "node:path";
import { after, before, test } from "node:test";

import { Session } from "./webdriver.mjs";

let s;
before(async () => {
  s = await Session.start();
});
after(async () => {
  if (s) await s.end().catch(() => {});
});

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

test("the window shows the embedded page, whose own call is answered", async () => {
  assert.equal(await s.waitFor(`return document.readyState === "complete" && location.href`), "brenvale://localhost/index.html");
  assert.equal(await s.waitFor(`const t = document.getElementById("reply").textContent; return t !== "waiting" && t`), "0.0.18");
  assert.equal(await s.call("GET", "/title"), "brenvale");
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
  assert.deepEqual(JSON.parse(r.value), { response_code: 0, response_msg: "0.0.18" });
});

test("arguments reach the command; keys no command reads are ignored", async () => {
  const r = await s.run(CALL, { cmd: "base64_encode", sourceString: "brenvale", unused: [1, 2] });
  assert.equal(r.value, '{"response_code":0,"response_msg":"YnJlbnZhbGU="}');
});

test("rejections: unknown command, wrong argument, unknown plug-in", async () => {
  const cases = [
    [{ cmd: "no_such_command" }, "command no_such_command not found"],
    [{ cmd: "base64_encode" }, "invalid args `sourceString` for command `base64_encode`: command base64_encode missing required key sourceString"],
    [{ cmd: "plugin:nothing|op" }, "plugin nothing not found"],
    [{ cmd: "open", __service: "shell" }, "service `shell` is not enabled"],
  ];
  for (const [message, text] of cases) {
    const r = await s.run(CALL, message);
    assert.deepEqual(r, { which: "reject", value: text, gone: true }, JSON.stringify(message));
  }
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
    setTimeout(() => { console.error = original; done(seen); }, 300);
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
    setTimeout(() => { console.warn = original; done(seen); }, 300);
  `);
  assert.equal(r.length, 1);
  assert.match(r[0], /callback id 4242/);
});

test("the page set answers every path, falling back to the page document", async () => {
  const r = await s.run(`
    const paths = ["/", "", "/index.html", "/assets/app.js", "/assets/app.css", "/about", "/guide/", "/guide",
                   "/missing.png", "/assets/%61pp.css"];
    Promise.all(paths.map(async (p) => {
      const res = await fetch("brenvale://localhost" + p);
      const text = await res.text();
      return [p, res.status, res.headers.get("content-type"), text.slice(0, 60)];
    })).then(done, (e) => done(String(e)));
  `);
  const byPath = Object.fromEntries(r.map(([p, ...rest]) => [p, rest]));
  const isDocument = (t) => t.startsWith("<!doctype html>\n<html");
  for (const p of ["/", "", "/index.html", "/missing.png"]) {
    assert.equal(byPath[p][0], 200);
    assert.ok(isDocument(byPath[p][2]), p);
  }
  assert.equal(byPath["/index.html"][1], "text/html");
  assert.equal(byPath["/assets/app.js"][1], "text/javascript");
  assert.equal(byPath["/assets/app.css"][1], "text/css");
  assert.equal(byPath["/assets/%61pp.css"][1], "text/css");
  assert.match(byPath["/about"][2], /about page/);
  assert.equal(byPath["/about"][1], "text/html");
  assert.match(byPath["/guide/"][2], /guide page/);
  assert.match(byPath["/guide"][2], /guide page/);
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
  await s.eval(`setTimeout(() => { location.href = "https://example.invalid/"; }, 0); return true`);
  await new Promise((r) => setTimeout(r, 500));
  assert.equal(await s.eval(`return location.href`), "brenvale://localhost/index.html");
  assert.deepEqual(await s.call("GET", "/window/handles"), [await s.call("GET", "/window")]);
});

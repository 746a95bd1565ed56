// Page calls in the real window through both of its channels: the web process
// extension beside the program, and the script messages of a copy of the
// program in a folder without the extension. Each channel keeps the call
// order and the texts whole at every size boundary, survives a reload in the
// middle of a long call, and holds no outcome behind a call that throws;
// the extension's function withstands a page script that calls it with bad
// input or runs while a call is sent.
import assert from "node:assert/strict";
import { copyFileSync, existsSync, mkdirSync, readFileSync, writeFileSync } from "node:fs";
import path from "node:path";
import { describe, test } from "node:test";

import { freshHome, programForTests } from "./page-lib.mjs";

const FUNCTION = "__BRENVALE_PAGE_CHANNEL__";
const LONE = "the call holds a lone surrogate, which UTF-8 cannot carry";
const FALLBACK = /page calls go through script messages: the web process extension \S+ is missing or did not load/g;

// The program copied alone: no extension folder beside it.
const copied = path.join(process.env.BRENVALE_E2E_WORK, "copied-program");
mkdirSync(copied, { recursive: true });
copyFileSync(process.env.BRENVALE_BINARY, path.join(copied, "brenvale"));
const launcherFor = (home, binary) => {
  const text = readFileSync(home.launcher, "utf8").replace(process.env.BRENVALE_BINARY, binary);
  writeFileSync(home.launcher, text);
  return home;
};

const CHANNELS = [
  { name: "through the web process extension", home: freshHome("extension"), extension: true },
  { name: "through script messages, the extension missing",
    home: launcherFor(freshHome("no-extension"), path.join(copied, "brenvale")), extension: false },
];

// Calls `[cmd, args, tag]` one after the other without waiting; each outcome
// as [tag, "resolve" | "reject", value] in the order they came.
const CALLS = `
  const done = arguments[arguments.length - 1];
  const [calls] = arguments;
  const order = [];
  const call = ([cmd, args, tag]) => new Promise((resolve) => {
    const id = 2 * (1 + Math.floor(Math.random() * 2e9));
    window["_" + id] = (v) => { order.push(tag); resolve([tag, "resolve", v]); };
    window["_" + (id + 1)] = (v) => { order.push(tag); resolve([tag, "reject", v]); };
    window.__BRENVALE_IPC__({ cmd, ...args, callback: id, error: id + 1 });
  });
  Promise.all(calls.map(call)).then((outcomes) => done({ order, outcomes }), (e) => done(String(e)));
`;

const logOf = (home) => {
  const file = path.join(home.XDG_DATA_HOME, "com.qorv.brenvale", "logs", "brenvale.log");
  return existsSync(file) ? readFileSync(file, "utf8") : "";
};

for (const channel of CHANNELS) {
  describe(channel.name, () => {
    const { s } = programForTests({ home: channel.home, ready: `return document.readyState === "complete"` });
    const calls = async (list) => {
      await s.call("POST", "/timeouts", { script: 120000 });
      return s.call("POST", "/execute/async", { script: CALLS, args: [list] }, 120000);
    };

    test("the page gets the extension's function only where the extension is; the log says once when it is missing", async () => {
      assert.equal(await s.eval(`return typeof window.${FUNCTION}`), channel.extension ? "function" : "undefined");
      await calls([["get_about_version", {}, "a"], ["get_about_version", {}, "b"]]);
      await s.eval(`location.reload(); return true`);
      await s.waitFor(`return document.readyState === "complete" && typeof window.__BRENVALE_IPC__ === "function"`);
      await calls([["get_about_version", {}, "c"]]);
      assert.equal((logOf(channel.home).match(FALLBACK) || []).length, channel.extension ? 0 : 1);
    });

    test("calls of mixed sizes back to back keep their order, astral characters whole at every boundary", async () => {
      // Around the sizes where a text changes the way it travels (inside the
      // message or apart from it, in one piece or several, a kept buffer or
      // a fresh one), an astral character at the start, on the boundary and
      // at the end.
      const near = [-38, -37, -36, -35, -34, -33, -32, -31, 0];
      const boundaries = [[64 << 10, near], [1 << 20, near], [16 << 20, [2]]];
      const list = [];
      for (const [b, shifts] of boundaries)
        for (const shift of shifts)
          list.push(["to_cdb", { sourceString: `😀${"a".repeat(b + shift - 4)}😀a${"b".repeat(3)}😀` }, `${b}${shift}`]);
      // Long texts with every character a JSON text escapes.
      list.push(["to_cdb", { sourceString: `"\\\n\t\u0000\u001f\u007f中😀/`.repeat(9000) }, "escapes"]);
      list.push(["to_cdb", { sourceString: `${"q".repeat(70000)}"`, unread: "\\".repeat(70000) }, "two long"]);
      // Small calls and a refusal between the large ones.
      list.splice(3, 0, ["get_about_version", {}, "small"], ["no_such_command", {}, "refused"]);
      list.push(["base64_encode", { sourceString: "\u{10FFFF}\u{1F600}" }, "last"]);
      const r = await calls(list);
      assert.deepEqual(r.order, list.map((c) => c[2]));
      for (const [i, [tag, how, value]] of r.outcomes.entries()) {
        const [cmd, args] = list[i];
        if (cmd === "no_such_command") assert.deepEqual([how, value], ["reject", "command no_such_command not found"]);
        else if (cmd === "to_cdb") assert.ok(how === "resolve" && JSON.parse(value).response_msg === args.sourceString, tag);
        else assert.equal(how, "resolve", tag);
      }
      assert.equal(JSON.parse(r.outcomes.at(-1)[2]).response_msg, "9I+/v/CfmIA=");
      // One call after another: the buffer the first one left holds longer bytes than the next one's.
      for (const text of ["中".repeat(200000), "y".repeat(70000) + "中", "z".repeat(300000)]) {
        const [[, how, value]] = (await calls([["to_cdb", { sourceString: text }, "one"]])).outcomes;
        assert.ok(how === "resolve" && JSON.parse(value).response_msg === text);
      }
    });

    test("a reload in the middle of a long call: the new page calls as before and the old reply lands nowhere", async () => {
      await s.eval(`
        window["_" + 4242] = () => {};
        window.__BRENVALE_IPC__({ cmd: "to_dbc", sourceString: "x".repeat(24 << 20), callback: 4242, error: 4243 });
        window.__BRENVALE_IPC__({ cmd: "get_about_version", callback: 4244, error: 4245 });
        location.reload();
        return true`);
      await s.waitFor(`return document.readyState === "complete" && typeof window.__BRENVALE_IPC__ === "function"`);
      // The new page has functions of the old ids: no reply of the old page may call them.
      await s.eval(`window.__old = [];
        for (const id of [4242, 4243, 4244, 4245]) window["_" + id] = (v) => window.__old.push(id);
        return true`);
      const r = await calls([["to_cdb", { sourceString: "ｂ".repeat(3 << 20) }, "long"], ["get_about_version", {}, "small"]]);
      assert.deepEqual(r.order, ["long", "small"]);
      assert.equal(JSON.parse(r.outcomes[0][2]).response_msg, "b".repeat(3 << 20));
      assert.deepEqual(await s.eval(`return window.__old`), []);
    });

    test("a page function that throws holds no outcome after it", async () => {
      const r = await s.run(`(async () => {
        window._51 = () => { throw new Error("thrown by the page"); };
        const second = new Promise((resolve) => { window._53 = resolve; window._54 = resolve; });
        window.__BRENVALE_IPC__({ cmd: "to_cdb", sourceString: "x".repeat(200000), callback: 51, error: 52 });
        // Refused at once, it waits for the first one's outcome.
        window.__BRENVALE_IPC__({ cmd: "to_cdb", sourceString: "a\\ud800", callback: 53, error: 54 });
        return Promise.race([second, new Promise((resolve) => setTimeout(() => resolve("never settled"), 10000))]);
      })().then(done, (e) => done(String(e)));`);
      assert.equal(r, LONE);
    });

    test("a call whose sending throws in the page's entry settles through its error function, and later calls go on", async () => {
      // What the entry calls to send a long text: the encoder of its bytes, or the message handler's post.
      const [owner, method] = channel.extension ? ["TextEncoder.prototype", "encodeInto"]
        : ["Object.getPrototypeOf(window.webkit.messageHandlers.brenvale_piece)", "postMessage"];
      await s.eval(`const owner = ${owner}, original = owner.${method};
        owner.${method} = function () {
          owner.${method} = original;
          throw new RangeError("no room to grow");
        };
        return true`);
      const r = await calls([["to_cdb", { sourceString: "ａ".repeat(100000) }, "long"], ["base64_encode", { sourceString: "ok" }, "ok"]]);
      assert.deepEqual(r.outcomes, [["long", "reject", "no room to grow"],
        ["ok", "resolve", '{"response_code":0,"response_msg":"b2s="}']]);
    });

    if (channel.extension) {
      test("a page script calling the extension's function with bad input is refused or settles", async () => {
        const r = await s.run(`(async () => {
          const f = window.${FUNCTION};
          const got = {}, errors = [];
          const original = console.error;
          console.error = (...a) => errors.push(a.join(" "));
          const thrown = (...a) => { try { f(...a); return "returned"; } catch (e) { return e.name; } };
          const bytes = (t) => new TextEncoder().encode(t);
          got.thrown = [thrown(), thrown("{}"), thrown(5, () => {}), thrown("{}", "settle"), thrown(null, null),
            thrown("{}", () => {}, 5), thrown("{}", () => {}, ["\u0001m#", 7]),
            thrown("{}", () => {}, ["\u0001m#", "bytes", 1]), thrown("{}", () => {}, ["\u0001m#", new Int8Array(2), 1]),
            thrown("{}", () => {}, ["\u0001m#", bytes("ab"), 3]), thrown("{}", () => {}, ["\u0001m#", bytes("ab"), 2, 1]),
            thrown("{}", () => {}, ["\u0001m#", bytes("ab"), 0.5]), thrown("{}", () => {}, ["\u0001m#", bytes("ab"), 1e300]),
            thrown("{}", () => {}, ["\u0001m#", bytes("ab"), NaN]),
            // A length of 2^31 or more, as an array or a proxy of one may give.
            thrown("{}", () => {}, Object.assign(["\u0001m#", bytes("ab"), 2], { length: 2 ** 31 })),
            thrown("{}", () => {}, new Proxy(["\u0001m#", bytes("ab"), 2], { get: (t, k) => k === "length" ? 2 ** 32 + 3 : t[k] }))];
          const settled = (text, parts) => new Promise((resolve) => f(text, (...a) => resolve(a), parts));
          got.unreadable = await settled("not json");
          // A raw lone surrogate, as no JSON text of the page's entry holds it.
          got.lone = await settled('{"cmd":"to_cdb","sourceString":"a\\ud800b","callback":11,"error":12}');
          // Strings apart from the text: a marker that is not the first one's, or
          // names no string, leaves the text as it is.
          const two = '{"x":"\\\\u0001m#0","cmd":"to_cdb","sourceString":"\\\\u0001m#1","callback":13,"error":14}';
          got.parts = await settled(two, ["\u0001m#", bytes('x"a\\u0000"b中'), 2, 9]);
          got.strayParts = await settled('{"cmd":"to_cdb","sourceString":"\\\\u0001m#1","callback":13,"error":14}', ["\u0001m#", bytes("x"), 1]);
          // Bytes that are no UTF-8: the window refuses the call through its error function.
          window._16 = (v) => { got.badBytes = v; };
          got.badBytesSettle = await settled('{"cmd":"to_cdb","sourceString":"\\\\u0001m#0","callback":15,"error":16}', ["\u0001m#", new Uint8Array([0x61, 0xff]), 2]);
          window._31 = (v) => { got.inexact = v; };
          got.inexactSettle = await settled('{"cmd":"get_about_version","callback":9007199254740993,"error":31}');
          // A settle function that throws, and one that calls again from inside.
          f('{"cmd":"get_about_version","callback":1,"error":2}', () => { throw new Error("thrown by the page"); });
          got.nested = await new Promise((resolve) =>
            f('{"cmd":"get_about_version","callback":3,"error":4}', () =>
              f('{"cmd":"base64_encode","sourceString":"ok","callback":5,"error":6}', (...a) => resolve(a))));
          console.error = original;
          return { got, errors };
        })().then(done, (e) => done(String(e)));`);
        assert.deepEqual(r.got, {
          thrown: Array(16).fill("TypeError"),
          parts: [13, '{"response_code":0,"response_msg":"a\\u0000\\"b中"}'],
          strayParts: [13, '{"response_code":0,"response_msg":"\\u0001m#1"}'],
          badBytes: "JSON error: invalid unicode code point at line 1 column 34",
          badBytesSettle: [],
          unreadable: [],
          lone: [null, LONE],
          inexact: "JSON error: invalid value for field `callback`: expected an unsigned integer that a double holds exactly",
          inexactSettle: [],
          nested: [5, '{"response_code":0,"response_msg":"b2s="}'],
        });
        assert.equal(r.errors.length, 1);
        assert.match(r.errors[0], /^JSON error: /);
      });

      test("page code that runs while a call is sent: each call settles once, with its own outcome of the bytes it handed over", async () => {
        await s.call("POST", "/timeouts", { script: 120000 });
        const r = await s.run(`(async () => {
          const f = window.${FUNCTION};
          const bytes = (t) => new TextEncoder().encode(t);
          const message = (cmd, callback) => JSON.stringify({ cmd, sourceString: "\\u0001m#0", callback, error: callback + 1 });
          // Every settle of every call, by the call's name; each name's first one.
          const settles = {};
          const call = (name, text, parts) => Promise.race([
            new Promise((resolve) => f(text, (...a) => { (settles[name] ||= []).push(a); resolve(a); }, parts)),
            new Promise((resolve) => setTimeout(() => resolve("never settled"), 60000))]);
          // The end of the one string is a getter that runs \`then\` when it is read for the second time.
          const parts = (data, end, then) => {
            const p = ["\\u0001m#", data];
            let reads = 0;
            Object.defineProperty(p, 2, { get() { if (++reads === 2) then(p); return end; } });
            return p;
          };
          const got = {};
          // Another call made meanwhile, without parts of its own and with them.
          let inner;
          got.meanwhile = await call("a", message("base64_encode", 21), parts(bytes("hello"), 5, () => {
            inner = call("b", '{"cmd":"get_about_version","callback":23,"error":24}');
          }));
          got.meanwhileInner = (await inner)[0];
          got.meanwhileParts = await call("c", message("base64_encode", 25), parts(bytes("hello"), 5, () => {
            inner = call("d", message("base64_encode", 27), ["\\u0001m#", bytes("world"), 5]);
          }));
          got.meanwhilePartsInner = await inner;
          // The bytes let go and their memory taken by others while the call is sent.
          const size = 64 << 20, hold = [];
          got.whole = await call("e", message("sm3_encrypt", 29), ["\\u0001m#", new Uint8Array(size).fill(0x41), size]);
          got.replaced = await call("f", message("sm3_encrypt", 31), parts(new Uint8Array(size).fill(0x41), size, (p) => {
            p[1] = new Uint8Array(1);
            for (let i = 0; i < 600; i++) hold.push(new Uint8Array(4 << 20).fill(0x42));
          }));
          hold.length = 0;
          // The bytes shrunk, or taken away: the call is refused, or (JSC keeps
          // a buffer whose bytes it handed out) reads them as they were.
          const resizable = new Uint8Array(new ArrayBuffer(10, { maxByteLength: 10 }));
          resizable.set(bytes("0123456789"));
          got.shrunk = await call("g", message("base64_encode", 33), parts(resizable, 10, () => resizable.buffer.resize(2)));
          const moved = bytes("0123456789");
          got.detached = await call("h", message("base64_encode", 35), parts(moved, 10, () => moved.buffer.transfer()));
          // Nothing else comes: every call settled once.
          await call("last", '{"cmd":"get_about_version","callback":37,"error":38}');
          got.settles = Object.fromEntries(Object.entries(settles).map(([k, v]) => [k, v.length]));
          return got;
        })().then(done, (e) => done(String(e)));`);
        const NOT_PASSED = [null, "the call could not be passed to the window"];
        const { whole, ...rest } = r;
        assert.equal(whole[0], 29);
        assert.deepEqual(rest, {
          meanwhile: [21, '{"response_code":0,"response_msg":"aGVsbG8="}'],
          meanwhileInner: 23,
          meanwhileParts: [25, '{"response_code":0,"response_msg":"aGVsbG8="}'],
          meanwhilePartsInner: [27, '{"response_code":0,"response_msg":"d29ybGQ="}'],
          replaced: [31, whole[1]],
          shrunk: NOT_PASSED,
          detached: r.detached[0] === null ? NOT_PASSED : [35, '{"response_code":0,"response_msg":"MDEyMzQ1Njc4OQ=="}'],
          settles: { a: 1, b: 1, c: 1, d: 1, e: 1, f: 1, g: 1, h: 1, last: 1 },
        });
      });

    }
  });
}

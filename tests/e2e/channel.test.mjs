// Hostile messages on the page channel: posted straight to the message
// handlers or through the page's entry, each is refused or settles its call
// through the error function, and nothing a page leaves behind outlives it.
import assert from "node:assert/strict";
import { test } from "node:test";

import { programForTests } from "./page-lib.mjs";

const { s } = programForTests({ ready: null });

// Runs a case body with `H`, `P` (the two handlers), `pieced(message)`, `watch(ids...)` (records
// which page functions get what in `seen`), `outcome(promise)` and
// `settled()`: once the window's refusal script of a call posted after the
// case has run, so have the scripts of every message before it.
const run = (body) => s.call("POST", "/execute/async", {
  script: `const done = arguments[arguments.length - 1];
    const H = window.webkit.messageHandlers.brenvale, P = window.webkit.messageHandlers.brenvale_piece;
    const seen = [];
    const watch = (...ids) => ids.forEach((id) => {
      window["_" + id] = (v) => { delete window["_" + id]; seen.push([id, v]); };
    });
    const outcome = (p) => p.then((v) => ["ok", Array.isArray(v) ? v.map((x) => typeof x === "string" ? x.length : x) : v ?? null],
                                  (e) => ["refused", String(e && e.message || e)]);
    const settled = () => new Promise((resolve) => {
      const id = 700000 + 2 * Math.floor(Math.random() * 1e6);
      window["_" + (id + 1)] = () => { delete window["_" + (id + 1)]; resolve(); };
      window.__BRENVALE_IPC__({ cmd: "plugin:nothing|op", callback: id, error: id + 1 });
    });
    // Posts a call message in pieces straight to the piece handler; the last piece's answer.
    const pieced = (message) => {
      const text = JSON.stringify(message);
      for (let at = 0, kind = "<"; ; kind = "+", at += 1 << 20)
        if (at + (1 << 20) >= text.length) return P.postMessage("=" + text.slice(at));
        else P.postMessage(kind + text.slice(at, at + (1 << 20)));
    };
    const errors = [], original = console.error;
    console.error = (...a) => errors.push(a.join(" "));
    (async () => { ${body} })().finally(() => { console.error = original; }).then(done, (e) => done("failed: " + e));`,
  args: [],
}, 300000);

const INVALID_ID = "invalid reply id: expected a decimal number that a double holds exactly";
const UNKNOWN_KIND = "a piece message of an unknown kind";
const INEXACT = (key) => `JSON error: invalid value for field \`${key}\`: expected an unsigned integer that a double holds exactly`;
const NOT_KEPT = (id) => `the rest of reply ${id} is not kept: replies that the page does not fetch are dropped past 64 MiB`;

test("hostile messages are refused, or settle their call through the error function", async () => {
  await s.call("POST", "/timeouts", { script: 300000 });
  await s.waitFor(`return document.readyState === "complete"`);
  const cases = [
    {
      name: "a reply id is a whole decimal number that a double holds, or is refused",
      body: `
        // A long reply for id 0 whose rest no malformed id may take.
        const first = await outcome(H.postMessage(JSON.stringify({ cmd: "base64_encode", sourceString: "x".repeat(1 << 20), callback: 0, error: 1 })));
        const asked = [];
        for (const id of ["abc", "-5", "-0", "", "5x", "0x0", " 0", "+0", "99999999999999999999999", "18446744073709551616",
                         "9007199254740993"])
          asked.push(await outcome(P.postMessage("-" + id)));
        const rest = await outcome(P.postMessage("-0"));
        return { first, asked, rest, again: await outcome(P.postMessage("-0")) };`,
      want: {
        first: ["ok", [0, 1048576, true]],
        asked: Array(11).fill(["refused", INVALID_ID]),
        rest: ["ok", [4 * Math.ceil((1 << 20) / 3) + 37 - (1 << 20), false]],
        again: ["refused", NOT_KEPT(0)],
      },
    },
    {
      name: "a piece of an unknown kind is refused, and so is the message it broke",
      body: `
        watch(41, 42);
        const pieces = ['<{"cmd":"get_about_version",', '*"callback":41,', '="error":42}'].map((p) => outcome(P.postMessage(p)));
        const got = [];
        for (const p of pieces) got.push(await p);
        await settled();
        return { got, seen };`,
      want: { got: [["ok", null], ["refused", UNKNOWN_KIND], ["refused", UNKNOWN_KIND]], seen: [] },
    },
    {
      name: "an id that a double does not hold is refused through the error function when that one is usable",
      body: `
        watch(9007199254740992, 31, 32);
        const a = await outcome(H.postMessage('{"cmd":"get_about_version","callback":9007199254740993,"error":31}'));
        const b = await outcome(H.postMessage('{"cmd":"get_about_version","callback":32,"error":9007199254740993}'));
        await settled();
        return { a, b, seen, errors };`,
      want: {
        a: ["ok", null], b: ["ok", null], seen: [[31, INEXACT("callback")]],
        errors: [INEXACT("error")],
      },
    },
    {
      name: "a lone surrogate in a call settles it through the error function, in its turn",
      body: `
        const order = [];
        const call = (message, tag) => new Promise((resolve) => {
          const id = 100000 + 2 * Math.floor(Math.random() * 1e6);
          window["_" + id] = (v) => { order.push(tag); resolve(["resolve", v.length]); };
          window["_" + (id + 1)] = (v) => { order.push(tag); resolve(["reject", v]); };
          window.__BRENVALE_IPC__({ ...message, callback: id, error: id + 1 });
        });
        const results = await Promise.all([
          call({ cmd: "base64_encode", sourceString: "a".repeat(3 << 20) }, "long"),
          call({ cmd: "base64_encode", sourceString: "a\\ud800b" }, "value"),
          call({ cmd: "base64_encode", sourceString: "a", ["k\\udfff"]: 1 }, "key"),
          call({ cmd: "base64_encode", sourceString: "\\ud83d\\ude00" }, "pair"),
        ]);
        watch(23, 24);
        const direct = await outcome(H.postMessage('{"cmd":"base64_encode","sourceString":"a\\\\ud800b","callback":23,"error":24}'));
        await settled();
        return { order, results, direct, seen };`,
      want: {
        order: ["long", "value", "key", "pair"],
        results: [["resolve", 4194341], ["reject", "the call holds a lone surrogate, which UTF-8 cannot carry"],
          ["reject", "the call holds a lone surrogate, which UTF-8 cannot carry"], ["resolve", 45]],
        direct: ["ok", null],
        seen: [[24, "JSON error: unexpected end of hex escape at line 1 column 47"]],
      },
    },
    {
      name: "a call message past the limit is dropped as it comes and refused at its last piece",
      body: `
        const got = await outcome(pieced({ cmd: "base64_encode", sourceString: "m".repeat((64 << 20) + 1), callback: 300000, error: 300001 }));
        // The channel takes the next long call whole.
        const next = await outcome(pieced({ cmd: "base64_encode", sourceString: "n".repeat(3 << 20), callback: 300002, error: 300003 }));
        return [got, next];`,
      want: [["refused", "the call message is longer than 64 MiB"], ["ok", [300002, 1048576, true]]],
    },
    {
      name: "past the budget the reply asked for least recently goes: its next ask settles it through the error function",
      body: `
        // Four calls whose replies of 18 MiB come back before the page asks
        // for the rest of any of them.
        const ids = [500000, 500002, 500004, 500006];
        const firsts = [], rests = [];
        for (const id of ids)
          firsts.push(await outcome(pieced({ cmd: "url_encode", sourceString: " ".repeat(6 << 20), callback: id, error: id + 1 })));
        for (const id of ids) rests.push(await outcome(P.postMessage("-" + id)));
        return { firsts, rests };`,
      want: {
        firsts: [500000, 500002, 500004, 500006].map((id) => ["ok", [id, 1048576, true]]),
        rests: [["refused", NOT_KEPT(500000)], ...Array(3).fill(["ok", [1048576, true]])],
      },
    },
  ];
  for (const c of cases) assert.deepEqual(await run(c.body), c.want, c.name);
});

test("a reload drops what the page left unfinished, and the new page calls as before", async () => {
  const left = await run(`
    P.postMessage('<{"cmd":"base64_encode","callback":61,"error":62,"sourceString":"');
    for (let i = 0; i < 8; i++) P.postMessage("+" + "r".repeat(1 << 20));
    // A long reply left unfetched as well.
    return outcome(H.postMessage(JSON.stringify({ cmd: "base64_encode", sourceString: "q".repeat(1 << 20), callback: 63, error: 64 })));`);
  assert.deepEqual(left, ["ok", [63, 1048576, true]]);
  await s.eval(`window.__reloaded = false; location.reload(); return true`);
  await s.waitFor(`return document.readyState === "complete" && window.__reloaded === undefined`);
  const after = await run(`
    watch(65, 66);
    // The rest of the old page's reply is gone, and so are its pieces: the
    // new page's last piece makes a whole message of its own.
    const rest = await outcome(P.postMessage("-63"));
    const last = await outcome(P.postMessage('="}'));
    const whole = await outcome(P.postMessage('={"cmd":"base64_encode","sourceString":"ok","callback":65,"error":66}'));
    await settled();
    return { rest, last, whole, errors: errors.map((e) => e.slice(0, 12)) };`);
  assert.deepEqual(after, {
    rest: ["refused", NOT_KEPT(63)],
    last: ["ok", null],
    whole: ["ok", [65, 41]],
    errors: ["JSON error: "],
  });
});

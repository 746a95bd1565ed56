// Measures the desktop program as a user meets it: cold start to the first
// painted page, the page -> native -> page round trip of get_about_version
// (2000 calls in batches of 20, timed in the page), a call with a 10 MiB argument and
// a 10 MiB reply beside the engine's own cost of running a script that size,
// format_pretty_json of 256 KiB, 1 MiB and 10 MiB beside the engine doing that
// work in the page,
// and the resident memory of the program's processes. Prints the numbers;
// checks nothing.
// usage: tests/e2e/run BUILD_DIR bench/shell_measure.mjs
import { realpathSync } from "node:fs";

import { Session } from "../tests/e2e/webdriver.mjs";
import { checkRun } from "./arguments.mjs";
import { family, processes, roundTrip, startedAt } from "./program_processes.mjs";

checkRun(`usage: tests/e2e/run BUILD_DIR bench/shell_measure.mjs
The window alone: cold start, the page call round trip, large calls, memory.`);
const binary = realpathSync(process.env.BRENVALE_BINARY);
const before = new Set(processes().filter((p) => p.exe === binary).map((p) => p.pid));

const t0 = Date.now();
const s = await Session.start();
await s.waitFor(`return performance.getEntriesByName("first-contentful-paint").length > 0`, 20000);
const paint = await s.eval(`return performance.timeOrigin + performance.getEntriesByName("first-contentful-paint")[0].startTime`);

const times = await s.run(roundTrip);
times.sort((a, b) => a - b);

// to_cdb of ASCII answers with its argument: 10 MiB there and 10 MiB back. The
// floor is the engine running a script that holds the same text as a literal,
// as a reply script does.
const large = await s.run(`
  const text = "a".repeat(10 << 20);
  const call = () => new Promise((resolve) => {
    const id = 1 + Math.floor(Math.random() * 4e9);
    window["_" + id] = (v) => { delete window["_" + id]; resolve(v); };
    window.__BRENVALE_IPC__({ cmd: "to_cdb", sourceString: text, callback: id, error: id + 1 });
  });
  const median = (t) => t.sort((a, b) => a - b)[t.length >> 1];
  (async () => {
    const calls = [], scripts = [];
    const source = "return " + JSON.stringify(text) + ".length";
    for (let i = 0; i < 7; i++) {
      let a = performance.now();
      const reply = await call();
      calls.push(performance.now() - a);
      if (JSON.parse(reply).response_msg.length !== text.length) throw new Error("wrong reply");
      a = performance.now();
      new Function(source + " + " + i)();
      scripts.push(performance.now() - a);
    }
    return [median(calls), median(scripts), Math.min(...calls), Math.max(...calls), Math.min(...scripts),
      Math.max(...scripts)];
  })().then(done);
`);

// format_pretty_json of documents of 256 KiB, 1 MiB and 10 MiB (the records of
// bench/whole_calls: unsorted keys, CJK and escaped strings, integers,
// fractions, exponents) called as a page does and its reply parsed, beside the
// engine doing the same work in the page: JSON.parse, keys sorted,
// JSON.stringify(…, null, 2). The two take turns.
// A row of 10 MiB takes longer than the driver's usual limits on a loaded machine.
await s.call("POST", "/timeouts", { script: 300000 });
const prettyRow = (size) => s.call("POST", "/execute/async", { script: `
  const done = arguments[arguments.length - 1];
  const [size] = arguments;
  const cjk = ["数据", "格式化", "中文字符串", "東京", "한국어", "テスト"];
  const documentOf = (size) => {
    let seed = 2;
    const rand = (n) => { seed = (seed * 1103515245 + 12345) % 2147483648; return seed % n; };
    const parts = [];
    let bytes = 1;
    while (bytes < size) {
      const r = '{"zeta":' + rand(1e6) + ',"name":"' + cjk[rand(6)] + cjk[rand(6)] + '","price":' + rand(1000) +
        "." + String(rand(100)).padStart(2, "0") + ',"alpha":{"id":' + rand(2 ** 31) + rand(2 ** 31) + ',"tags":["' +
        cjk[rand(6)] + '","x\\\\n\\\\"q\\\\"",-' + rand(1000) + '],"ok":true,"none":null,"ratio":' + rand(1000) +
        'e-3},"list":[[' + rand(100) + "," + rand(100) + '],{"b":"' + cjk[rand(6)] + '","a":[]}],"desc":"' +
        "lorem ipsum ".repeat(rand(4)) + '"}';
      parts.push(r);
      bytes += new TextEncoder().encode(r).length + 1;
    }
    return ["[" + parts.join(",") + "]", bytes];
  };
  const sorted = (v) => {
    if (Array.isArray(v)) return v.map(sorted);
    if (v === null || typeof v !== "object") return v;
    const out = {};
    for (const k of Object.keys(v).sort()) out[k] = sorted(v[k]);
    return out;
  };
  const call = (text) => new Promise((resolve, reject) => {
    const id = 1 + Math.floor(Math.random() * 4e9);
    window["_" + id] = (v) => { delete window["_" + id]; resolve(v); };
    window["_" + (id + 1)] = (e) => { delete window["_" + (id + 1)]; reject(new Error(e)); };
    window.__BRENVALE_IPC__({ cmd: "format_pretty_json", sourceString: text, callback: id, error: id + 1 });
  });
  const median = (t) => t.sort((a, b) => a - b)[t.length >> 1];
  (async () => {
    const [text, bytes] = documentOf(size);
    const calls = [], engine = [];
    let chars = 0;
    for (let i = 0; i < 7; i++) {
      let a = performance.now();
      const reply = JSON.parse(await call(text));
      calls.push(performance.now() - a);
      if (reply.response_code !== 0) throw new Error(reply.response_msg);
      a = performance.now();
      chars = JSON.stringify(sorted(JSON.parse(text)), null, 2).length;
      engine.push(performance.now() - a);
    }
    return [median(calls), median(engine), Math.min(...calls), Math.max(...calls), Math.min(...engine),
      Math.max(...engine), bytes, chars];
  })().then(done, (e) => done(String(e)));
`, args: [size] }, 300000);
const pretty = [];
for (const size of [256 << 10, 1 << 20, 10 << 20]) pretty.push(await prettyRow(size));

for (const row of pretty) if (typeof row === "string") throw new Error(row);
await new Promise((r) => setTimeout(r, 1000));
const procs = family(binary, before);
const rssMiB = procs.reduce((n, p) => n + p.rss, 0) / 1024;
const started = startedAt(procs[0]);
console.log(`cold start to first paint: ${((paint - started) / 1000).toFixed(3)} s from the process start ` +
  `(${((paint - t0) / 1000).toFixed(3)} s from the driver's launch request)`);
console.log(`round trip get_about_version: median ${(times[50] * 1000).toFixed(0)} us, p90 ${(times[90] * 1000).toFixed(0)} us ` +
  `(2000 calls in batches of 20)`);
console.log(`call with a 10 MiB argument and a 10 MiB reply, page to page: median ${large[0].toFixed(0)} ms ` +
  `(${large[2].toFixed(0)}–${large[3].toFixed(0)}); the engine running a 10 MiB script: ${large[1].toFixed(0)} ms ` +
  `(${large[4].toFixed(0)}–${large[5].toFixed(0)}); ratio ${(large[0] / large[1]).toFixed(2)} (7 of each)`);
for (const row of pretty) {
  const size = row[6] < (1 << 20) ? `${(row[6] / 1024).toFixed(0)} KiB` : `${(row[6] / 1048576).toFixed(1)} MiB`;
  console.log(`format_pretty_json of ${size} from the page, reply parsed: median ` +
    `${row[0].toFixed(1)} ms (${row[2].toFixed(1)}–${row[3].toFixed(1)}); the engine in the page ` +
    `(JSON.parse, keys sorted, JSON.stringify(…, null, 2)): ${row[1].toFixed(1)} ms ` +
    `(${row[4].toFixed(1)}–${row[5].toFixed(1)}); ratio ${(row[0] / row[1]).toFixed(2)} (7 of each, in turn)`);
}
console.log(`resident memory: ${rssMiB.toFixed(0)} MiB in ${procs.length} processes ` +
  `(${procs.map((p) => `${p.exe.split("/").pop()} ${(p.rss / 1024).toFixed(0)}`).join(", ")})`);
await s.end();

// Measures the desktop program as a user meets it: cold start to the first
// painted page, the page -> native -> page round trip of get_about_version
// (median of 1000 calls, timed in the page), a call with a 10 MiB argument and
// a 10 MiB reply beside the engine's own cost of running a script that size,
// and the resident memory of the program's processes. Prints the numbers;
// checks nothing.
// usage: tests/e2e/run BUILD_DIR bench/shell_measure.mjs
import { realpathSync } from "node:fs";

import { Session } from "../tests/e2e/webdriver.mjs";
import { family, processes, roundTrip, startedAt } from "./program_processes.mjs";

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
    return [median(calls), median(scripts)];
  })().then(done);
`);

await new Promise((r) => setTimeout(r, 1000));
const procs = family(binary, before);
const rssMiB = procs.reduce((n, p) => n + p.rss, 0) / 1024;
const started = startedAt(procs[0]);
console.log(`cold start to first paint: ${((paint - started) / 1000).toFixed(3)} s from the process start ` +
  `(${((paint - t0) / 1000).toFixed(3)} s from the driver's launch request)`);
console.log(`round trip get_about_version: median ${(times[50] * 1000).toFixed(0)} us, p90 ${(times[90] * 1000).toFixed(0)} us ` +
  `(2000 calls in batches of 20)`);
console.log(`call with a 10 MiB argument and a 10 MiB reply, page to page: median ${large[0].toFixed(0)} ms; ` +
  `the engine running a 10 MiB script: ${large[1].toFixed(0)} ms (7 of each)`);
console.log(`resident memory: ${rssMiB.toFixed(0)} MiB in ${procs.length} processes ` +
  `(${procs.map((p) => `${p.exe.split("/").pop()} ${(p.rss / 1024).toFixed(0)}`).join(", ")})`);
await s.end();

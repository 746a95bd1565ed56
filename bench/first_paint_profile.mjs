// Where the web process's main thread spends the time from navigation start to
// the first contentful paint, by library, for the program and its floor
// (bench/floor/minimal_webview.c): a system-wide `perf record` on the real
// clock around each start, then the samples of the new web process's main
// thread that fall between the page's navigation start and its first paint,
// split at DOMContentLoaded. The kernel's share on these virtual machines is
// mostly page faults. Prints per start and medians; checks nothing.
// usage: tests/e2e/run BUILD_DIR bench/first_paint_profile.mjs   (as root, with perf)
import { spawn, spawnSync } from "node:child_process";
import { mkdtempSync, realpathSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";

import { Session } from "../tests/e2e/webdriver.mjs";
import { checkRun, count } from "./arguments.mjs";
import { median } from "./median.mjs";
import { family, processes } from "./program_processes.mjs";

const usage = `usage: tests/e2e/run BUILD_DIR bench/first_paint_profile.mjs
The web process's main thread from navigation start to first paint, by library,
for the program and its floor in turn (needs perf, Debian's linux-perf, and root).
  STARTS=N  starts of each (5)
  FREQ=N    samples per second (2000)`;
checkRun(usage);
const starts = count(usage, "STARTS", 5, 1);
const freq = count(usage, "FREQ", 2000, 100);
if (spawnSync("perf", ["--version"]).status !== 0) {
  console.error("first_paint_profile.mjs: perf is not installed (Debian: linux-perf)");
  process.exit(2);
}
const program = realpathSync(process.env.BRENVALE_BINARY);
const floor = realpathSync(path.join(path.dirname(program), "bench_minimal_webview"));
const work = mkdtempSync(path.join(tmpdir(), "first-paint-profile."));

function libraryOf(dso) {
  const name = dso.split("/").pop();
  if (name === "[kernel.kallsyms]") return "kernel";
  if (/^perf-\d+\.map$|^\[JIT\]/.test(name)) return "JIT code";
  return name.replace(/\.so[.\d]*$/, "");
}

async function profile(binary, n) {
  const data = path.join(work, `${n}.data`);
  const perf = spawn("perf", ["record", "-a", "-k", "CLOCK_REALTIME", "-F", String(freq), "-o", data, "-q"],
    { stdio: "ignore" });
  const stopped = new Promise((resolve) => perf.on("exit", resolve));
  await new Promise((r) => setTimeout(r, 700));
  if (perf.exitCode !== null) throw new Error("perf record ended at once: run it as root");
  const before = new Set(processes().filter((p) => p.exe === binary).map((p) => p.pid));
  const s = await Session.start(binary);
  let page, web;
  try {
    await s.waitFor(`return performance.getEntriesByName("first-contentful-paint").length > 0`, 20000);
    page = await s.eval(`return [performance.timeOrigin,
      performance.getEntriesByName("first-contentful-paint")[0].startTime,
      performance.timing.domContentLoadedEventStart - performance.timing.navigationStart]`);
    web = family(binary, before).filter((p) => p.exe.endsWith("/WebKitWebProcess")).map((p) => p.pid);
  } finally {
    perf.kill("SIGINT");
    await stopped;
    await s.end();
  }
  const [origin, paint, loaded] = page;
  const out = spawnSync("perf", ["script", "-i", data, "-F", "pid,tid,time,ip,dso", "--ns"],
    { encoding: "utf8", maxBuffer: 1 << 30 });
  rmSync(data, { force: true });
  const parts = [new Map(), new Map()];
  for (const line of out.stdout.split("\n")) {
    const m = /^\s*(\d+)\/(\d+)\s+([\d.]+):\s+\S+\s+\((.*)\)\s*$/.exec(line);
    if (!m || m[1] !== m[2] || !web.includes(+m[1])) continue;
    const at = +m[3] * 1000 - origin;
    if (at < 0 || at > paint) continue;
    const part = parts[at < loaded ? 0 : 1];
    const lib = libraryOf(m[4]);
    part.set(lib, (part.get(lib) || 0) + 1000 / freq);
  }
  return { paint, loaded, parts };
}

const sum = (m) => [...m.values()].reduce((a, b) => a + b, 0);
const runs = { brenvale: [], floor: [] };
try {
  for (let i = 0; i < starts; i++) {
    for (const [name, binary] of [["brenvale", program], ["floor", floor]]) {
      const r = await profile(binary, `${name}-${i}`);
      runs[name].push(r);
      const shown = (m) => [...m].sort((a, b) => b[1] - a[1]).slice(0, 6)
        .map(([k, v]) => `${k} ${v.toFixed(0)}`).join(", ");
      console.log(`${name} start ${i + 1}: first paint ${r.paint.toFixed(0)} ms, DOMContentLoaded ` +
        `${r.loaded.toFixed(0)} ms; main thread sampled ${sum(r.parts[0]).toFixed(0)} + ` +
        `${sum(r.parts[1]).toFixed(0)} ms\n  to DOMContentLoaded: ${shown(r.parts[0])}\n  after it: ${shown(r.parts[1])}`);
    }
  }
} finally {
  rmSync(work, { recursive: true, force: true });
}

console.log(`\nmedians of ${starts} starts, ms from navigation start (main thread of the web process)`);
for (const [name, list] of Object.entries(runs)) {
  const libs = new Map();
  for (const r of list) for (const part of r.parts) for (const k of part.keys()) libs.set(k, 0);
  for (const k of libs.keys())
    libs.set(k, median(list.map((r) => (r.parts[0].get(k) || 0) + (r.parts[1].get(k) || 0))));
  const top = [...libs].sort((a, b) => b[1] - a[1]).slice(0, 8).map(([k, v]) => `${k} ${v.toFixed(0)}`).join(", ");
  console.log(`${name.padEnd(9)} first paint ${median(list.map((r) => r.paint)).toFixed(0)}, DOMContentLoaded ` +
    `${median(list.map((r) => r.loaded)).toFixed(0)}, sampled ${median(list.map((r) => sum(r.parts[0]) + sum(r.parts[1]))).toFixed(0)}: ${top}`);
}

// Start-up of the desktop program against its floor: the smallest GTK program
// with one WebKitGTK view of the same size (bench/floor/minimal_webview.c).
// The two start in turn, PAIRS times, each launched by the same WebKitWebDriver
// and measured the same way: from the process start (/proc) to the page's
// navigation start (performance.timeOrigin) and to its first contentful paint,
// and the resident memory of the program and every process under it a second
// after the paint. Then the page -> native -> page round trip, timed in the
// page: get_about_version in the program, against the floor answering the same
// message with an empty string. Prints medians and ratios; checks nothing.
// usage: tests/e2e/run BUILD_DIR bench/first_paint.mjs   (PAIRS=5 by default)
import { realpathSync } from "node:fs";
import path from "node:path";

import { Session } from "../tests/e2e/webdriver.mjs";
import { checkRun, count } from "./arguments.mjs";
import { median } from "./median.mjs";
import { family, processes, roundTrip, startedAt } from "./program_processes.mjs";

const usage = `usage: tests/e2e/run BUILD_DIR bench/first_paint.mjs
Start-up of the program beside the smallest GTK program with one web view, in turn.
  PAIRS=N  the pairs of starts (5)`;
checkRun(usage);
const pairs = count(usage, "PAIRS", 5, 1);
const program = realpathSync(process.env.BRENVALE_BINARY);
const floor = realpathSync(path.join(path.dirname(program), "bench_minimal_webview"));

async function measure(binary) {
  const before = new Set(processes().filter((p) => p.exe === binary).map((p) => p.pid));
  const s = await Session.start(binary);
  try {
    await s.waitFor(`return performance.getEntriesByName("first-contentful-paint").length > 0`, 20000);
    const [origin, paint] = await s.eval(
      `return [performance.timeOrigin, performance.timeOrigin + performance.getEntriesByName("first-contentful-paint")[0].startTime]`);
    await new Promise((r) => setTimeout(r, 1000));
    const procs = family(binary, before);
    const started = startedAt(procs[0]);
    const r = {
      nav: (origin - started) / 1000,
      paint: (paint - started) / 1000,
      inPage: (paint - origin) / 1000,
      rss: procs.reduce((n, p) => n + p.rss, 0) / 1024,
      procs: procs.map((p) => `${p.exe.split("/").pop() || p.pid} ${(p.rss / 1024).toFixed(0)}`).join(", "),
    };
    r.trip = median(await s.run(roundTrip)) * 1000;
    return r;
  } finally {
    await s.end();
  }
}

const runs = { brenvale: [], floor: [] };
for (let i = 0; i < pairs; i++) {
  runs.brenvale.push(await measure(program));
  runs.floor.push(await measure(floor));
  const b = runs.brenvale.at(-1), f = runs.floor.at(-1);
  console.log(`pair ${i + 1}: first paint ${b.paint.toFixed(3)} s / ${f.paint.toFixed(3)} s, ` +
    `navigation start ${b.nav.toFixed(3)} s / ${f.nav.toFixed(3)} s, ` +
    `memory ${b.rss.toFixed(0)} MiB / ${f.rss.toFixed(0)} MiB (brenvale / floor)`);
}
console.log(`processes, last pair: brenvale: ${runs.brenvale.at(-1).procs}; floor: ${runs.floor.at(-1).procs}`);

const row = (label, key, unit, digits) => {
  const b = median(runs.brenvale.map((r) => r[key])), f = median(runs.floor.map((r) => r[key]));
  console.log(`${label.padEnd(34)} ${b.toFixed(digits).padStart(8)} ${unit}  ${f.toFixed(digits).padStart(8)} ${unit}  ` +
    `ratio ${(b / f).toFixed(2)}`);
};
console.log(`\nmedians of ${pairs} pairs             brenvale       minimal web view`);
row("process start to navigation start", "nav", "s  ", 3);
row("process start to first paint", "paint", "s  ", 3);
row("navigation start to first paint", "inPage", "s  ", 3);
row("resident memory", "rss", "MiB", 0);
row("round trip of a page call (median)", "trip", "us ", 0);
console.log("(the round trip: per start the median of 100 batches of 20 calls)");

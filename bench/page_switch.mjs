// Switching tool pages in the real window: from a click on a sidebar entry to
// that page's controls in the page area, on the first click of each page after
// a start and again once every page has been shown. The times are taken in the
// page (performance.now() at a click dispatched by script, a MutationObserver
// on the page area, then the next animation frame), so the driver's own latency
// does not count. Each run starts the program afresh and waits SETTLE_MS after
// its first paint before the first click. PROGRAMS (paths joined by ":") sets
// builds to compare, started in turn in every run. Prints medians and ranges
// over RUNS starts; checks nothing.
// usage: tests/e2e/run BUILD_DIR bench/page_switch.mjs   (RUNS=3, SETTLE_MS=1000 by default)
import { loadavg } from "node:os";

import { Session } from "../tests/e2e/webdriver.mjs";
import { checkRun, count, programs as programList } from "./arguments.mjs";
import { median } from "./median.mjs";

const usage = `usage: tests/e2e/run BUILD_DIR bench/page_switch.mjs
From a click on a sidebar entry to that page's controls, first click and again.
  RUNS=N          the starts of the program (3)
  SETTLE_MS=N     the wait after the first paint before the first click (1000)
  PROGRAMS=A:B    builds to compare, started in turn (BUILD_DIR/brenvale)`;
checkRun(usage);
const runs = count(usage, "RUNS", 3, 1);
const settleMs = count(usage, "SETTLE_MS", 1000, 0);
const programs = programList(usage, "PROGRAMS", process.env.BRENVALE_BINARY);

// The code editors each page shows at first, by source index: they are made
// after the rest of the page is in.
const EDITORS = [0, 1, 0, 0, 0, 0, 0, 2, 0];

// Clicks the sidebar button at `position` and gives [ms to the controls in
// the DOM, ms to the next frame after that], or a text when the page did not
// come. On a fresh home the sidebar keeps the built-in order, so a button's
// position is its page's source index.
const switchScript = `
  const [position, editors] = arguments;
  const main = document.querySelector("main");
  const shown = () => {
    const slot = main.querySelector("[data-tool-slot='" + position + "']");
    return !!slot?.querySelector("button, input, textarea, select, [role=tab]") &&
      slot.querySelectorAll(".cm-editor").length >= editors;
  };
  let dom;
  const settle = () => {
    dom = performance.now() - t0;
    observer.disconnect();
    clearTimeout(timer);
    requestAnimationFrame(() => done([dom, performance.now() - t0]));
  };
  const observer = new MutationObserver(() => { if (dom === undefined && shown()) settle(); });
  const timer = setTimeout(() => { observer.disconnect(); done("no page after 5 s"); }, 5000);
  observer.observe(main, { childList: true, subtree: true });
  const t0 = performance.now();
  document.querySelectorAll("nav button")[position].click();
  if (dom === undefined && shown()) settle();
`;

async function oneRun(program) {
  const s = await Session.start(program);
  try {
    await s.waitFor(`return performance.getEntriesByName("first-contentful-paint").length > 0`, 20000);
    await s.waitFor(`return document.readyState === "complete" && document.querySelectorAll("nav button").length > 0`, 20000);
    await new Promise((r) => setTimeout(r, settleMs));
    const labels = await s.eval(`return [...document.querySelectorAll("nav button")].map((b) => b.textContent)`);
    const start = await s.eval(`return [...document.querySelectorAll("nav button")].findIndex((b) => b.getAttribute("aria-current") === "page")`);
    const click = async (i) => {
      const r = await s.run(switchScript, i, EDITORS[i]);
      if (!Array.isArray(r)) throw new Error(`${labels[i]}: ${r}`);
      // Let the page finish its own start (effects, editors) before the next click.
      await new Promise((res) => setTimeout(res, 300));
      return r;
    };
    const first = new Map(), again = new Map();
    const others = labels.map((_, i) => i).filter((i) => i !== start);
    for (const i of others) first.set(labels[i], await click(i));
    // The start page comes with the frame: it has only an "again".
    for (const i of [start, ...others]) again.set(labels[i], await click(i));
    return { labels, first, again };
  } finally {
    await s.end();
  }
}

const fmt = (values) =>
  `${median(values).toFixed(0).padStart(4)} (${Math.min(...values).toFixed(0)}–${Math.max(...values).toFixed(0)})`;

const load = () => loadavg().map((l) => l.toFixed(2)).join(" ");
const loadBefore = load();
const results = new Map(programs.map((p) => [p, []]));
for (let i = 0; i < runs; i++) {
  for (const program of programs) {
    const r = await oneRun(program);
    results.get(program).push(r);
    const firsts = [...r.first.values()].map((t) => t[1]);
    const agains = [...r.again.values()].map((t) => t[1]);
    console.log(`run ${i + 1}${programs.length > 1 ? ` ${program}` : ""}: first click ${fmt(firsts)} ms, ` +
      `again ${fmt(agains)} ms (to the next frame; median (range) over the pages)`);
  }
}

for (const [program, all] of results) {
  const labels = all[0].labels;
  console.log(`\n${programs.length > 1 ? program + ": " : ""}ms from the click, median (range) of ${runs} runs; ` +
    `"dom": the controls in the page area, "frame": the next frame`);
  console.log(`${"page".padEnd(22)} ${"first: dom".padStart(16)} ${"frame".padStart(16)} ${"again: dom".padStart(16)} ${"frame".padStart(16)}`);
  for (const label of labels) {
    const col = (kind, k) => {
      const v = all.map((r) => r[kind].get(label)).filter(Boolean).map((t) => t[k]);
      return (v.length ? fmt(v) : "—").padStart(16);
    };
    console.log(`${JSON.stringify(label).padEnd(22)} ${col("first", 0)} ${col("first", 1)} ${col("again", 0)} ${col("again", 1)}`);
  }
  const pooled = (kind) => all.flatMap((r) => [...r[kind].values()].map((t) => t[1]));
  console.log(`every page, to the next frame: first click ${fmt(pooled("first"))} ms; again ${fmt(pooled("again"))} ms ` +
    `(median (range) of ${pooled("first").length} and ${pooled("again").length} switches)`);
}
console.log(`\nload average (1, 5, 15 min): ${loadBefore} at the start, ${load()} at the end`);

// The window's web content process ends (the kernel's OOM killer, a crash):
// the pages load again in a new one, and a process that keeps dying at once
// is given up on instead of being started over and over. The program runs
// without the driver, which ends its session when the page's process dies.
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { readdirSync, readFileSync } from "node:fs";
import path from "node:path";
import { after, test } from "node:test";

import { freshHome } from "./page-lib.mjs";
import { startProgram, waitUntil } from "./x11.mjs";

const { launcher: _, ...home } = freshHome("web-process");
const database = path.join(home.HOME, ".brenvale.db");
const sql = (statement) => execFileSync("sqlite3", [database, statement], { encoding: "utf8", stdio: "pipe" }).trim();
// The sidebar's rows, which the page's first call writes into an empty table.
const menuRows = () => {
  try {
    return Number(sql("select count(*) from menu_config"));
  } catch {
    return 0;  // no table yet
  }
};

const started = [];
after(() => {
  for (const p of started) if (!p.exit) p.child.kill("SIGKILL");
});

async function launch() {
  for (const p of started) if (!p.exit) p.child.kill();
  await Promise.all(started.map((p) => p.exited));
  try {
    sql("delete from menu_config");
  } catch {
    // no database yet
  }
  const program = startProgram(home);
  started.push(program);
  return program;
}

// The live web content processes whose parent is the program.
function webProcesses(program) {
  const found = [];
  for (const name of readdirSync("/proc")) {
    if (!/^\d+$/.test(name)) continue;
    try {
      if (!readFileSync(`/proc/${name}/cmdline`, "utf8").split("\0")[0].endsWith("WebKitWebProcess")) continue;
      const stat = readFileSync(`/proc/${name}/stat`, "utf8");
      const [state, parent] = stat.slice(stat.lastIndexOf(")") + 2).split(" ");
      if (+parent === program.child.pid && state !== "Z") found.push(+name);
    } catch {
      // It ended while it was read.
    }
  }
  return found;
}

// Kills the program's one web process that is not among `killed` once its
// page has made its first call (killed earlier, before it has told WebKit its
// pid, it takes the whole program down inside WebKit).
async function killLoaded(program, killed) {
  const pid = await waitUntil(() => {
    const now = webProcesses(program).filter((p) => !killed.has(p));
    return now.length === 1 && now[0];
  }, "a new web content process", 20000);
  await waitUntil(() => menuRows() > 0, "the page's first call", 30000);
  sql("delete from menu_config");
  killed.add(pid);
  process.kill(pid, "SIGKILL");
}

const RELOAD = /\[WARN\]\[bren_vale\] the web content process crashed: loading the pages again\n/g;
const GIVE_UP = /\[ERROR\]\[bren_vale\] the web content process ended 4 times within 60 s: the pages are not loaded again\n/g;
const count = (re, text) => [...text.matchAll(re)].length;

test("a killed web content process is replaced: the pages load again and their calls reach the program", async () => {
  const program = await launch();
  await killLoaded(program, new Set());
  await waitUntil(() => count(RELOAD, program.out) === 1, "the reload line", 20000);
  await waitUntil(() => menuRows() > 0, "the reloaded page's first call", 30000);
  assert.equal(program.exit, null);
  assert.equal(webProcesses(program).length, 1);
});

test("a web content process that dies again at once is given up on, and the program stays", async () => {
  const program = await launch();
  const killed = new Set();
  for (let i = 0; i < 4; ++i) await killLoaded(program, killed);
  await waitUntil(() => count(GIVE_UP, program.out) === 1, "the give-up line", 20000);
  assert.deepEqual(webProcesses(program), []);
  assert.equal(program.exit, null, "the program keeps running");
  assert.equal(count(RELOAD, program.out), 3);
});

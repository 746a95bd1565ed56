// Large calls of the tray menu, as any program on the session bus may make
// them, against the real window on a private bus: per shape the call's round
// trip, how long a property read sent right after it waits (the window's
// thread answers both), the window's thread's CPU time, the reply's size and the program's resident memory
// after the call. PROGRAMS (paths joined by ":") sets builds to compare,
// started afresh for every run; CASES picks rows by name. Prints medians and
// ranges over RUNS; checks nothing.
// usage: tests/e2e/run BUILD_DIR bench/tray_menu.mjs   (RUNS=3 by default)
import { execFile as execFileCb, spawn } from "node:child_process";
import { readFileSync } from "node:fs";
import { loadavg } from "node:os";
import path from "node:path";
import { promisify } from "node:util";

import { mainWindow, startProgram, waitUntil } from "../tests/e2e/x11.mjs";

const execFile = promisify(execFileCb);
const runs = +(process.env.RUNS || 3);
const programs = (process.env.PROGRAMS || process.env.BRENVALE_BINARY).split(":");
const client = path.join(process.env.BRENVALE_BUILD_DIR, "bench", "bench_tray_menu_client");

// [row, shape, n]: 1 MB is about 262k ids, 100k names or 35k events.
const CASES = [
  ["group 5k ids x 5k names", "group-ids-names", 5000],
  ["group 10k ids x 10k names", "group-ids-names", 10000],
  ["group 60k ids x 60k names (1 MB)", "group-ids-names", 60000],
  ["group 100k ids", "group-ids", 100000],
  ["group 262k ids (1 MB)", "group-ids", 262000],
  ["group 1M ids (4 MB)", "group-ids", 1000000],
  ["layout 100k names (1 MB)", "layout-names", 100000],
  ["events 35k (1 MB)", "events", 35000],
  ["about-group 262k ids (1 MB)", "about-group", 262000],
].filter(([row]) => !process.env.CASES || process.env.CASES.split(",").some((c) => row.startsWith(c)));

const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const rssMiB = (pid) => +readFileSync(`/proc/${pid}/status`, "utf8").match(/VmRSS:\s+(\d+)/)[1] / 1024;
// CPU time in ms (user and system, in clock ticks of 10 ms) of the window's
// thread, whose id is the process's.
const mainCpuMs = (pid) => {
  const stat = readFileSync(`/proc/${pid}/task/${pid}/stat`, "utf8");
  const fields = stat.slice(stat.lastIndexOf(")") + 2).split(" ");
  return (+fields[11] + +fields[12]) * 10;
};

const bus = spawn("dbus-daemon", ["--session", "--nofork", "--print-address=1"], { stdio: ["ignore", "pipe", "ignore"] });
let address = "";
bus.stdout.on("data", (d) => { address += d; });
await waitUntil(() => address.includes("\n"), "the session bus");
address = address.trim();

const results = new Map();
for (let run = 0; run < runs; ++run) {
  for (const program of programs) {
    for (const [row, shape, n] of CASES) {
      process.env.BRENVALE_BINARY = program;
      const p = startProgram({ DBUS_SESSION_BUS_ADDRESS: address });
      const name = `org.kde.StatusNotifierItem-${p.child.pid}-1`;
      await waitUntil(mainWindow, "the main window", 30000);
      await waitUntil(() => execFile("gdbus", ["call", "--address", address, "--dest", name, "--object-path",
                                               "/MenuBar", "--method", "org.freedesktop.DBus.Peer.Ping"])
        .then(() => true, () => false), "the item's bus name", 30000);
      // The page's start-up runs on the same thread: wait until it rests.
      for (let last = -1, now = mainCpuMs(p.child.pid); now !== last; last = now, now = mainCpuMs(p.child.pid)) {
        await new Promise((r) => setTimeout(r, 500));
      }
      const before = rssMiB(p.child.pid);
      const cpuBefore = mainCpuMs(p.child.pid);
      const { stdout } = await execFile(client, [address, name, shape, String(n)], { timeout: 600000 });
      const [call, probe, bytes] = stdout.trim().split(" ").map(Number);
      const after = rssMiB(p.child.pid);
      const cpu = mainCpuMs(p.child.pid) - cpuBefore;
      p.child.kill();
      await p.exited;
      const key = `${row}\t${program}`;
      if (!results.has(key)) results.set(key, []);
      results.get(key).push({ call, probe, cpu, bytes, grew: after - before });
    }
  }
}
bus.kill();

console.log(`load average at the end: ${loadavg().map((l) => l.toFixed(1)).join(" ")}`);
console.log("row\tprogram\tcall ms (range)\tprobe ms (range)\twindow thread CPU ms (range)\treply bytes\tRSS growth MiB");
for (const [key, rs] of results) {
  const f = (k) => `${median(rs.map((r) => r[k])).toFixed(1)} (${Math.min(...rs.map((r) => r[k])).toFixed(1)}–` +
    `${Math.max(...rs.map((r) => r[k])).toFixed(1)})`;
  console.log(`${key}\t${f("call")}\t${f("probe")}\t${f("cpu")}\t${median(rs.map((r) => r.bytes))}\t${f("grew")}`);
}

// What the desktop benchmarks read off the machine and the page: the processes
// of the program that this run's driver launched, their start times, and the
// page -> native -> page round trip script.
import { readdirSync, readFileSync, realpathSync } from "node:fs";

export function processes() {
  const out = [];
  for (const name of readdirSync("/proc")) {
    if (!/^\d+$/.test(name)) continue;
    try {
      const stat = readFileSync(`/proc/${name}/stat`, "utf8");
      const fields = stat.slice(stat.lastIndexOf(")") + 2).split(" ");
      const rss = +(readFileSync(`/proc/${name}/status`, "utf8").match(/VmRSS:\s+(\d+)/) || [0, 0])[1];
      let exe = "";
      try { exe = realpathSync(`/proc/${name}/exe`); } catch {}
      out.push({ pid: +name, ppid: +fields[1], start: +fields[19], rss, exe });
    } catch {}
  }
  return out;
}

// The copy of `binary` that the driver of this run launched (another run on
// the machine may start the same binary), and every process under it: the
// web and network processes, and the sandbox's helpers when there are any.
export function family(binary, before) {
  const all = processes();
  const byPid = new Map(all.map((p) => [p.pid, p]));
  const under = (p, root) => {
    for (let q = p; q; q = byPid.get(q.ppid)) if (q.pid === root) return true;
    return false;
  };
  const ours = all
    .filter((p) => p.exe === binary && !before.has(p.pid) && under(p, process.ppid))
    .sort((a, b) => a.start - b.start || a.pid - b.pid);
  if (ours.length === 0) throw new Error(`found no ${binary} launched by this run`);
  const main = ours[0];
  return [main, ...all.filter((p) => p !== main && under(p, main.pid))];
}

// Wall-clock time of a process start: its start ticks (100 per second) against the uptime.
export function startedAt(p) {
  const uptime = +readFileSync("/proc/uptime", "utf8").split(" ")[0];
  return Date.now() - (uptime - p.start / 100) * 1000;
}

// Resolves with the per-call times of 100 batches of 20 get_about_version calls.
export const roundTrip = `
  const call = () => new Promise((resolve) => {
    const id = 1 + Math.floor(Math.random() * 4e9);
    window["_" + id] = (v) => { delete window["_" + id]; resolve(v); };
    window.__BRENVALE_IPC__({ cmd: "get_about_version", callback: id, error: id + 1 });
  });
  (async () => {
    for (let i = 0; i < 50; i++) await call();
    // The page's clock is coarse: time batches of 20 calls.
    const t = [];
    for (let b = 0; b < 100; b++) {
      const a = performance.now();
      for (let i = 0; i < 20; i++) await call();
      t.push((performance.now() - a) / 20);
    }
    done(t);
  })();
`;

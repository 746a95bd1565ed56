// Helpers for driving the program through the X display: the tools xdotool,
// xwininfo and trayer, and the close_window helper built by tests/e2e/run.
import { execFile as execFileCb, spawn } from "node:child_process";
import { closeSync, openSync, readdirSync, readFileSync, readSync } from "node:fs";
import path from "node:path";
import { promisify } from "node:util";

const execFile = promisify(execFileCb);

export const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

export async function x(cmd, ...args) {
  const { stdout } = await execFile(cmd, args.map(String));
  return stdout;
}

// Top-level and nested windows with their class and geometry.
export async function windows() {
  let tree;
  // Windows come and go while the tree is read: try again.
  for (let i = 0; ; ++i) {
    try {
      tree = await x("xwininfo", "-root", "-tree");
      break;
    } catch (e) {
      if (i === 10) throw e;
      await sleep(50);
    }
  }
  const out = [];
  for (const line of tree.split("\n")) {
    const m = line.match(/^(\s*)(0x[0-9a-f]+) "([^"]*)": \(("[^"]*")?\s*("[^"]*")?\)\s+(\d+)x(\d+)\+(-?\d+)\+(-?\d+)\s+\+(-?\d+)\+(-?\d+)/);
    if (!m) continue;
    out.push({
      depth: m[1].length, id: m[2], name: m[3], instance: (m[4] || "").replaceAll('"', ""),
      width: +m[6], height: +m[7], x: +m[10], y: +m[11],
    });
  }
  return out;
}

export async function mapState(id) {
  const info = await x("xwininfo", "-id", id).catch(() => "Map State: Gone");
  return info.match(/Map State: (\w+)/)[1];
}

export async function waitUntil(check, what, timeoutMs = 10000) {
  const end = Date.now() + timeoutMs;
  for (;;) {
    const v = await check();
    if (v) return v;
    if (Date.now() > end) throw new Error(`timed out waiting for ${what}`);
    await sleep(50);
  }
}

export function closeWindow(id) {
  return x(path.join(process.env.BRENVALE_E2E_WORK, "close_window"), id);
}

// The first syscall field of a thread, or null once it has gone.
function syscallOf(pid, tid) {
  try {
    return readFileSync(`/proc/${pid}/task/${tid}/syscall`, "utf8").trim().split(" ");
  } catch {
    return null;
  }
}

// How often the main thread has blocked (its voluntary context switches).
function blockedTimes(pid) {
  try {
    return Number(/voluntary_ctxt_switches:\s*(\d+)/.exec(readFileSync(`/proc/${pid}/task/${pid}/status`, "utf8"))[1]);
  } catch {
    return 0;
  }
}

// The program's threads asleep in clock_nanosleep for exactly half a second.
function halfSecondSleepers(pid) {
  let tasks;
  try {
    tasks = readdirSync(`/proc/${pid}/task`);
  } catch {
    return [];
  }
  const found = [];
  for (const tid of tasks) {
    const call = syscallOf(pid, tid);
    if (!call || call[0] !== "230" || call[2] !== "0x0") continue;  // relative sleeps only
    const request = Buffer.alloc(16);
    let fd;
    try {
      fd = openSync(`/proc/${pid}/mem`, "r");
      readSync(fd, request, 0, 16, Number(BigInt(call[3])));
    } catch {
      continue;
    } finally {
      if (fd !== undefined) closeSync(fd);
    }
    if (request.readBigInt64LE(0) === 0n && request.readBigInt64LE(8) === 500000000n) found.push(tid);
  }
  return found;
}

// The window is shown once more 500 ms after the set-up, from a thread that
// sleeps that long; a close before then is undone. Followed from the start:
// "waiting" until that thread is seen asleep, "sleeping", then "over" once it
// has ended and the main loop has since blocked in poll (so the show it
// queued has run).
function followDelayedShow(program) {
  const pid = program.child.pid;
  program.delayedShow = "waiting";
  program.sleeper = null;
  program.gone = null;
  const timer = setInterval(() => {
    if (program.exit) return clearInterval(timer);
    if (program.sleeper === null) {
      [program.sleeper = null] = halfSecondSleepers(pid);
      if (program.sleeper !== null) program.delayedShow = "sleeping";
    } else if (syscallOf(pid, program.sleeper) === null) {
      // The show is queued as the thread ends; the main loop has run it once
      // it has blocked again since then (GLib never blocks with work queued).
      program.gone ??= { switches: blockedTimes(pid), at: Date.now() };
      const call = syscallOf(pid, pid);
      const blocking = call?.[0] === "271" || (call?.[0] === "7" && call[3] !== "0x0");
      if (blocking && (blockedTimes(pid) > program.gone.switches || Date.now() - program.gone.at > 500)) {
        program.delayedShow = "over";
        clearInterval(timer);
      }
    }
  }, 10);
  program.exited.then(() => clearInterval(timer));
}

// Whether the delayed show is still to come: its thread not seen yet, or still asleep.
export function delayedShowPending(program) {
  return program.delayedShow === "waiting" ||
    (program.delayedShow === "sleeping" && syscallOf(program.child.pid, program.sleeper) !== null);
}

// Waits until a close can no longer be undone by the delayed show.
export function pastDelayedShow(program) {
  return waitUntil(() => program.delayedShow === "over", "the delayed show to have run", 30000);
}

// Starts the program itself (not through the driver), its standard output
// kept; `env` adds to the environment.
export function startProgram(env = {}) {
  const child = spawn(process.env.BRENVALE_BINARY, [],
                      { stdio: ["ignore", "pipe", "pipe"], env: { ...process.env, ...env } });
  const program = { child, out: "", exit: null };
  child.stdout.on("data", (d) => { program.out += d; });
  child.stderr.on("data", (d) => { program.out += d; });
  program.exited = new Promise((resolve) => child.on("exit", (code, signal) => {
    program.exit = { code, signal };
    resolve(program.exit);
  }));
  followDelayedShow(program);
  return program;
}

// Waits until the program has ended and gives how.
export async function exitOf(program, timeoutMs = 20000) {
  await waitUntil(() => program.exit, "the program to end", timeoutMs);
  return program.exit;
}

// Ends the program if it still runs, and waits until it has.
export async function endProgram(program) {
  if (!program) return;
  if (!program.exit) program.child.kill();
  await program.exited;
}

export const mainWindow = async () => (await windows()).find((w) => w.instance === "brenvale" && w.width === 1300);
// The XEmbed tray icon is the program's window inside the tray panel.
export const trayIcon = async () =>
  (await windows()).find((w) => w.instance === "brenvale" && w.depth > 5 && w.width < 100);
export const viewable = async (id) => (await mapState(id)) === "IsViewable";
// Hidden by the program, which still runs: its window is there, unmapped.
export const unmapped = async (id) => (await mapState(id)) === "IsUnMapped";

// A tray panel that embeds XEmbed icons; stopTrayer waits until it has gone.
export async function startTrayer() {
  const trayer = spawn("trayer", ["--edge", "top", "--align", "right", "--widthtype", "pixel", "--width", "200",
                                  "--heighttype", "pixel", "--height", "32"], { stdio: "ignore" });
  await waitUntil(async () => (await windows()).some((w) => w.instance === "panel"), "the tray panel");
  return trayer;
}

export async function stopTrayer(trayer) {
  if (trayer.exitCode === null && trayer.signalCode === null) {
    const gone = new Promise((r) => trayer.on("exit", r));
    trayer.kill();
    await gone;
  }
  await waitUntil(async () => !(await windows()).some((w) => w.instance === "panel"), "the tray panel to go");
}

export function trayLines(program) {
  return program.out.split("\n").filter((l) => l.includes("system tray received")).map((l) => l.replace(/^.*\] /, ""));
}

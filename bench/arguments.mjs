// The arguments of the desktop benchmarks: none but --help; their settings come
// through the environment, and tests/e2e/run sets up the display, the driver and
// the program. Anything else ends the run before it starts, with exit status 2.
import { accessSync, constants } from "node:fs";
import path from "node:path";

function fail(usage, why) {
  console.error(`${path.basename(process.argv[1])}: ${why}\n${usage}`);
  process.exit(2);
}

// Handles --help and refuses any other argument or a run outside tests/e2e/run.
export function checkRun(usage) {
  const args = process.argv.slice(2);
  if (args.includes("--help") || args.includes("-h")) {
    console.log(usage);
    process.exit(0);
  }
  if (args.length > 0) fail(usage, `unexpected argument ${args[0]}`);
  if (!process.env.BRENVALE_BINARY || !process.env.WEBDRIVER_URL) fail(usage, "run it through tests/e2e/run");
}

// A whole-number setting from the environment; unset or empty gives `fallback`.
export function count(usage, name, fallback, least) {
  const text = process.env[name];
  if (text === undefined || text === "") return fallback;
  if (!/^\d+$/.test(text) || +text < least) fail(usage, `${name}=${text}: not a whole number of at least ${least}`);
  return +text;
}

// Program paths joined by ":" from the environment, each one executable.
export function programs(usage, name, fallback) {
  const list = (process.env[name] || fallback).split(":");
  for (const p of list) {
    try {
      accessSync(p, constants.X_OK);
    } catch {
      fail(usage, `${name}: ${p || "(empty)"} is not an executable program`);
    }
  }
  return list;
}

// The file-open dialog service and the picked-file scheme: a file the dialog
// returned is served to the page, nothing else is.
import assert from "node:assert/strict";
import { copyFileSync, mkdirSync } from "node:fs";
import path from "node:path";
import { before, test } from "node:test";
import { fileURLToPath } from "node:url";

import { programForTests } from "./page-lib.mjs";
import { sleep, viewable, waitUntil, windows, x } from "./x11.mjs";

const here = path.dirname(fileURLToPath(import.meta.url));
const pictures = path.join(process.env.BRENVALE_E2E_WORK, "pictures");
const picked = path.join(pictures, "wrench.png");
const other = path.join(pictures, "other.png");

before(() => {
  mkdirSync(pictures, { recursive: true });
  copyFileSync(path.join(here, "fixtures", "picture.png"), picked);
  copyFileSync(path.join(here, "fixtures", "picture.png"), other);
});
const { s } = programForTests({ ready: `return document.readyState === "complete"` });

const OPEN = `
  const [options] = arguments;
  window._901 = (v) => done({ value: v });
  window._902 = (e) => done({ rejected: e });
  window.__BRENVALE_IPC__({ ...options, cmd: "open", __service: "dialog", callback: 901, error: 902 });
`;

const dialogWindow = async () =>
  (await windows()).find((w) => w.instance === "brenvale" && w.depth <= 5 && w.width > 300 && w.width !== 1300);

// Keys reach the dialog once it shows and has the focus.
async function answerDialog(keys) {
  const dialog = await waitUntil(dialogWindow, "the file dialog");
  await waitUntil(() => viewable(dialog.id), "the file dialog to show");
  await x("xdotool", "windowfocus", "--sync", dialog.id);
  for (const k of keys) {
    if (k.type) await x("xdotool", "type", "--delay", 5, k.type);
    else await x("xdotool", "key", k.key);
    // Each key's effect (the location field, its completion of what was
    // typed) shows nowhere outside the dialog's pixels: a key too soon is lost.
    await sleep(150);
  }
}

const fetchPicked = (file) =>
  s.run(`
    fetch("brenvale-file://localhost/" + encodeURIComponent(arguments[0]))
      .then(async (r) => done({ status: r.status, type: r.headers.get("content-type"), size: (await r.arrayBuffer()).byteLength }),
            (e) => done(String(e)));
  `, file);

test("a cancelled dialog gives null", async () => {
  const [r] = await Promise.all([s.run(OPEN, { multiple: false, filters: [] }), answerDialog([{ key: "Escape" }])]);
  assert.deepEqual(r, { value: null });
});

test("the picked picture is served, another file is not", async () => {
  assert.equal((await fetchPicked(picked)).status, 403, "not picked yet");
  const [r] = await Promise.all([
    s.run(OPEN, { multiple: false, filters: [{ name: "图片", extensions: ["png", "jpeg", "jpg"] }] }),
    answerDialog([{ key: "ctrl+l" }, { type: picked }, { key: "Return" }]),
  ]);
  assert.deepEqual(r, { value: picked });
  const served = await fetchPicked(picked);
  assert.equal(served.status, 200);
  assert.equal(served.type, "image/png");
  assert.ok(served.size > 0);
  assert.equal((await fetchPicked(other)).status, 403);
});

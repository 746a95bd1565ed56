// The cipher, colour mixer and text comparison pages used through the window:
// SM2/SM3/SM4 round trips against the real commands, the colour fields and the
// alpha slider, the comparison's line marks and JSON formatting, and a look at
// each page in the light and the dark theme.
import assert from "node:assert/strict";
import { test } from "node:test";

import { programForTests } from "./page-lib.mjs";

const { s, p } = programForTests();

const TEXT = `//textarea[@placeholder="请输入需要加密/解密的文本。"]`;
const OUTPUT = `//textarea[@disabled]`;
const field = (placeholder) => `//input[@placeholder="${placeholder}"]`;
// The cards' buttons: the first "加密" is the encryption card's, "解密" the decryption card's.
const ENCRYPT = `(//button[normalize-space()="加密"])[1]`;
const DECRYPT = `//button[normalize-space()="解密"]`;

async function replaceText(xpath, text) {
  await p.fill(xpath, text);
  await p.waitValue(xpath, (v) => v === text, `the field to hold ${text}`);
}

test("SM2: a new key pair encrypts a text and decrypts the ciphertext back", async () => {
  await p.open("加密算法");
  await p.click(ENCRYPT);
  await p.waitToast("文本输入和公钥不能为空。");

  await p.click(`//button[normalize-space()="生成随机密钥(Hex编码)"]`);
  const publicKey = await p.waitValue(field("公钥"), (v) => /^[0-9a-f]{64,}$/i.test(v), "the public key");
  const privateKey = await p.waitValue(field("私钥"), (v) => /^[0-9a-f]{64}$/i.test(v), "the private key");
  assert.notEqual(publicKey, privateKey);

  const plain = "brenvale sm2 round trip";
  await p.type(TEXT, plain);
  await p.click(ENCRYPT);
  const cipher = await p.waitValue(OUTPUT, (v) => /^[0-9a-f]+$/i.test(v ?? ""), "the hexadecimal ciphertext");
  assert.ok(cipher.length > 2 * plain.length, cipher);

  await replaceText(TEXT, cipher);
  await p.click(DECRYPT);
  await p.waitValue(OUTPUT, (v) => v === plain, "the text back");
});

test("SM4 in CBC mode: encrypt and decrypt round trip; a short key gives the command's toast", async () => {
  await p.open("加密算法");
  await p.tab("SM4");
  const plain = "brenvale sm4 cbc";
  await p.type(TEXT, plain);
  await p.type(field("秘钥"), "0123456789abcdef");
  await p.click(ENCRYPT);
  await p.waitToast("文本输入、密钥和初始向量不能为空。");
  await p.type(field("IV"), "fedcba9876543210");
  await p.click(ENCRYPT);
  const cipher = await p.waitValue(OUTPUT, (v) => /^[0-9a-f]{32,}$/i.test(v ?? ""), "the hexadecimal ciphertext");

  await replaceText(TEXT, cipher);
  await p.click(DECRYPT);
  await p.waitValue(OUTPUT, (v) => v === plain, "the text back");

  await replaceText(field("秘钥"), "short key");
  await replaceText(TEXT, plain);
  await p.click(ENCRYPT);
  const t = await p.waitToast("key length must be 16");
  assert.deepEqual(t, ["错误信息", "key length must be 16"]);
  assert.equal(await p.value(OUTPUT), plain, "the output keeps its former text");
});

const select = (label) => `//label[normalize-space()="${label}"]/following-sibling::div//button[@role="combobox"]`;

test("SM4 in ECB mode needs no IV; leaving the tab empties the fields and resets the choices", async () => {
  await p.open("加密算法");
  await p.tab("SM4");
  await p.type(field("IV"), "fedcba9876543210");
  await p.choose(select("加密模式:"), "ECB");
  await p.tab("SM2");
  await p.tab("SM4");
  assert.equal(await p.value(field("IV")), "");
  const modes = await s.eval(`return [...document.querySelectorAll('button[role="combobox"]')].map((b) => b.textContent.trim())`);
  assert.deepEqual(modes, ["无编码", "Hex编码", "无编码", "CBC", "Hex编码", "无编码", "无编码", "CBC"]);

  await p.choose(select("加密模式:"), "ECB");
  await p.choose(select("解密模式:"), "ECB");
  const plain = "brenvale sm4 ecb";
  await p.type(TEXT, plain);
  await p.type(field("秘钥"), "0123456789abcdef");
  await p.click(ENCRYPT);
  const cipher = await p.waitValue(OUTPUT, (v) => /^[0-9a-f]{32,}$/i.test(v ?? ""), "the hexadecimal ciphertext");
  await replaceText(TEXT, cipher);
  await p.click(DECRYPT);
  await p.waitValue(OUTPUT, (v) => v === plain, "the text back");
});

test("SM3: the digest replaces the text", async () => {
  await p.open("加密算法");
  await p.tab("SM3");
  const area = `//textarea[@placeholder="请输入需要转换的文本。"]`;
  await p.type(area, "abc");
  await p.click(`//button[normalize-space()="加密"]`);
  // The GB/T 32905 example digest of "abc".
  await p.waitValue(area, (v) => v === "66C7F0F462EEEDD9D1F2D46BDC10E4E24167C4875CF2F7A2297DA02B8F4BA8E0", "the digest");
});

const HEX = `//input[@id="colour-HEX"]`;
const RGB = `//input[@id="colour-RGB"]`;
const HSV = `//input[@id="colour-HSV"]`;

test("colour mixer: starts at cyan; the alpha slider adds the alpha to every form", async () => {
  await p.open("调色器");
  assert.equal(await p.waitValue(HEX, (v) => v !== null, "the HEX field"), "#00ffff");
  assert.equal(await p.value(RGB), "0, 255, 255");
  assert.equal(await p.value(HSV), "180°, 100%, 100%");

  await p.pressAt(`//div[contains(@class, "react-colorful__alpha")]`, 0.5, 0.5);
  const hex = await p.waitValue(HEX, (v) => /^#00ffff[0-9a-f]{2}$/.test(v), "two alpha digits");
  const alpha = parseInt(hex.slice(7), 16) / 255;
  assert.ok(alpha > 0.35 && alpha < 0.65, `alpha ${alpha} near the middle`);
  assert.match(await p.value(RGB), /^0, 255, 255, 0\.\d{1,3}$/);
  assert.match(await p.value(HSV), /^180°, 100%, 100%, 0\.\d{1,3}$/);
});

const pane = (side) => `//div[@data-pane="${side}"]//div[contains(@class, "cm-content")]`;

// The line numbers of a pane that a mark covers, found by where the marks are drawn.
const markedLines = (side) =>
  s.eval(`
    const pane = document.querySelector('[data-pane="${side}"]');
    const lines = [...pane.querySelectorAll(".cm-line")].map((l) => l.getBoundingClientRect());
    const out = [];
    for (const m of pane.querySelectorAll(".codeMarker")) {
      const r = m.getBoundingClientRect();
      lines.forEach((l, i) => {
        const middle = (l.top + l.bottom) / 2;
        if (middle > r.top && middle < r.bottom && !out.includes(i + 1)) out.push(i + 1);
      });
    }
    return out.sort((a, b) => a - b);
  `);

const paneText = (side) =>
  s.eval(`return [...document.querySelectorAll('[data-pane="${side}"] .cm-line')].map((l) => l.textContent).join("\\n")`);

async function setPane(side, text) {
  // Control+A, then type over it; Enter breaks lines.
  await p.click(pane(side));
  await p.chord("\uE009", "a");
  await p.type(pane(side), text.replaceAll("\n", "\uE007"));
  await s.waitFor(`return [...document.querySelectorAll('[data-pane="${side}"] .cm-line')].map((l) => l.textContent).join("\\n") === ${JSON.stringify(text)}`);
}

async function waitMarks(want) {
  const end = Date.now() + 10000;
  for (;;) {
    const got = { left: await markedLines("left"), right: await markedLines("right") };
    if (JSON.stringify(got) === JSON.stringify(want)) return;
    if (Date.now() > end) assert.deepEqual(got, want, "the marked lines");
    await new Promise((r) => setTimeout(r, 100));
  }
}

test("text comparison: differing lines are marked; JSON formatting changes only the valid side", async () => {
  await p.open("文本对比");
  await setPane("left", "one\ntwo\nthree");
  await setPane("right", "one\nTWO\nthree");
  await waitMarks({ left: [2], right: [2] });
  const marker = await s.eval(`
    const m = document.querySelector(".codeMarker");
    const st = getComputedStyle(m);
    return { position: st.position, z: st.zIndex, behind: !!m.closest(".cm-layer") && !m.closest(".cm-content") };
  `);
  assert.deepEqual(marker, { position: "absolute", z: "20", behind: true });

  await setPane("right", "one\ntwo\nthree");
  await waitMarks({ left: [], right: [] });

  await p.choose(`//button[@role="combobox"]`, "JSON");
  await s.waitFor(`return document.querySelector('button[role="combobox"]').textContent.trim() === "JSON"`);
  const valid = `{"name":"brenvale","tags":["a","b"]}`;
  const invalid = `{"name": "brenvale",`;
  await setPane("left", valid);
  await setPane("right", invalid);
  // Toasts of the earlier tests have gone; formatting must raise none.
  await s.waitFor(`return !document.querySelector('li[data-state="open"]')`, 15000);
  // Not the sidebar entry of the same name.
  await p.click(`//button[not(ancestor::nav)][normalize-space()="格式化"]`);
  await s.waitFor(`return document.querySelectorAll('[data-pane="left"] .cm-line').length > 1`);
  const left = await paneText("left");
  assert.deepEqual(JSON.parse(left), JSON.parse(valid));
  assert.match(left, /\n\s+"name": "brenvale"/);
  assert.equal(await paneText("right"), invalid, "the invalid side keeps its text");
  assert.equal(await p.toast(), null, "no toast");
  await p.snapshot("compare-formatted");
});

// Each page with a little content, for looking at.
const VIEWS = {
  cipher: async () => {
    await p.open("加密算法");
    await p.click(`//button[normalize-space()="生成随机密钥(Hex编码)"]`);
    await p.waitValue(field("私钥"), (v) => v.length > 0, "the private key");
    await p.type(TEXT, "brenvale");
  },
  colour: async () => {
    await p.open("调色器");
    await p.waitValue(HEX, (v) => v === "#00ffff", "cyan");
  },
  compare: async () => {
    await p.open("文本对比");
    await setPane("left", "first line\nsecond line");
    await setPane("right", "first line\nthird line\nfourth line");
    await s.waitFor(`return document.querySelectorAll(".codeMarker").length > 0`);
  },
};

test("screenshots of the three pages in the light and the dark theme", async () => {
  for (const theme of ["Light", "Dark"]) {
    await p.theme(theme);
    for (const [name, show] of Object.entries(VIEWS)) {
      await show();
      await p.snapshot(`page-${name}-${theme.toLowerCase()}`);
    }
  }
  // The comparison panes follow the dark setting with the dark editor theme.
  const background = await s.eval(`return getComputedStyle(document.querySelector('[data-pane="left"] .cm-editor')).backgroundColor`);
  assert.equal(background, "rgb(40, 44, 52)");
});

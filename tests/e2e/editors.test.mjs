// The code editors of the formatting and comparison pages, typed into key by
// key in the real window: in every mode the text is exactly what was typed,
// with no closed tags, brackets or quotes, no completion and no indentation
// of the editor's own.
import assert from "node:assert/strict";
import { test } from "node:test";

import { programForTests } from "./page-lib.mjs";

const { s, p } = programForTests();

// Texts a person types by hand, each with the openings that editors like to
// close, lines indented by the typist, and closings at the start of a line.
const TEXTS = {
  json: ['{"a": [1, "x"], "b": {}}', '{\n  "list": [\n    "x"\n  ],\n  "n": 1\n}'],
  yaml: ['a: [1, "x"]', 'top:\n  inner: {k: "v"}\n  list:\n    - item\nnext: 2'],
  xml: ["<a><b>x</b></a>", '<a k="v">\n  <b/>\n  <c>t</c>\n</a>'],
  html: ["<p><i>x</i></p>", '<div class="c">\n  <span>t</span>\n</div>'],
};

// The editor's text as its lines show it; the placeholder is no text.
const TEXT_IN = `const content = document.evaluate(arguments[0], document, null, XPathResult.FIRST_ORDERED_NODE_TYPE, null).singleNodeValue;
  const text = [...content.querySelectorAll(".cm-line")].map((l) => (l.querySelector(".cm-placeholder") ? "" : l.textContent)).join("\\n");`;

// Empties the editor, types the text into it and gives what it then holds.
async function typeInto(content, text) {
  await p.click(content);
  await p.chord("\uE009", "a");
  await p.chord("\uE017");  // Delete
  await s.waitFor(`${TEXT_IN} return text === "";`.replace("arguments[0]", JSON.stringify(content)));
  await p.typeKeys(text);
  return s.eval(`${TEXT_IN} return text;`, content);
}

test("the formatting page's editors hold exactly what was typed, in JSON, YAML and XML", async () => {
  const content = `//*[@role='tabpanel' and @data-state='active']//*[contains(@class,'cm-content')]`;
  await p.open("格式化");
  const typed = [];
  const held = [];
  for (const [tab, mode] of [["JSON", "json"], ["YAML", "yaml"], ["XML", "xml"]]) {
    await p.tab(tab);
    for (const text of TEXTS[mode]) {
      typed.push([tab, text]);
      held.push([tab, await typeInto(content, text)]);
    }
  }
  assert.deepEqual(held, typed);
});

test("the comparison panes hold exactly what was typed, in every mode", async () => {
  await p.open("文本对比");
  const typed = [];
  const held = [];
  // The two panes share one set-up; each takes its turn.
  for (const [label, mode, side] of [["HTML", "html", "left"], ["JSON", "json", "right"], ["YAML", "yaml", "left"], ["XML", "xml", "right"]]) {
    await p.choose(`//main//button[@role="combobox"]`, label);
    const content = `//div[@data-pane="${side}"]//div[contains(@class, "cm-content")]`;
    for (const text of TEXTS[mode]) {
      typed.push([label, side, text]);
      held.push([label, side, await typeInto(content, text)]);
    }
  }
  assert.deepEqual(held, typed);
});

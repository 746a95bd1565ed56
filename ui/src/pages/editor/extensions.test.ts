import { EditorState, type Extension } from "@codemirror/state";
import { EditorView, runScopeHandlers } from "@codemirror/view";
import { afterEach, describe, expect, it } from "vitest";
import { paneExtensions } from "@/pages/compare/editor";
import { baseExtensions, type EditorLanguage, isDarkEditor, languageExtension, themeExtension } from "@/pages/editor";

// jsdom has no layout; the editor measures text ranges all the same.
if (!Range.prototype.getClientRects) {
  Range.prototype.getClientRects = () => [] as unknown as DOMRectList;
  Range.prototype.getBoundingClientRect = () => new DOMRect();
}

describe("editor set-up", () => {
  it("tab size 2 for formatting, 4 for comparing; the dark theme only when asked", () => {
    const formatting = EditorState.create({ extensions: [baseExtensions(), themeExtension(true)] });
    expect(formatting.tabSize).toBe(2);
    expect(formatting.facet(EditorView.darkTheme)).toBe(true);
    const comparing = EditorState.create({ extensions: [paneExtensions(), themeExtension(false)] });
    expect(comparing.tabSize).toBe(4);
    expect(comparing.facet(EditorView.darkTheme)).toBe(false);
  });

  it.each([
    ["dark", true],
    ["light", false],
    ["system", false],
    ["Dark", false],
  ])("isDarkEditor(%j) is %s", (setting, dark) => {
    expect(isDarkEditor(setting)).toBe(dark);
  });
});

// Types as the keyboard does: each character goes through the editor's input
// handlers (where tags get closed) as typing, and "\n" is the Enter key.
function typeKeys(view: EditorView, keys: string): void {
  for (const key of keys) {
    if (key === "\n") {
      if (!runScopeHandlers(view, new KeyboardEvent("keydown", { key: "Enter" }), "editor")) view.dispatch(view.state.replaceSelection("\n"));
      continue;
    }
    const { from, to } = view.state.selection.main;
    const insert = () =>
      view.state.update({ changes: { from, to, insert: key }, selection: { anchor: from + key.length }, userEvent: "input.type" });
    if (!view.state.facet(EditorView.inputHandler).some((handler) => handler(view, from, to, key, insert))) view.dispatch(insert());
  }
}

const SETUPS: [string, (language: EditorLanguage) => Extension][] = [
  ["formatting", (language) => [baseExtensions(), languageExtension(language)]],
  ["comparison", (language) => [paneExtensions(), languageExtension(language)]],
];

const TYPED: [EditorLanguage, string][] = [
  ["xml", "<a><b>x</b></a>"],
  ["xml", '<a k="v">\n  <b/>\n  <c>t</c>\n</a>'],
  ["html", "<p><i>x</i></p>"],
  ["html", "<div>\n  <br>\n</div>"],
  ["json", '{\n  "list": [1, "x"],\n  "o": {}\n}'],
  ["yaml", 'top:\n  inner: {k: "v"}\nnext: [1, "x"]'],
];

describe("typing inserts only what was typed", () => {
  let view: EditorView | undefined;
  afterEach(() => view?.destroy());

  describe.each(SETUPS)("%s editor", (_, setup) => {
    it.each(TYPED)("%s: %j", (language, text) => {
      view = new EditorView({ parent: document.body, state: EditorState.create({ extensions: setup(language) }) });
      typeKeys(view, text);
      expect(view.state.doc.toString()).toBe(text);
    });
  });
});

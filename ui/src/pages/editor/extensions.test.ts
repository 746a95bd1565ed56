import { EditorState, type Extension } from "@codemirror/state";
import { EditorView, runScopeHandlers } from "@codemirror/view";
import { afterEach, describe, expect, it } from "vitest";
import { languageFor, paneExtensions } from "@/pages/compare/editor";
import { editorExtensions, type EditorLanguage, isDarkEditor } from "@/pages/editor";

// jsdom has no layout; the editor measures text ranges all the same.
if (!Range.prototype.getClientRects) {
  Range.prototype.getClientRects = () => [] as unknown as DOMRectList;
  Range.prototype.getBoundingClientRect = () => new DOMRect();
}

describe("editor set-up", () => {
  it("tab size 2; the dark theme only when asked", () => {
    const state = EditorState.create({ extensions: editorExtensions({ language: "json", dark: true, placeholder: "p" }) });
    expect(state.tabSize).toBe(2);
    expect(state.facet(EditorView.darkTheme)).toBe(true);
    expect(EditorState.create({ extensions: editorExtensions({ language: "yaml", dark: false }) }).facet(EditorView.darkTheme)).toBe(false);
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
  ["formatting", (language) => editorExtensions({ language, dark: false })],
  ["comparison", (language) => [paneExtensions(), languageFor(language)]],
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

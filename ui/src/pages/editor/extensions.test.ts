import { EditorState } from "@codemirror/state";
import { EditorView } from "@codemirror/view";
import { describe, expect, it } from "vitest";
import { editorExtensions, isDarkEditor } from "@/pages/editor";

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

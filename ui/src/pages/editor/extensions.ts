import { defaultKeymap, history, historyKeymap, indentWithTab, insertNewline } from "@codemirror/commands";
import { html } from "@codemirror/lang-html";
import { json } from "@codemirror/lang-json";
import { xml } from "@codemirror/lang-xml";
import { yaml } from "@codemirror/lang-yaml";
import { bracketMatching, defaultHighlightStyle, foldGutter, indentUnit, syntaxHighlighting } from "@codemirror/language";
import { EditorState, type Extension } from "@codemirror/state";
import { oneDark } from "@codemirror/theme-one-dark";
import {
  drawSelection,
  EditorView,
  highlightActiveLine,
  highlightActiveLineGutter,
  highlightSpecialChars,
  keymap,
  lineNumbers,
} from "@codemirror/view";
import { printMargin } from "./printMargin";

// One place for how the tool pages set up a code editor. Deliberately no
// auto-completion, snippets or linting: the editors only colour and edit,
// and what a person types is exactly what the editor holds.

export type EditorLanguage = "json" | "yaml" | "xml" | "html";

export const EDITOR_FONT_SIZE = "14px";
export const EDITOR_TAB_SIZE = 2;

export function languageExtension(language: EditorLanguage): Extension {
  switch (language) {
    case "json":
      return json();
    case "yaml":
      return yaml();
    // Both would otherwise close every tag as it is opened, so that a
    // document typed by hand ends up with its closing tags twice.
    case "xml":
      return xml({ autoCloseTags: false });
    case "html":
      return html({ autoCloseTags: false });
  }
}

/** The dark editor theme only for the setting "dark" itself; "system" keeps the light one. */
export function isDarkEditor(themeSetting: string): boolean {
  return themeSetting === "dark";
}

const frame = EditorView.theme({
  "&": { height: "100%", fontSize: EDITOR_FONT_SIZE },
  ".cm-scroller": { overflow: "auto" },
});

/** Light or dark colours and syntax highlighting; put it in a Compartment to switch live. */
export function themeExtension(dark: boolean): Extension {
  return dark ? oneDark : [syntaxHighlighting(defaultHighlightStyle, { fallback: true })];
}

/**
 * Typing in every editor of the tool pages: the keys insert what they say and
 * nothing more. No closing of brackets, quotes or tags, no completion, no
 * re-indenting of a line as it is typed, and Enter breaks the line without
 * indenting the next one, so that the typist's own indentation is not doubled.
 */
export function typingExtensions(): Extension[] {
  return [
    highlightSpecialChars(),
    history(),
    drawSelection(),
    keymap.of([{ key: "Enter", run: insertNewline, shift: insertNewline }, ...defaultKeymap, ...historyKeymap, indentWithTab]),
  ];
}

/** The formatting editors: gutter, active line, print margin, tab size 2. */
export function baseExtensions(): Extension[] {
  return [
    lineNumbers(),
    foldGutter(),
    highlightActiveLineGutter(),
    highlightActiveLine(),
    bracketMatching(),
    EditorState.tabSize.of(EDITOR_TAB_SIZE),
    indentUnit.of(" ".repeat(EDITOR_TAB_SIZE)),
    printMargin(),
    ...typingExtensions(),
    frame,
  ];
}

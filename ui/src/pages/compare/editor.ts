import { indentUnit } from "@codemirror/language";
import { EditorState, type Extension, StateEffect, StateField } from "@codemirror/state";
import { EditorView, highlightActiveLine, highlightActiveLineGutter, layer, lineNumbers, RectangleMarker } from "@codemirror/view";
import { type EditorLanguage, typingExtensions } from "@/pages/editor/extensions";

// The setup of one comparison pane: editing, line numbers, the active line,
// wrapped lines, tab size 4, and a layer behind the text that marks the
// differing lines. The editor adds the language and the theme.

export type CompareMode = EditorLanguage;

export const setMarkedLines = StateEffect.define<readonly number[]>();

export const markedLines = StateField.define<readonly number[]>({
  create: () => [],
  update(value, tr) {
    for (const effect of tr.effects) if (effect.is(setMarkedLines)) value = effect.value;
    return value;
  },
});

const MARKER_CLASS = "codeMarker";

const markerLayer = layer({
  above: false,
  class: "cm-diffMarkers",
  update: (update) =>
    update.docChanged ||
    update.viewportChanged ||
    update.startState.field(markedLines) !== update.state.field(markedLines),
  markers(view) {
    const doc = view.state.doc;
    const scroller = view.scrollDOM.getBoundingClientRect();
    const baseLeft = scroller.left - view.scrollDOM.scrollLeft;
    const baseTop = scroller.top - view.scrollDOM.scrollTop;
    const content = view.contentDOM.getBoundingClientRect();
    const out: RectangleMarker[] = [];
    for (const n of view.state.field(markedLines)) {
      if (n < 1 || n > doc.lines) continue;
      const line = doc.line(n);
      if (line.to < view.viewport.from || line.from > view.viewport.to) continue;
      const block = view.lineBlockAt(line.from);
      out.push(
        new RectangleMarker(MARKER_CLASS, content.left - baseLeft, view.documentTop + block.top - baseTop, content.width, block.height),
      );
    }
    return out;
  },
});

const paneLook = EditorView.theme({
  "&": { height: "100%", fontSize: "12px" },
  ".cm-scroller": { overflow: "auto" },
});

export function paneExtensions(): Extension[] {
  return [
    lineNumbers(),
    highlightActiveLineGutter(),
    highlightActiveLine(),
    ...typingExtensions(),
    EditorView.lineWrapping,
    EditorState.tabSize.of(4),
    indentUnit.of("    "),
    paneLook,
    markedLines,
    markerLayer,
  ];
}

import type { Extension } from "@codemirror/state";
import { EditorView, layer, type LayerMarker } from "@codemirror/view";

// A thin vertical line after the 80th column, as classic code editors draw it.

export const PRINT_MARGIN_COLUMN = 80;

class MarginMarker implements LayerMarker {
  constructor(
    readonly left: number,
    readonly height: number,
  ) {}

  eq(other: MarginMarker): boolean {
    return other.left === this.left && other.height === this.height;
  }

  draw(): HTMLElement {
    const dom = document.createElement("div");
    dom.className = "cm-printMargin";
    this.place(dom);
    return dom;
  }

  update(dom: HTMLElement): boolean {
    this.place(dom);
    return true;
  }

  private place(dom: HTMLElement): void {
    dom.style.left = `${this.left}px`;
    dom.style.height = `${this.height}px`;
  }
}

function measure(view: EditorView): MarginMarker[] {
  const scroller = view.scrollDOM.getBoundingClientRect();
  const content = view.contentDOM.getBoundingClientRect();
  const line = view.contentDOM.querySelector(".cm-line");
  const padding = line ? parseFloat(getComputedStyle(line).paddingLeft) || 0 : 0;
  const left =
    (content.left - scroller.left) / (view.scaleX || 1) + view.scrollDOM.scrollLeft + padding + PRINT_MARGIN_COLUMN * view.defaultCharacterWidth;
  const height = Math.max(view.contentHeight, view.scrollDOM.clientHeight);
  if (!Number.isFinite(left)) return [];
  return [new MarginMarker(Math.round(left), height)];
}

const marginTheme = EditorView.baseTheme({
  ".cm-printMarginLayer .cm-printMargin": {
    position: "absolute",
    top: "0",
    width: "1px",
    pointerEvents: "none",
  },
  "&light .cm-printMargin": { backgroundColor: "rgba(0, 0, 0, 0.12)" },
  "&dark .cm-printMargin": { backgroundColor: "rgba(255, 255, 255, 0.12)" },
});

export function printMargin(): Extension {
  return [
    layer({
      above: true,
      class: "cm-printMarginLayer",
      markers: measure,
      update: (update) => update.geometryChanged || update.viewportChanged || update.docChanged,
    }),
    marginTheme,
  ];
}

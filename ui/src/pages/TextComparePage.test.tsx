import { EditorView } from "@codemirror/view";
import { act, screen, waitFor } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { beforeEach, describe, expect, it } from "vitest";
import { resetThemeForTests, THEME_KEY } from "@/lib/theme";
import { clearToastsForTests } from "@/lib/toast";
import { markedLines } from "@/pages/compare/editor";
import { fail, ok } from "@/test/fakeBridge";
import { renderPage } from "@/test/renderPage";

/** The page's source index. */
const COMPARE_PAGE = 7;

// jsdom has no layout; the editors' drawing layers only need these to answer.
if (!Range.prototype.getClientRects) {
  Range.prototype.getClientRects = () => [] as unknown as DOMRectList;
  Range.prototype.getBoundingClientRect = () => new DOMRect();
}

function pane(side: "left" | "right"): EditorView {
  const dom = document.querySelector(`[data-pane=${side}] .cm-editor`) as HTMLElement;
  return EditorView.findFromDOM(dom)!;
}
const textOf = (side: "left" | "right") => pane(side).state.doc.toString();
function setText(side: "left" | "right", text: string) {
  const view = pane(side);
  act(() => view.dispatch({ changes: { from: 0, to: view.state.doc.length, insert: text } }));
}

async function chooseMode(user: ReturnType<typeof userEvent.setup>, label: string) {
  await user.click(screen.getByRole("combobox"));
  await user.click(await screen.findByRole("option", { name: label }));
}

beforeEach(() => {
  clearToastsForTests();
  localStorage.clear();
  resetThemeForTests();
});

describe("text comparison page", () => {
  it("starts with two empty panes in HTML mode, whose 格式化 sends nothing", async () => {
    const user = userEvent.setup();
    const { bridge } = renderPage(COMPARE_PAGE, () => ok(""));
    expect([textOf("left"), textOf("right")]).toEqual(["", ""]);
    expect(screen.getByRole("combobox")).toHaveTextContent("HTML");
    await user.click(screen.getByRole("combobox"));
    expect(screen.getAllByRole("option").map((o) => o.textContent)).toEqual(["HTML", "JSON", "YAML", "XML"]);
    await user.keyboard("{Escape}");
    setText("left", "<p>");
    await user.click(screen.getByRole("button", { name: "格式化" }));
    expect(bridge.calls).toHaveLength(0);
  });

  it("formats both sides at once and applies both replies together; a failed side keeps its text", async () => {
    const user = userEvent.setup();
    const { bridge } = renderPage(
      COMPARE_PAGE,
      (_cmd, args) => (args.sourceString === "{}" ? ok("{\n}") : fail("expected value at line 1 column 1")),
      { hold: true },
    );
    setText("left", "{}");
    setText("right", "nope");
    await chooseMode(user, "JSON");
    await user.click(screen.getByRole("button", { name: "格式化" }));
    // Both calls are out before either reply comes back.
    expect(bridge.calls).toEqual([
      { cmd: "format_pretty_json", args: { sourceString: "{}" } },
      { cmd: "format_pretty_json", args: { sourceString: "nope" } },
    ]);
    bridge.pending[0]();
    await new Promise((r) => setTimeout(r, 0));
    expect(textOf("left")).toBe("{}");
    act(() => bridge.releaseAll());
    await waitFor(() => expect(textOf("left")).toBe("{\n}"));
    expect(textOf("right")).toBe("nope");
    expect(screen.queryByText("错误信息")).toBeNull();
  });

  it("every edit marks the differing lines of both panes again", () => {
    renderPage(COMPARE_PAGE, () => ok(""));
    const marks = () => [pane("left").state.field(markedLines), pane("right").state.field(markedLines)];
    setText("left", "a");
    setText("right", "b");
    expect(marks()).toEqual([[1], [1]]);
    setText("right", "a\nnew");
    expect(marks()).toEqual([[1], [2]]);
    setText("right", "a");
    expect(marks()).toEqual([[], []]);
  });

  it.each([
    ["YAML", "format_pretty_yaml"],
    ["XML", "format_pretty_xml"],
  ])("mode %s formats through %s, empty texts included", async (label, cmd) => {
    const user = userEvent.setup();
    const { bridge } = renderPage(COMPARE_PAGE, () => ok("done"));
    await chooseMode(user, label);
    await user.click(screen.getByRole("button", { name: "格式化" }));
    await waitFor(() => expect(textOf("right")).toBe("done"));
    expect(bridge.calls).toEqual([
      { cmd, args: { sourceString: "" } },
      { cmd, args: { sourceString: "" } },
    ]);
  });

  it.each([
    ["dark", true],
    ["system", false],
    ["light", false],
  ])("theme setting %s gives a dark editor: %s", (setting, dark) => {
    localStorage.setItem(THEME_KEY, setting);
    renderPage(COMPARE_PAGE, () => ok(""));
    expect(pane("left").state.facet(EditorView.darkTheme)).toBe(dark);
    expect(pane("right").state.facet(EditorView.darkTheme)).toBe(dark);
  });
});

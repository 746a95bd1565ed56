import { act, screen, waitFor } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { EditorView } from "@codemirror/view";
import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { resetThemeForTests, setThemeSetting } from "@/lib/theme";
import { clearToastsForTests } from "@/lib/toast";
import { fail, installFakeBridge, ok } from "@/test/fakeBridge";
import { renderPage, shownToast } from "@/test/renderPage";

// jsdom has no layout; the editor measures text ranges all the same.
if (!Range.prototype.getClientRects) {
  Range.prototype.getClientRects = () => [] as unknown as DOMRectList;
  Range.prototype.getBoundingClientRect = () => new DOMRect();
}

beforeEach(() => clearToastsForTests());
afterEach(() => {
  localStorage.clear();
  resetThemeForTests();
});

function editor(): EditorView {
  const dom = document.querySelector(".cm-editor") as HTMLElement;
  return EditorView.findFromDOM(dom)!;
}

function type(text: string) {
  const view = editor();
  act(() => view.dispatch({ changes: { from: 0, to: view.state.doc.length, insert: text } }));
}

const editorText = () => editor().state.doc.toString();

describe("formatting tabs", () => {
  it.each([
    ["JSON", "json", "format_pretty_json", "请输入合法的json字符串"],
    ["YAML", "yaml", "format_pretty_yaml", "请输入合法的YAML字符串"],
    ["XML", "xml", "format_pretty_xml", "请输入合法的XML字符串"],
  ])("%s: empty check, the call, the reply in the editor, the failure toast", async (tab, language, command, invalid) => {
    let reply = ok("formatted");
    const bridge = installFakeBridge(() => reply);
    renderPage(1);
    await userEvent.click(screen.getByRole("tab", { name: tab }));
    expect(document.querySelector("[data-editor-language]")).toHaveAttribute("data-editor-language", language);
    expect(screen.getByText("请输入需要格式化的文本。")).toBeInTheDocument();

    await userEvent.click(screen.getByRole("button", { name: "格式化" }));
    expect(shownToast()).toBe("请先输入字符串。");
    expect(bridge.calls).toHaveLength(0);

    type("{ }");
    await userEvent.click(screen.getByRole("button", { name: "格式化" }));
    await waitFor(() => expect(editorText()).toBe("formatted"));
    expect(bridge.calls).toEqual([{ cmd: command, args: { sourceString: "{ }" } }]);

    reply = fail("expected value at line 1 column 1");
    type("bad");
    await userEvent.click(screen.getByRole("button", { name: "格式化" }));
    await waitFor(() => expect(shownToast()).toBe(invalid));
    expect(editorText()).toBe("bad");
  });

  it("each tab starts empty when shown again", async () => {
    installFakeBridge(() => ok(""));
    renderPage(1);
    type("[1]");
    await userEvent.click(screen.getByRole("tab", { name: "YAML" }));
    expect(editorText()).toBe("");
    await userEvent.click(screen.getByRole("tab", { name: "JSON" }));
    expect(editorText()).toBe("");
  });

  it.each([
    ["dark", "dark"],
    ["light", "light"],
    ["system", "light"],
  ] as const)("theme setting %s gives the %s editor", (setting, expected) => {
    installFakeBridge(() => ok(""));
    setThemeSetting(setting);
    renderPage(1);
    expect(document.querySelector("[data-editor-theme]")).toHaveAttribute("data-editor-theme", expected);
    expect(editor().state.facet(EditorView.darkTheme)).toBe(expected === "dark");
  });

  it("follows a theme change while shown", () => {
    installFakeBridge(() => ok(""));
    setThemeSetting("light");
    renderPage(1);
    act(() => setThemeSetting("dark"));
    expect(document.querySelector("[data-editor-theme]")).toHaveAttribute("data-editor-theme", "dark");
    expect(editor().state.facet(EditorView.darkTheme)).toBe(true);
  });
});

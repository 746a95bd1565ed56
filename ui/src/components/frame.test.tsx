import { act, render, screen, waitFor, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { beforeEach, describe, expect, it, vi } from "vitest";
import { App } from "@/App";
import { Toaster } from "@/components/Toaster";
import { showError } from "@/lib/page";
import { clearToastsForTests } from "@/lib/toast";
import { menuConfigRequests } from "@/pages/registry";
import { fail, installFakeBridge, ok } from "@/test/fakeBridge";

vi.mock("@/lib/reload", () => ({ reloadDocument: vi.fn() }));
import { reloadDocument } from "@/lib/reload";

// What the fake bridge answers to get_about_version; any text would do.
const VERSION = "9.8.7";

const row = (source_index: number, menu_index: number) => ({ id: source_index + 1, menu_index, source_index });
const tableOrder = [...Array(9).keys()].map((n) => row(n, n));

function sidebarLabels(): string[] {
  const nav = screen.getByRole("navigation");
  return within(nav).getAllByRole("button").map((b) => b.textContent ?? "");
}

function renderFrame() {
  return render(
    <>
      <App />
      <Toaster />
    </>,
  );
}

beforeEach(() => {
  clearToastsForTests();
  vi.mocked(reloadDocument).mockClear();
});

describe("frame start-up", () => {
  it("asks for the version and the stored order with exact argument objects", async () => {
    const bridge = installFakeBridge((cmd) => (cmd === "get_about_version" ? ok(VERSION) : ok(tableOrder)));
    renderFrame();
    await waitFor(() => expect(bridge.calls).toHaveLength(2));
    expect(bridge.calls).toContainEqual({ cmd: "get_about_version", args: {} });
    expect(bridge.calls).toContainEqual({ cmd: "get_menu_config", args: { getMenuConfigReqs: menuConfigRequests() } });
  });

  it("shows the stored order once the reply arrives; the top entry stays shown and highlighted", async () => {
    const stored = [row(0, 0), row(7, 1), row(1, 2), row(2, 3), row(3, 4), row(4, 5), row(5, 6), row(6, 7), row(8, 8)];
    const bridge = installFakeBridge((cmd) => (cmd === "get_menu_config" ? ok(stored) : ok(VERSION)), { hold: true });
    const { container } = renderFrame();
    expect(sidebarLabels()[1]).toBe("格式化");
    expect(screen.getByRole("button", { current: "page" })).toHaveTextContent("转换工具");
    expect(container.querySelector("[data-tool-slot]")).toHaveAttribute("data-tool-slot", "0");
    await act(async () => bridge.releaseAll());
    expect(sidebarLabels()[1]).toBe("文本对比");
    expect(screen.getByRole("button", { current: "page" })).toHaveTextContent("转换工具");
  });

  it("keeps the table order when the store fails", async () => {
    const bridge = installFakeBridge((cmd) => (cmd === "get_menu_config" ? fail("lock error") : ok(VERSION)), { hold: true });
    renderFrame();
    await act(async () => bridge.releaseAll());
    expect(sidebarLabels()).toEqual(["转换工具", "格式化", "UrlEncode/UrlDecode", "摘要算法(MD5,SHA)", " 时间戳", "二维码", "调色器", "文本对比", "加密算法"]);
  });

  it("a click moves the highlight and the page area to the entry, together and with no empty area between", async () => {
    installFakeBridge((cmd) => (cmd === "get_menu_config" ? ok(tableOrder) : ok(VERSION)));
    const { container } = renderFrame();
    const shown = () => [
      screen.getByRole("button", { current: "page" }).textContent,
      container.querySelector("[data-tool-slot]")?.getAttribute("data-tool-slot"),
      (container.querySelector("[data-tool-slot]")?.childElementCount ?? 0) > 0,
    ];
    await userEvent.click(screen.getByRole("button", { name: "调色器" }));
    // The page's code may still be loading: then the old page stays as it was.
    expect([["转换工具", "0", true], ["调色器", "6", true]]).toContainEqual(shown());
    await waitFor(() => expect(shown()).toEqual(["调色器", "6", true]));
  });

  it("the About dialog shows the version asked for once", async () => {
    const bridge = installFakeBridge((cmd) => (cmd === "get_about_version" ? ok(VERSION) : ok(tableOrder)));
    renderFrame();
    const user = userEvent.setup();
    for (let i = 0; i < 2; i++) {
      await user.click(screen.getByRole("menuitem", { name: "App" }));
      await user.click(await screen.findByRole("menuitem", { name: "About App" }));
      expect(await screen.findByText(`Version ${VERSION}`)).toBeInTheDocument();
      expect(screen.getByText("本地离线小工具库。")).toBeInTheDocument();
      await user.click(screen.getAllByRole("button", { name: "Close" }).at(-1)!);
    }
    expect(bridge.calls.filter((c) => c.cmd === "get_about_version")).toHaveLength(1);
  });
});

describe("moving an entry", () => {
  async function openMoveDialog(label: string) {
    const user = userEvent.setup();
    await user.pointer({ keys: "[MouseRight]", target: screen.getByRole("button", { name: label }) });
    await screen.findByRole("dialog", { name: "更新菜单序号" });
    return user;
  }

  async function choose(user: ReturnType<typeof userEvent.setup>, label: string) {
    await user.click(screen.getByRole("combobox"));
    await user.click(await screen.findByRole("option", { name: label }));
  }

  it("saving the same position raises the toast, sends nothing and keeps the dialog; Escape still closes it", async () => {
    const bridge = installFakeBridge((cmd) => (cmd === "get_menu_config" ? ok(tableOrder) : ok(VERSION)));
    renderFrame();
    await waitFor(() => expect(bridge.calls).toHaveLength(2));
    const user = await openMoveDialog("UrlEncode/UrlDecode");
    await user.click(screen.getByRole("button", { name: "保存修改" }));
    expect(await screen.findByText("修改后的菜单号和修改前的一样！")).toBeInTheDocument();
    expect(screen.getByText("错误信息")).toBeInTheDocument();
    expect(screen.getByRole("dialog", { name: "更新菜单序号" })).toBeInTheDocument();
    expect(bridge.calls).toHaveLength(2);

    // The toast is a dismissable layer above the dialog.
    await user.keyboard("{Escape}");
    await waitFor(() => expect(screen.queryByRole("dialog")).not.toBeInTheDocument());
    expect(bridge.calls).toHaveLength(2);
  });

  it.each([
    [0, true],
    [1, false],
  ])("sends set_menu_index; reply code %i closes the dialog, reload %s", async (code, reloads) => {
    const bridge = installFakeBridge((cmd) => {
      if (cmd === "get_menu_config") return ok(tableOrder);
      if (cmd === "set_menu_index") return { response_code: code, response_msg: code ? "lock error" : null };
      return ok(VERSION);
    });
    renderFrame();
    await waitFor(() => expect(bridge.calls).toHaveLength(2));
    const user = await openMoveDialog("UrlEncode/UrlDecode");
    // The highlight stays where it was.
    expect(screen.getByRole("button", { current: "page", hidden: true })).toHaveTextContent("转换工具");
    await choose(user, "文本对比");
    await user.click(screen.getByRole("button", { name: "保存修改" }));
    await waitFor(() => expect(screen.queryByRole("dialog")).not.toBeInTheDocument());
    expect(bridge.calls[2]).toEqual({ cmd: "set_menu_index", args: { sourceIndex: 2, dstMenuIndex: 7 } });
    expect(vi.mocked(reloadDocument).mock.calls.length).toBe(reloads ? 1 : 0);
  });
});

describe("toasts", () => {
  it("a second toast replaces the first", async () => {
    render(<Toaster />);
    act(() => showError("first"));
    act(() => showError("second"));
    expect(await screen.findByText("second")).toBeInTheDocument();
    expect(screen.queryByText("first")).not.toBeInTheDocument();
    expect(screen.getAllByText("错误信息")).toHaveLength(1);
  });
});

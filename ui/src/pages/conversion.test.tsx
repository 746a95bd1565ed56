import { act, fireEvent, screen, waitFor } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { beforeEach, describe, expect, it, vi } from "vitest";
import { localFileUrl } from "@/lib/native";
import { clearToastsForTests } from "@/lib/toast";
import { fail, installFakeBridge, ok } from "@/test/fakeBridge";
import { renderPage, shownToast } from "@/test/renderPage";

beforeEach(() => clearToastsForTests());

const textArea = (placeholder: string) => screen.getByPlaceholderText(placeholder) as HTMLTextAreaElement;
const CONVERT = "请输入需要转换的文本。";

async function openTab(name: string) {
  await userEvent.click(screen.getByRole("tab", { name }));
}

describe("text tabs", () => {
  it.each([
    ["Base64文本", "编码", "base64_encode"],
    ["Base64文本", "解码", "base64_decode"],
    ["全角/半角", "半角转全角", "to_dbc"],
    ["全角/半角", "全角转半角", "to_cdb"],
  ])("%s / %s: empty check, then {sourceString} and the reply in place of the text", async (tab, button, command) => {
    const bridge = installFakeBridge((_cmd, args) => ok(`<${args.sourceString}>`));
    renderPage(0);
    await openTab(tab);
    await userEvent.click(screen.getByRole("button", { name: button }));
    expect(shownToast()).toBe(CONVERT);
    expect(bridge.calls).toHaveLength(0);

    fireEvent.change(textArea(CONVERT), { target: { value: "  " } });
    await userEvent.click(screen.getByRole("button", { name: button }));
    await waitFor(() => expect(textArea(CONVERT).value).toBe("<  >"));
    expect(bridge.calls).toEqual([{ cmd: command, args: { sourceString: "  " } }]);
  });

  it("a failed reply leaves the text and shows no toast", async () => {
    const bridge = installFakeBridge(() => fail("Invalid padding"));
    renderPage(0);
    fireEvent.change(textArea(CONVERT), { target: { value: "abc" } });
    await userEvent.click(screen.getByRole("button", { name: "解码" }));
    await waitFor(() => expect(bridge.calls).toHaveLength(1));
    await act(async () => {});
    expect(textArea(CONVERT).value).toBe("abc");
    expect(shownToast()).toBeUndefined();
  });

  it("a tab left and shown again is empty", async () => {
    installFakeBridge(() => ok(""));
    renderPage(0);
    fireEvent.change(textArea(CONVERT), { target: { value: "abc" } });
    await openTab("全角/半角");
    await openTab("Base64文本");
    expect(textArea(CONVERT).value).toBe("");
  });
});

describe("Base64 picture tab", () => {
  const PATH = "/home/u/a b.png";
  const B64 = "请输入图片的base64字符串。";

  function bridgeWith(dialog: unknown) {
    return installFakeBridge((cmd, args) => {
      if (cmd === "open") return dialog;
      if (cmd === "base64_encode_of_image") return ok("iVBORw0=");
      if (cmd === "base64_save_image") return ok(`/home/u/${String(args.sourceString).length}.png`);
      return fail("unexpected");
    });
  }

  async function renderImageTab() {
    renderPage(0);
    await openTab("Base64图片");
  }

  it("checks before the calls", async () => {
    const bridge = bridgeWith(null);
    await renderImageTab();
    await userEvent.click(screen.getByRole("button", { name: "编码图片" }));
    expect(shownToast()).toBe("请先选择图片。");
    await userEvent.click(screen.getByRole("button", { name: "显示图片" }));
    expect(shownToast()).toBe("请先输入图像的base64字符串。");
    await userEvent.click(screen.getByRole("button", { name: "下载图片" }));
    expect(shownToast()).toBe("请输入合法的base64字符串。");
    expect(bridge.calls).toHaveLength(0);
  });

  it("a cancelled dialog changes nothing", async () => {
    const bridge = bridgeWith(null);
    await renderImageTab();
    await userEvent.click(screen.getByRole("button", { name: "选择图片" }));
    await waitFor(() => expect(bridge.calls).toHaveLength(1));
    expect(bridge.calls[0]).toEqual({
      cmd: "open",
      args: { __service: "dialog", multiple: false, filters: [{ name: "Image", extensions: ["png", "jpeg", "jpg"] }] },
    });
    expect(screen.getByRole("button", { name: "选择图片" })).toBeInTheDocument();
  });

  it("chooses, encodes, shows the text as a picture and still encodes the chosen file", async () => {
    const bridge = bridgeWith(PATH);
    await renderImageTab();
    const container = document.body;
    await userEvent.click(screen.getByRole("button", { name: "选择图片" }));
    await waitFor(() => expect(container.querySelector("img")).toHaveAttribute("src", localFileUrl(PATH)));

    await userEvent.click(screen.getByRole("button", { name: "编码图片" }));
    await waitFor(() => expect(textArea(B64).value).toBe("iVBORw0="));
    expect(bridge.calls[1]).toEqual({ cmd: "base64_encode_of_image", args: { sourceString: PATH } });

    fireEvent.change(textArea(B64), { target: { value: "not a picture" } });
    await userEvent.click(screen.getByRole("button", { name: "显示图片" }));
    expect(container.querySelector("img")).toHaveAttribute("src", "data:image/png;base64,not a picture");
    expect(bridge.calls).toHaveLength(2);

    await userEvent.click(screen.getByRole("button", { name: "编码图片" }));
    await waitFor(() => expect(bridge.calls).toHaveLength(3));
    expect(bridge.calls[2].args).toEqual({ sourceString: PATH });
  });

  it("saves twice, shows the second path and copies it; nothing is copied before", async () => {
    const writeText = vi.fn(() => Promise.resolve());
    Object.defineProperty(navigator, "clipboard", { value: { writeText }, configurable: true });
    const bridge = bridgeWith(null);
    await renderImageTab();
    const pathField = screen.getByRole("textbox", { name: "图片路径" }) as HTMLInputElement;
    await userEvent.click(screen.getByRole("button", { name: "复制" }));
    expect(writeText).not.toHaveBeenCalled();

    fireEvent.change(textArea(B64), { target: { value: "AAAA" } });
    await userEvent.click(screen.getByRole("button", { name: "下载图片" }));
    await waitFor(() => expect(pathField.value).toBe("/home/u/4.png"));
    fireEvent.change(textArea(B64), { target: { value: "AAAAAAAA" } });
    await userEvent.click(screen.getByRole("button", { name: "下载图片" }));
    await waitFor(() => expect(pathField.value).toBe("/home/u/8.png"));
    expect(bridge.calls.map((c) => c.args)).toEqual([{ sourceString: "AAAA" }, { sourceString: "AAAAAAAA" }]);

    await userEvent.click(screen.getByRole("button", { name: "复制" }));
    expect(writeText).toHaveBeenCalledWith("/home/u/8.png");
  });
});

import { act, fireEvent, screen, waitFor } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { beforeEach, expect, it } from "vitest";
import { clearToastsForTests } from "@/lib/toast";
import { fail, installFakeBridge, ok } from "@/test/fakeBridge";
import { renderPage, shownToast } from "@/test/renderPage";

beforeEach(() => clearToastsForTests());

const picture = () => document.querySelector("img");
const typeText = (value: string) => fireEvent.change(screen.getByPlaceholderText("请输入文本。"), { target: { value } });

it("checks the text before generating; the Code 39 note is always shown", async () => {
  const bridge = installFakeBridge(() => ok(""));
  renderPage(5);
  expect(screen.getByText(/^条形码默认使用39条形码/)).toBeInTheDocument();
  for (const name of ["生成二维码", "生成条形码"]) {
    clearToastsForTests();
    await userEvent.click(screen.getByRole("button", { name }));
    expect(shownToast()).toBe("请先输入字符串。");
  }
  expect(bridge.calls).toHaveLength(0);
  expect(screen.queryByRole("button", { name: /导出图片/ })).toBeNull();
});

it("generates a QR code, exports the text as it is now, keeps the path until a later success", async () => {
  let exportReply = ok("/home/u/1.png");
  const bridge = installFakeBridge((cmd) => (cmd === "get_qrcode" ? ok("PHN2Zz4=") : exportReply));
  renderPage(5);
  typeText("hello");
  await userEvent.click(screen.getByRole("button", { name: "生成二维码" }));
  await waitFor(() => expect(picture()).toHaveAttribute("src", "data:image/svg+xml;base64,PHN2Zz4="));
  expect(bridge.calls[0]).toEqual({ cmd: "get_qrcode", args: { sourceString: "hello" } });

  typeText("edited");
  const exportButton = screen.getByRole("button", { name: /导出图片/ });
  expect(exportButton.textContent).toBe("  导出图片");
  await userEvent.click(exportButton);
  await waitFor(() => expect(screen.getByText("导出的文件路径：/home/u/1.png")).toBeInTheDocument());
  expect(bridge.calls[1]).toEqual({ cmd: "export_qrcode", args: { sourceString: "edited" } });

  exportReply = fail("failed");
  await userEvent.click(exportButton);
  await act(async () => {});
  expect(screen.getByText("导出的文件路径：/home/u/1.png")).toBeInTheDocument();
});

it("a failed barcode keeps the QR code shown but makes the next export a barcode export", async () => {
  const bridge = installFakeBridge((cmd) => {
    if (cmd === "get_qrcode") return ok("UVI=");
    if (cmd === "get_barcode") return fail("unsupported character");
    return ok("/home/u/2.png");
  });
  renderPage(5);
  typeText("abc");
  await userEvent.click(screen.getByRole("button", { name: "生成二维码" }));
  await waitFor(() => expect(picture()).not.toBeNull());
  await userEvent.click(screen.getByRole("button", { name: "生成条形码" }));
  await waitFor(() => expect(bridge.calls).toHaveLength(2));
  await act(async () => {});
  expect(picture()).toHaveAttribute("src", "data:image/svg+xml;base64,UVI=");
  expect(shownToast()).toBeUndefined();
  await userEvent.click(screen.getByRole("button", { name: /导出图片/ }));
  await waitFor(() => expect(bridge.calls).toHaveLength(3));
  expect(bridge.calls[2]).toEqual({ cmd: "export_barcode", args: { sourceString: "abc" } });
});

it("a barcode shows as a PNG picture", async () => {
  installFakeBridge(() => ok("iVBOR"));
  renderPage(5);
  typeText("ABC-1");
  await userEvent.click(screen.getByRole("button", { name: "生成条形码" }));
  await waitFor(() => expect(picture()).toHaveAttribute("src", "data:image/png;base64,iVBOR"));
});

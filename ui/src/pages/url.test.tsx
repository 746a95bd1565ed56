import { fireEvent, screen, waitFor } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { beforeEach, expect, it } from "vitest";
import { clearToastsForTests } from "@/lib/toast";
import { installFakeBridge, ok } from "@/test/fakeBridge";
import { renderPage, shownToast } from "@/test/renderPage";

beforeEach(() => clearToastsForTests());

it.each([
  ["编码", "url_encode", "a b", "a%20b"],
  ["解码", "url_decode", "a%20b", "a b"],
])("URL %s: empty check, then {sourceString} and the reply in the text area", async (button, command, input, output) => {
  const bridge = installFakeBridge(() => ok(output));
  renderPage(2);
  await userEvent.click(screen.getByRole("button", { name: button }));
  expect(shownToast()).toBe("请先输入字符串。");
  expect(bridge.calls).toHaveLength(0);

  const area = screen.getByPlaceholderText("请输入需要转换的文本。") as HTMLTextAreaElement;
  fireEvent.change(area, { target: { value: input } });
  await userEvent.click(screen.getByRole("button", { name: button }));
  await waitFor(() => expect(area.value).toBe(output));
  expect(bridge.calls).toEqual([{ cmd: command, args: { sourceString: input } }]);
});

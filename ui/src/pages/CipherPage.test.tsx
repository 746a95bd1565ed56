import { act, screen, waitFor } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { beforeEach, describe, expect, it } from "vitest";
import { clearToastsForTests } from "@/lib/toast";
import { type FakeOutcome, fail, ok, Refusal } from "@/test/fakeBridge";
import { renderPage, shownToast } from "@/test/renderPage";

/** The page's source index. */
const CIPHER_PAGE = 8;

async function choose(user: ReturnType<typeof userEvent.setup>, trigger: HTMLElement, option: string) {
  await user.click(trigger);
  await user.click(await screen.findByRole("option", { name: option }));
}

const text = () => screen.getByPlaceholderText("请输入需要加密/解密的文本。");
const output = () => screen.getAllByRole("textbox").find((e) => (e as HTMLTextAreaElement).disabled)!;

beforeEach(() => clearToastsForTests());

describe("SM2 tab", () => {
  it("shows the cards' defaults in option order", async () => {
    const user = userEvent.setup();
    renderPage(CIPHER_PAGE, () => ok(""));
    const [encIn, encOut, encKey, encOrder, decIn, decOut, decKey, decOrder] = screen.getAllByRole("combobox");
    expect([encIn, encOut, encKey, encOrder, decIn, decOut, decKey, decOrder].map((c) => c.textContent)).toEqual([
      "无编码", "Hex编码", "Hex编码", "C1C2C3", "Hex编码", "无编码", "Hex编码", "C1C2C3",
    ]);
    await user.click(decOut);
    expect(screen.getAllByRole("option").map((o) => o.textContent)).toEqual(["Base64编码", "Hex编码", "无编码"]);
  });

  it("the key pair fills both key fields; encryption sends the encryption card's record", async () => {
    const user = userEvent.setup();
    const { bridge } = renderPage(CIPHER_PAGE, (cmd) => (cmd === "get_sm2_keypair" ? ok(["04pub", "priv"]) : ok("cipher")));
    await user.click(screen.getByRole("button", { name: "生成随机密钥(Hex编码)" }));
    await waitFor(() => expect(screen.getByPlaceholderText("公钥")).toHaveValue("04pub"));
    expect(screen.getByPlaceholderText("私钥")).toHaveValue("priv");
    await user.type(text(), "hi");
    await choose(user, screen.getAllByRole("combobox")[3], "C1C3C2");
    await user.click(screen.getByRole("button", { name: "加密" }));
    await waitFor(() => expect(output()).toHaveValue("cipher"));
    expect(bridge.calls[0]).toEqual({ cmd: "get_sm2_keypair", args: {} });
    const record = bridge.calls[1].args.sm2EncryptRequest as Record<string, unknown>;
    expect(bridge.calls[1].cmd).toBe("sm2_encrypt");
    expect(Object.entries(record)).toEqual([
      ["input_format", 2],
      ["output_format", 0],
      ["algorithm_type", 1],
      ["source_string", "hi"],
      ["public_key", "04pub"],
      ["public_key_format", 0],
    ]);
  });

  it("checks come before the call; an error reply toasts response_msg and keeps the output", async () => {
    const user = userEvent.setup();
    const { bridge } = renderPage(CIPHER_PAGE, (cmd) => (cmd === "sm2_decrypt" ? fail("Odd number of digits") : ok("x")));
    await user.type(text(), "abc");
    await user.click(screen.getByRole("button", { name: "加密" }));
    expect(await screen.findByText("文本输入和公钥不能为空。")).toBeInTheDocument();
    await user.click(screen.getByRole("button", { name: "解密" }));
    expect(await screen.findByText("文本输入和私钥不能为空。")).toBeInTheDocument();
    expect(bridge.calls).toHaveLength(0);
    await user.type(screen.getByPlaceholderText("私钥"), "k");
    await user.click(screen.getByRole("button", { name: "解密" }));
    expect(await screen.findByText("Odd number of digits")).toBeInTheDocument();
    expect(screen.getByText("错误信息")).toBeInTheDocument();
    expect(output()).toHaveValue("");
    expect(bridge.calls[0].args.sm2EncryptRequest).toEqual({
      input_format: 0,
      output_format: 2,
      algorithm_type: 0,
      source_string: "abc",
      private_key: "k",
      private_key_format: 0,
    });
  });
});

describe("SM3 tab", () => {
  it("the digest replaces the text; an empty text toasts; a failure changes nothing", async () => {
    let reply: FakeOutcome = ok("ABCDEF");
    const user = userEvent.setup();
    const { bridge } = renderPage(CIPHER_PAGE, () => reply);
    await user.click(screen.getByRole("tab", { name: "SM3" }));
    await user.click(screen.getByRole("button", { name: "加密" }));
    expect(await screen.findByText("文本输入不能为空。")).toBeInTheDocument();
    const area = screen.getByPlaceholderText("请输入需要转换的文本。");
    await user.type(area, "abc");
    await user.click(screen.getByRole("button", { name: "加密" }));
    await waitFor(() => expect(area).toHaveValue("ABCDEF"));
    reply = fail("no");
    await user.click(screen.getByRole("button", { name: "加密" }));
    await waitFor(() => expect(bridge.calls).toHaveLength(2));
    expect(bridge.calls.map((c) => c.args)).toEqual([{ sourceString: "abc" }, { sourceString: "ABCDEF" }]);
    expect(area).toHaveValue("ABCDEF");
  });
});

describe("SM4 tab", () => {
  async function openSm4(handler: (cmd: string, args: Record<string, unknown>) => FakeOutcome) {
    const user = userEvent.setup();
    const setup = { ...renderPage(CIPHER_PAGE, handler), user };
    await user.click(screen.getByRole("tab", { name: "SM4" }));
    return setup;
  }

  it("CBC needs the IV; ECB passes without it and sends no IV", async () => {
    const { bridge, user } = await openSm4(() => ok("out"));
    await user.type(text(), "t");
    await user.type(screen.getByPlaceholderText("秘钥"), "k");
    await user.click(screen.getByRole("button", { name: "加密" }));
    expect(await screen.findByText("文本输入、密钥和初始向量不能为空。")).toBeInTheDocument();
    expect(bridge.calls).toHaveLength(0);
    await choose(user, screen.getAllByRole("combobox")[3], "ECB");
    await user.click(screen.getByRole("button", { name: "加密" }));
    await waitFor(() => expect(output()).toHaveValue("out"));
    expect(bridge.calls[0]).toEqual({
      cmd: "sm4_encrypt",
      args: { sm4EncryptRequest: { input_format: 2, output_format: 0, sm4_algorithm_type: 1, source_string: "t", key: "k", key_format: 2 } },
    });
  });

  it("a record that the shell refuses changes nothing and raises no toast", async () => {
    const { bridge, user } = await openSm4((_cmd, args) =>
      "source_string" in (args.sm4EncryptRequest as object)
        ? ok("plain")
        : new Refusal("invalid args `sm4EncryptRequest` for command `sm4_decrypt`: missing field `source_string`"),
    );
    await user.click(screen.getByRole("button", { name: "解密" }));
    await waitFor(() => expect(bridge.calls).toHaveLength(1));
    await user.type(text(), "00");
    await user.type(screen.getByPlaceholderText("秘钥"), "k");
    expect(output()).toHaveValue("");
    await user.click(screen.getByRole("button", { name: "解密" }));
    await waitFor(() => expect(output()).toHaveValue("plain"));
    expect(shownToast()).toBeUndefined();
  });

  it("decryption follows its own card's mode, checks nothing and leaves never-typed fields out", async () => {
    const { bridge, user } = await openSm4(() => fail("iv is required"));
    await choose(user, screen.getAllByRole("combobox")[7], "ECB");
    await user.type(screen.getByPlaceholderText("IV"), "v");
    await user.click(screen.getByRole("button", { name: "解密" }));
    await waitFor(() => expect(bridge.calls).toHaveLength(1));
    expect(bridge.calls[0]).toEqual({
      cmd: "sm4_decrypt",
      args: { sm4EncryptRequest: { input_format: 0, output_format: 2, sm4_algorithm_type: 1, key_format: 2 } },
    });
    await choose(user, screen.getAllByRole("combobox")[7], "CBC");
    await user.type(text(), "00");
    await user.type(screen.getByPlaceholderText("秘钥"), "k");
    await user.click(screen.getByRole("button", { name: "解密" }));
    expect(await screen.findByText("iv is required")).toBeInTheDocument();
    expect(bridge.calls[1].args.sm4EncryptRequest).toEqual({
      input_format: 0,
      output_format: 2,
      sm4_algorithm_type: 0,
      source_string: "00",
      iv: "v",
      iv_format: 2,
      key: "k",
      key_format: 2,
    });
  });

  it("the selects answer the keyboard: type-ahead while closed, then Enter, arrows and Enter", async () => {
    const { bridge, user } = await openSm4(() => ok("out"));
    const [encIn, , , encMode] = screen.getAllByRole("combobox");
    act(() => encMode.focus());
    await user.keyboard("e");
    expect(encMode).toHaveTextContent("ECB");
    expect(screen.queryByRole("listbox")).toBeNull();
    act(() => encIn.focus());
    await user.keyboard("{Enter}");
    expect(await screen.findByRole("listbox")).toBeInTheDocument();
    await user.keyboard("{ArrowUp}{Enter}");
    await waitFor(() => expect(screen.queryByRole("listbox")).toBeNull());
    expect(encIn).toHaveTextContent("Base64编码");
    await user.type(text(), "dA==");
    await user.type(screen.getByPlaceholderText("秘钥"), "k");
    await user.click(screen.getByRole("button", { name: "加密" }));
    await waitFor(() => expect(bridge.calls).toHaveLength(1));
    expect(bridge.calls[0].args.sm4EncryptRequest).toMatchObject({ input_format: 1, sm4_algorithm_type: 1 });
  });

  it("leaving the tab and coming back empties the fields and restores the defaults", async () => {
    const { user } = await openSm4(() => ok(""));
    await user.type(screen.getByPlaceholderText("秘钥"), "k");
    await choose(user, screen.getAllByRole("combobox")[3], "ECB");
    await user.click(screen.getByRole("tab", { name: "SM2" }));
    await user.click(screen.getByRole("tab", { name: "SM4" }));
    expect(screen.getByPlaceholderText("秘钥")).toHaveValue("");
    expect(screen.getAllByRole("combobox")[3]).toHaveTextContent("CBC");
  });
});

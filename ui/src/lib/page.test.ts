import { describe, expect, it } from "vitest";
import { callCommand, isEmpty } from "@/lib/page";
import { fail, installFakeBridge, ok, Refusal } from "@/test/fakeBridge";

describe("page conventions", () => {
  it("leaves out never-typed fields, also inside records, but sends null", async () => {
    const sent: unknown[] = [];
    window.__BRENVALE_IPC__ = ({ cmd: _c, callback: _b, error: _e, ...args }) => sent.push(args);
    void callCommand("sm4_decrypt", {
      sm4EncryptRequest: { key: "k", iv: undefined, iv_format: undefined, source_string: "" },
      sourceTimestamp: null,
      extra: undefined,
    });
    expect(sent[0]).toEqual({ sm4EncryptRequest: { key: "k", source_string: "" }, sourceTimestamp: null });
    expect(Object.keys(sent[0] as object)).not.toContain("extra");
  });

  it("parses the reply text once into the envelope", async () => {
    installFakeBridge((cmd) => (cmd === "a" ? ok("{\"x\":1}") : fail("bad")));
    await expect(callCommand("a")).resolves.toEqual({ response_code: 0, response_msg: "{\"x\":1}" });
    await expect(callCommand("b")).resolves.toEqual({ response_code: 1, response_msg: "bad" });
  });

  it("a refused call rejects with the shell's text", async () => {
    installFakeBridge(() => new Refusal("invalid args `sourceString` for command `base64_encode`"));
    await expect(callCommand("base64_encode", {})).rejects.toMatch(/^invalid args/);
  });

  it.each([
    [undefined, true],
    ["", true],
    [" ", false],
    ["a", false],
  ])("isEmpty(%j) is %s", (text, empty) => {
    expect(isEmpty(text)).toBe(empty);
  });
});

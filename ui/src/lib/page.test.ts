import { describe, expect, it, vi } from "vitest";
import { isEmpty, runCommand } from "@/lib/page";
import { type FakeOutcome, fail, installFakeBridge, ok, Refusal } from "@/test/fakeBridge";

describe("page conventions", () => {
  it("leaves out never-typed fields, also inside records, but sends null", async () => {
    const sent: unknown[] = [];
    window.__BRENVALE_IPC__ = ({ cmd: _c, callback: _b, error: _e, ...args }) => sent.push(args);
    const args = {
      sm4EncryptRequest: { key: "k", iv: undefined, iv_format: undefined, source_string: "" },
      sourceTimestamp: null,
      extra: undefined,
    };
    void runCommand("sm4_decrypt", args, () => {});
    expect(sent[0]).toEqual({ sm4EncryptRequest: { key: "k", source_string: "" }, sourceTimestamp: null });
    expect(Object.keys(sent[0] as object)).not.toContain("extra");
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

describe("running a command for a page", () => {
  it.each<[string, FakeOutcome, unknown[] | null, unknown[] | null]>([
    ["a success goes to ok", ok("r"), ["r"], null],
    ["a null payload is a success too", ok(null), [null], null],
    ["the reply text is parsed once", ok('{"x":1}'), ['{"x":1}'], null],
    ["any other code goes to failed", fail("bad"), null, ["bad"]],
    ["a refusal reaches neither", new Refusal("command x not found"), null, null],
  ])("%s", async (_, outcome, okWith, failedWith) => {
    installFakeBridge(() => outcome);
    const [okHandler, failedHandler] = [vi.fn(), vi.fn()];
    await expect(runCommand("x", {}, okHandler, failedHandler)).resolves.toBeUndefined();
    expect(okHandler.mock.calls).toEqual(okWith ? [okWith] : []);
    expect(failedHandler.mock.calls).toEqual(failedWith ? [failedWith] : []);
  });

  it("a failure with nothing to do for it is no error", async () => {
    installFakeBridge(() => fail("bad"));
    await expect(runCommand("x", {}, () => {})).resolves.toBeUndefined();
  });
});

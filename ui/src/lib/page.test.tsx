import { render, screen } from "@testing-library/react";
import { beforeEach, describe, expect, it, vi } from "vitest";
import { Toaster } from "@/components/Toaster";
import { callCommand, isEmpty, type ReplyHandlers, runCommand } from "@/lib/page";
import { clearToastsForTests } from "@/lib/toast";
import { type FakeOutcome, fail, installFakeBridge, ok, Refusal } from "@/test/fakeBridge";
import { shownToast } from "@/test/renderPage";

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
    await expect(callCommand("base64_encode", {})).rejects.toThrow(new Error("invalid args `sourceString` for command `base64_encode`"));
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
  beforeEach(() => clearToastsForTests());

  const made = (msg: unknown) => `made of ${String(msg)}`;
  it.each<[string, FakeOutcome, Omit<ReplyHandlers<unknown>, "ok" | "failed">, unknown[] | null, unknown[] | null, string | undefined]>([
    ["a success goes to ok only, even with a toast named", ok("r"), { toast: "fixed" }, ["r"], null, undefined],
    ["a null payload is a success too", ok(null), {}, [null], null, undefined],
    ["a failure without a toast shows nothing", fail("bad"), {}, null, ["bad"], undefined],
    ["a failure raises the fixed toast", fail("bad"), { toast: "fixed" }, null, ["bad"], "fixed"],
    ["a failure raises a toast made of response_msg", fail("bad"), { toast: made }, null, ["bad"], "made of bad"],
    ["a refusal changes nothing and shows nothing", new Refusal("command x not found"), { toast: "fixed" }, null, null, undefined],
  ])("%s", async (_, outcome, extra, okWith, failedWith, toast) => {
    installFakeBridge(() => outcome);
    render(<Toaster />);
    const handlers = { ok: vi.fn(), failed: vi.fn(), ...extra };
    await expect(runCommand("x", {}, handlers)).resolves.toBeUndefined();
    expect(handlers.ok.mock.calls).toEqual(okWith ? [okWith] : []);
    expect(handlers.failed.mock.calls).toEqual(failedWith ? [failedWith] : []);
    expect(shownToast()).toBe(toast);
    expect(screen.queryAllByText("错误信息")).toHaveLength(toast === undefined ? 0 : 1);
  });
});

import { afterEach, describe, expect, it } from "vitest";
import { type CallMessage, invoke, localFileUrl, openFileDialog, SERVICE_KEY } from "@/lib/native";

const fns = window as unknown as Record<string, ((v: unknown) => void) | undefined>;

function capture(): CallMessage[] {
  const sent: CallMessage[] = [];
  window.__BRENVALE_IPC__ = (m) => sent.push(m);
  return sent;
}

afterEach(() => {
  delete window.__BRENVALE_IPC__;
});

describe("invoke", () => {
  it("posts cmd, two distinct ids and the arguments beside them", () => {
    const sent = capture();
    void invoke("base64_encode", { sourceString: "a" });
    expect(sent).toHaveLength(1);
    const { cmd, callback, error, ...args } = sent[0];
    expect(cmd).toBe("base64_encode");
    expect(args).toEqual({ sourceString: "a" });
    for (const id of [callback, error]) {
      expect(Number.isInteger(id) && id >= 0 && id <= 0xffffffff).toBe(true);
      expect(typeof fns[`_${id}`]).toBe("function");
    }
    expect(callback).not.toBe(error);
  });

  it("an argument cannot replace cmd or the ids", () => {
    const sent = capture();
    void invoke("get_about_version", { cmd: "x", callback: 1, error: 2 });
    expect(sent[0].cmd).toBe("get_about_version");
    expect(fns[`_${sent[0].callback}`]).toBeTypeOf("function");
    expect(fns[`_${sent[0].error}`]).toBeTypeOf("function");
  });

  it.each([
    ["success", "callback", "reply text"],
    ["failure", "error", "command nope not found"],
  ] as const)("the %s function settles the call once and removes both", async (_, which, value) => {
    const sent = capture();
    const call = invoke("nope");
    const { callback, error } = sent[0];
    fns[`_${sent[0][which]}`]!(value);
    if (which === "callback") await expect(call).resolves.toBe(value);
    else {
      await expect(call).rejects.toBeInstanceOf(Error);
      await expect(call).rejects.toThrow(value);
    }
    expect(fns[`_${callback}`]).toBeUndefined();
    expect(fns[`_${error}`]).toBeUndefined();
  });

  it("rejects with an Error when the shell has injected no bridge", async () => {
    const call = invoke("get_about_version");
    await expect(call).rejects.toBeInstanceOf(Error);
    await expect(call).rejects.toThrow("native bridge is not available");
  });

  it("sends the empty argument set when none is given", () => {
    const sent = capture();
    void invoke("get_current_timestamp");
    const { cmd: _c, callback: _b, error: _e, ...rest } = sent[0];
    expect(rest).toEqual({});
  });
});

describe("file dialog and local files", () => {
  it("asks the dialog service for one picture and yields its path", async () => {
    const sent = capture();
    const picked = openFileDialog({ filters: [{ name: "Image", extensions: ["png", "jpeg", "jpg"] }] });
    const m = sent[0];
    expect(m[SERVICE_KEY]).toBe("dialog");
    expect(m.cmd).toBe("open");
    expect(m.multiple).toBe(false);
    expect(m.filters).toEqual([{ name: "Image", extensions: ["png", "jpeg", "jpg"] }]);
    fns[`_${m.callback}`]!("/home/u/a b.png");
    await expect(picked).resolves.toBe("/home/u/a b.png");
  });

  it("percent-encodes the whole absolute path", () => {
    expect(localFileUrl("/home/u/图 1#.png")).toBe(
      "brenvale-file://localhost/%2Fhome%2Fu%2F%E5%9B%BE%201%23.png",
    );
  });
});

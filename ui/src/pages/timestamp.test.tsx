import { act, fireEvent, screen, waitFor } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { type FakeCall, fail, installFakeBridge, ok } from "@/test/fakeBridge";
import { renderPage } from "@/test/renderPage";
import { readTimestamp } from "./timestamp/readTimestamp";

afterEach(() => vi.useRealTimers());

describe("reading the timestamp input", () => {
  it.each([
    [" -12abc", -12],
    ["0x10", 16],
    ["0XfF", 255],
    ["-0x10", -16],
    ["+7", 7],
    ["\t\n 42 43", 42],
    ["1.5e3", 1],
    ["9007199254740993", 9007199254740992],
    ["abc", null],
    ["", null],
    ["-", null],
    ["  ", null],
    ["- 1", null],
    ["-0", 0],
  ])("%j reads as %s", (text, expected) => {
    expect(readTimestamp(text)).toBe(expected);
  });
});

describe("timestamp page", () => {
  const isClock = (c: { cmd: string }) => c.cmd === "get_current_timestamp";
  const nowCalls = (calls: { cmd: string }[]) => calls.filter(isClock).length;
  // The clock ticks whenever a second has passed, so it may come between any two calls.
  const lastConversion = (calls: FakeCall[]) => calls.filter((c) => !isClock(c)).at(-1);

  it("asks for the time when shown and every second, and stops when left", async () => {
    vi.useFakeTimers();
    let t = 1700000000;
    const bridge = installFakeBridge((cmd) => (cmd === "get_current_timestamp" ? ok(String(t++)) : fail("")));
    const { unmount } = renderPage(4);
    expect(bridge.calls[0]).toEqual({ cmd: "get_current_timestamp", args: {} });
    await act(async () => {});
    expect(screen.getByTestId("current-timestamp")).toHaveTextContent("1700000000");
    await act(async () => vi.advanceTimersByTime(1000));
    expect(screen.getByTestId("current-timestamp")).toHaveTextContent("1700000001");
    await act(async () => vi.advanceTimersByTime(2000));
    expect(nowCalls(bridge.calls)).toBe(4);
    unmount();
    await act(async () => vi.advanceTimersByTime(5000));
    expect(nowCalls(bridge.calls)).toBe(4);
  });

  it.each([
    [" -12abc", -12],
    ["0x10", 16],
    ["letters", null],
    ["", null],
  ])("转换 of the timestamp %j sends %s", async (input, sent) => {
    const bridge = installFakeBridge((cmd) => (cmd === "get_current_timestamp" ? ok("1") : ok("1970-01-01 08:00:00")), {
      hold: true,
    });
    renderPage(4);
    fireEvent.change(screen.getByPlaceholderText("请输入时间戳。"), { target: { value: input } });
    fireEvent.click(screen.getAllByRole("button", { name: "转换" })[0]);
    expect(bridge.calls.at(-1)).toEqual({ cmd: "format_timestamp_to_datetime", args: { sourceTimestamp: sent } });
    expect(Object.keys(bridge.calls.at(-1)!.args)).toEqual(["sourceTimestamp"]);
  });

  it("shows the converted values; a failed reply keeps the former one", async () => {
    let dateReply = ok("2023-11-15 06:13:20");
    const bridge = installFakeBridge((cmd) => {
      if (cmd === "get_current_timestamp") return ok("1");
      if (cmd === "format_timestamp_to_datetime") return dateReply;
      return ok("1700000000");
    });
    renderPage(4);
    fireEvent.change(screen.getByPlaceholderText("请输入时间戳。"), { target: { value: "1700000000" } });
    fireEvent.click(screen.getAllByRole("button", { name: "转换" })[0]);
    await waitFor(() => expect(screen.getByRole("textbox", { name: "时间" })).toHaveValue("2023-11-15 06:13:20"));
    dateReply = fail("");
    fireEvent.click(screen.getAllByRole("button", { name: "转换" })[0]);
    await act(async () => {});
    expect(screen.getByRole("textbox", { name: "时间" })).toHaveValue("2023-11-15 06:13:20");

    fireEvent.change(screen.getByPlaceholderText("YYYY-MM-DD HH:MM:SS"), { target: { value: "2023-11-15 06:13:20" } });
    fireEvent.click(screen.getAllByRole("button", { name: "转换" })[1]);
    await waitFor(() => expect(screen.getByRole("textbox", { name: "时间戳" })).toHaveValue("1700000000"));
    expect(lastConversion(bridge.calls)).toEqual({ cmd: "format_datetime_to_timestamp", args: { sourceString: "2023-11-15 06:13:20" } });
  });

  it("the date-time input is absent until typed and sent empty once emptied", () => {
    const bridge = installFakeBridge(() => ok("1"), { hold: true });
    renderPage(4);
    const convert = () => fireEvent.click(screen.getAllByRole("button", { name: "转换" })[1]);
    convert();
    expect(bridge.calls.at(-1)).toEqual({ cmd: "format_datetime_to_timestamp", args: {} });
    const input = screen.getByPlaceholderText("YYYY-MM-DD HH:MM:SS");
    fireEvent.change(input, { target: { value: "x" } });
    fireEvent.change(input, { target: { value: "" } });
    convert();
    expect(bridge.calls.at(-1)).toEqual({ cmd: "format_datetime_to_timestamp", args: { sourceString: "" } });
  });
});

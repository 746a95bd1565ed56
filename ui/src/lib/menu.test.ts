import { describe, expect, it } from "vitest";
import { applyMenuConfig } from "@/lib/menu";
import { builtInEntries, menuConfigRequests } from "@/pages/registry";

const labels = (entries: { label: string }[]) => entries.map((e) => e.label);
const row = (source_index: number, menu_index: number, id = source_index + 1) => ({ id, menu_index, source_index });

describe("menu order", () => {
  it("the default pairs are n,n for n = 0..8", () => {
    expect(menuConfigRequests()).toEqual([...Array(9).keys()].map((n) => ({ menu_index: n, source_index: n })));
  });

  it("sorts the entries by stored position", () => {
    // 文本对比 (source 7) moved to position 1; 1..6 shift down by one.
    const rows = [row(0, 0), row(7, 1), row(1, 2), row(2, 3), row(3, 4), row(4, 5), row(5, 6), row(6, 7), row(8, 8)];
    const sorted = applyMenuConfig(builtInEntries(), rows);
    expect(labels(sorted)).toEqual([
      "转换工具", "文本对比", "格式化", "UrlEncode/UrlDecode", "摘要算法(MD5,SHA)", " 时间戳", "二维码", "调色器", "加密算法",
    ]);
    expect(sorted.map((e) => e.menuIndex)).toEqual([0, 1, 2, 3, 4, 5, 6, 7, 8]);
  });

  it("a later row for the same source replaces an earlier one", () => {
    const sorted = applyMenuConfig(builtInEntries(), [row(0, 5), row(0, 9)]);
    expect(sorted[sorted.length - 1]).toMatchObject({ sourceIndex: 0, menuIndex: 9 });
  });

  it.each([
    ["not a list", "lock error"],
    ["null", null],
    ["rows without integers", [{ id: 1, menu_index: "3", source_index: 0 }]],
  ])("keeps the built-in order for %s", (_, rows) => {
    expect(applyMenuConfig(builtInEntries(), rows)).toEqual(builtInEntries());
  });

  it("the stored table order gives back the same entries, so nothing renders again", () => {
    const entries = builtInEntries();
    expect(applyMenuConfig(entries, menuConfigRequests())).toBe(entries);
    expect(applyMenuConfig(entries, [row(1, 0), row(0, 1)])).not.toBe(entries);
  });

  it("a missing source keeps its position and equal positions order by source", () => {
    const sorted = applyMenuConfig(builtInEntries(), [row(8, 0)]);
    expect(sorted.slice(0, 2).map((e) => e.sourceIndex)).toEqual([0, 8]);
  });
});

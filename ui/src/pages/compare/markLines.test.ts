import { describe, expect, it } from "vitest";
import { markLines } from "@/pages/compare/markLines";

describe("line marking", () => {
  it.each([
    ["two empty texts", "", "", [], []],
    ["identical texts", "a\nb\nc", "a\nb\nc", [], []],
    ['"a" against "b"', "a", "b", [1], [1]],
    ["a line added at the end, texts ending in a line break", "x\ny\n", "x\ny\nz\n", [], [3]],
    // The insertion "\nz" holds no break but its leading one, so the left pane's current line is marked too.
    ["a line added at the end, no final line break", "x\ny", "x\ny\nz", [2], [3]],
    ["a deletion with a leading line break", "a\nb", "a", [2], [1]],
    ["two whole lines deleted in the middle", "a\nb\nc\nd", "a\nd", [2, 3], []],
    ["one changed word in the second line", "one\ntwo three\nfour", "one\ntwo 3\nfour", [2], [2]],
    ["everything new on the right", "", "p\nq", [], [1, 2]],
  ])("%s", (_name, left, right, leftMarks, rightMarks) => {
    expect(markLines(left, right)).toEqual({ left: leftMarks, right: rightMarks });
  });
});

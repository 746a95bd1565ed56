import DiffMatchPatch from "diff-match-patch";

// Which lines of each pane differ, from a character diff mapped to whole lines.

export interface MarkedLines {
  /** Line numbers, counted from 1, in ascending order. */
  left: number[];
  right: number[];
}

const DELETE = -1;
const INSERT = 1;

function lineBreaks(text: string): number {
  let n = 0;
  for (const c of text) if (c === "\n") n++;
  return n;
}

export function markLines(left: string, right: string): MarkedLines {
  if (left === "" && right === "") return { left: [], right: [] };
  const dmp = new DiffMatchPatch();
  const diff = dmp.diff_main(left, right);
  dmp.diff_cleanupSemantic(diff);

  const marks = { left: new Set<number>(), right: new Set<number>() };
  const cursor = { left: 1, right: 1 };
  const markRange = (side: "left" | "right", from: number, to: number) => {
    for (let line = from; line <= to; line++) marks[side].add(line);
  };

  for (const [op, text] of diff) {
    if (text === "") continue;
    let lines = lineBreaks(text);
    if (op !== DELETE && op !== INSERT) {
      cursor.left += lines;
      cursor.right += lines;
      continue;
    }
    const own = op === DELETE ? "left" : "right";
    const other = op === DELETE ? "right" : "left";
    // A leading line break belongs to the line before; the change starts on the next one.
    if (text.startsWith("\n")) {
      cursor[own]++;
      lines--;
    }
    if (lines === 0) markRange(other, cursor[other], cursor[other]);
    // A trailing line break ends the last changed line; it does not reach into the next.
    const span = text.endsWith("\n") ? lines - 1 : lines;
    markRange(own, cursor[own], cursor[own] + span);
    cursor[own] += lines;
  }
  const sorted = (s: Set<number>) => [...s].sort((a, b) => a - b);
  return { left: sorted(marks.left), right: sorted(marks.right) };
}

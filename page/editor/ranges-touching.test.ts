// @vitest-environment node
import { describe, expect, it } from "vitest";
import { rangesTouching } from "./ranges-touching";
import type { TextRange } from "./text";

/** What a pass over every range finds: the clamped range overlaps [from, to). */
function touchingByPass(ranges: readonly TextRange[], from: number, to: number, length: number): TextRange[] {
  return ranges.filter((range) => {
    const start = Math.min(Math.max(0, range.start), length);
    const end = Math.min(Math.max(start, range.end), length);
    return start < to && end > from;
  });
}

const sortedByStart = (ranges: TextRange[]) => [...ranges].sort((a, b) => a.start - b.start || a.end - b.end);

describe("rangesTouching", () => {
  // One finding per fifth line of 10-character lines, a long one over many
  // lines, one past the end of the text and one starting before it.
  const many = sortedByStart([
    ...Array.from({ length: 1000 }, (_, index) => ({ start: index * 55 + 2, end: index * 55 + 9 })),
    { start: 100, end: 30000 },
    { start: -5, end: 3 },
    { start: 60000, end: 60010 },
    { start: 54000, end: 54000 },
  ]);
  const length = 55000;

  it.each([
    ["a line with one finding", 0, 11],
    ["a line inside the long finding only", 1111, 1121],
    ["a stretch of a hundred lines", 20000, 21100],
    ["the last line, where the finding past the end is clamped", 54990, 55000],
    ["an empty line at a finding's end", 9, 9],
    ["the whole text", 0, length],
    ["nothing before the text", -10, 0],
  ])("%s: the same ranges in the same order as a pass over all", (_, from, to) => {
    expect(rangesTouching(many, from, to, length)).toEqual(touchingByPass(many, from, to, length));
  });

  it("answers for every line exactly as a pass over all, and again after the text's length changed", () => {
    for (const textLength of [length, 30000]) {
      for (let from = 0; from < textLength; from += 97) {
        expect(rangesTouching(many, from, from + 11, textLength)).toEqual(touchingByPass(many, from, from + 11, textLength));
      }
    }
  });

  it("reads an unsorted list whole", () => {
    const unsorted = [{ start: 50, end: 60 }, { start: 5, end: 8 }, { start: 30, end: 31 }];
    expect(rangesTouching(unsorted, 0, 40, 100)).toEqual([{ start: 5, end: 8 }, { start: 30, end: 31 }]);
  });
});

// @vitest-environment node
import { describe, expect, test } from "vitest";
import { diffLines, diffLinesByIndex, LCS_CELL_LIMIT, splitLines, type DiffStep } from "./line-diff";

/** Steps written compactly: "=1,1", "-2", "+3". */
function compact(steps: DiffStep[]): string[] {
  return steps.map((step) =>
    step.kind === "equal" ? `=${step.leftLine},${step.rightLine}` : step.kind === "delete" ? `-${step.leftLine}` : `+${step.rightLine}`,
  );
}

function lines(count: number, prefix = "line"): string {
  return Array.from({ length: count }, (_, index) => `${prefix} ${index}`).join("\n");
}

describe("splitLines", () => {
  test.each([
    ["", [""]],
    ["a", ["a"]],
    ["a\n", ["a", ""]],
    ["a\r\nb", ["a\r", "b"]],
  ])("%j", (text, expected) => {
    expect(splitLines(text)).toEqual(expected);
  });
});

describe("diffLines", () => {
  test.each([
    ["identical", "a\nb\nc", "a\nb\nc", ["=1,1", "=2,2", "=3,3"]],
    ["both empty", "", "", ["=1,1"]],
    ["one line changed", "a\nb\nc", "a\nB\nc", ["=1,1", "-2", "+2", "=3,3"]],
    ["line inserted", "a\nc", "a\nb\nc", ["=1,1", "+2", "=2,3"]],
    ["line removed", "a\nb\nc", "a\nc", ["=1,1", "-2", "=3,2"]],
    ["lines appended", "a", "a\nb\nc", ["=1,1", "+2", "+3"]],
    ["everything replaced", "a\nb", "x\ny", ["-1", "-2", "+1", "+2"]],
    // On a tie the deletion is walked first.
    ["tie prefers deletion", "a\nb", "b\na", ["-1", "=2,1", "+2"]],
    ["lines compare exactly", "Foo \nbar", "foo\nbar", ["-1", "+1", "=2,2"]],
  ])("%s", (_name, left, right, expected) => {
    expect(compact(diffLines(left, right))).toEqual(expected);
  });

  test("finds the alignment the position pairing misses", () => {
    const left = "head\nx\ny\nz";
    const right = "new\nhead\nx\ny\nz";
    expect(compact(diffLines(left, right))).toEqual(["+1", "=1,2", "=2,3", "=3,4", "=4,5"]);
  });

  test("every line of both sides appears exactly once, in order", () => {
    const left = "a\nb\nc\nd\ne\nf";
    const right = "b\nx\nd\ne\ny\nf\ng";
    const steps = diffLines(left, right);
    const leftSeen = steps.flatMap((step) => (step.kind === "insert" ? [] : [step.leftLine]));
    const rightSeen = steps.flatMap((step) => (step.kind === "delete" ? [] : [step.rightLine]));
    expect(leftSeen).toEqual([1, 2, 3, 4, 5, 6]);
    expect(rightSeen).toEqual([1, 2, 3, 4, 5, 6, 7]);
    expect(steps.filter((step) => step.kind === "equal")).toHaveLength(4); // b d e f
  });

  // 2,000 × 3,000 cells is exactly the limit; one more right line is over it.
  test.each([
    ["exactly at the limit uses the table", 1_999, 2_999, true],
    ["one row over the limit pairs by position", 1_999, 3_000, false],
  ])("%s", (_name, leftCount, rightCount, aligned) => {
    expect((leftCount + 1) * (rightCount + 1) > LCS_CELL_LIMIT).toBe(!aligned);
    // The right text has one extra line at the top: the table realigns, the pairing cannot.
    const left = lines(leftCount);
    const right = `inserted\n${lines(rightCount - 1)}`;
    const steps = diffLines(left, right);
    const equal = steps.filter((step) => step.kind === "equal").length;
    if (aligned) expect(equal).toBe(leftCount);
    else expect(equal).toBe(0);
  });
});

describe("diffLinesByIndex", () => {
  test.each([
    ["same lengths", ["a", "b"], ["a", "c"], ["=1,1", "-2", "+2"]],
    ["longer left", ["a", "b", "c"], ["a"], ["=1,1", "-2", "-3"]],
    ["longer right", ["a"], ["x", "b"], ["-1", "+1", "+2"]],
    ["no alignment is searched", ["a", "b"], ["new", "a", "b"], ["-1", "+1", "-2", "+2", "+3"]],
  ])("%s", (_name, left, right, expected) => {
    expect(compact(diffLinesByIndex(left, right))).toEqual(expected);
  });
});

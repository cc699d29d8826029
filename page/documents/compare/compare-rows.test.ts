// @vitest-environment node
import { describe, expect, test } from "vitest";
import { uiTexts, fillPlaceholders } from "../../ui";
import { buildCompareRows, hasDifferences, type CompareRow } from "./compare-rows";

/** A row as "kind L:number:text | R:number:text", sides of kind "empty" as "·". */
function show(row: CompareRow): string {
  const side = (s: CompareRow["left"]) => (s.kind === "empty" ? "·" : `${s.lineNumber}:${s.text}`);
  return `${row.kind} ${side(row.left)} | ${side(row.right)}`;
}

describe("buildCompareRows", () => {
  test("a three-line text that differs in its second line", () => {
    const { rows, summary } = buildCompareRows("one\ntwo\nthree", "one\nTWO\nthree");
    expect(rows.map(show)).toEqual(["equal 1:one | 1:one", "change 2:two | 2:TWO", "equal 3:three | 3:three"]);
    expect(summary).toEqual({ added: 0, removed: 0, changed: 1 });
    expect(fillPlaceholders(uiTexts.en.fileCompareSummary, summary)).toBe("Added 0 / Removed 0 / Changed 1");
  });

  test.each([
    ["insertion", "a\nc", "a\nb\nc", ["equal 1:a | 1:a", "insert · | 2:b", "equal 2:c | 3:c"], { added: 1, removed: 0, changed: 0 }],
    ["deletion", "a\nb\nc", "a\nc", ["equal 1:a | 1:a", "delete 2:b | ·", "equal 3:c | 2:c"], { added: 0, removed: 1, changed: 0 }],
    [
      "more deleted than inserted: pairs, then deletions",
      "a\nb\nc\nz",
      "x\nz",
      ["change 1:a | 1:x", "delete 2:b | ·", "delete 3:c | ·", "equal 4:z | 2:z"],
      { added: 0, removed: 2, changed: 1 },
    ],
    [
      "more inserted than deleted: pairs, then insertions",
      "a\nz",
      "x\ny\nw\nz",
      ["change 1:a | 1:x", "insert · | 2:y", "insert · | 3:w", "equal 2:z | 4:z"],
      { added: 2, removed: 0, changed: 1 },
    ],
    ["empty left", "", "a", ["change 1: | 1:a"], { added: 0, removed: 0, changed: 1 }],
    ["trailing line feed added", "a", "a\n", ["equal 1:a | 1:a", "insert · | 2:"], { added: 1, removed: 0, changed: 0 }],
  ])("%s", (_name, left, right, expected, summary) => {
    const result = buildCompareRows(left, right);
    expect(result.rows.map(show)).toEqual(expected);
    expect(result.summary).toEqual(summary);
  });

  test("an empty side keeps the row's kind on the other side", () => {
    const [row] = buildCompareRows("gone", "").rows;
    expect(row).toEqual({
      kind: "change",
      left: { lineNumber: 1, text: "gone", kind: "change" },
      right: { lineNumber: 1, text: "", kind: "change" },
    });
    const deleted = buildCompareRows("a\nb", "a").rows[1];
    expect(deleted.right).toEqual({ lineNumber: null, text: "", kind: "empty" });
  });

  test("both panes get one line per row", () => {
    const { rows } = buildCompareRows("a\nb\nc\nd", "b\nx\ny\nd\ne");
    const left = rows.filter((row) => row.left.kind !== "empty").map((row) => row.left.lineNumber);
    const right = rows.filter((row) => row.right.kind !== "empty").map((row) => row.right.lineNumber);
    expect(left).toEqual([1, 2, 3, 4]);
    expect(right).toEqual([1, 2, 3, 4, 5]);
  });
});

describe("hasDifferences", () => {
  test.each([
    ["a\nb", "a\nb", false],
    ["", "", false],
    ["a", "b", true],
    ["a", "a\n", true],
  ])("%j against %j: %s", (left, right, expected) => {
    expect(hasDifferences(buildCompareRows(left, right).summary)).toBe(expected);
  });
});

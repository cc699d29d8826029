// @vitest-environment node
import { describe, expect, test } from "vitest";
import { alignOperatorLines, computeAlignOperators, findOperatorOutsideQuotes } from "./align-operators";

describe("findOperatorOutsideQuotes", () => {
  test.each([
    // line, operator, index
    ["a = 1", "=", 2],
    ["a == 1", "=", -1],
    ["a === 1", "=", -1],
    ["a != 1", "=", -1],
    ["a <= 1", "=", -1],
    ["a >= 1", "=", -1],
    ["f => 1", "=", -1],
    ["a += 1", "=", 3],
    ["a := 1", "=", 3],
    ["a ??= 1", "=", 4],
    ["a <<= 1", "=", 4],
    ["a >>>= 1", "=", 5],
    ['s = "x=1"', "=", 2],
    ['"x=1" y = 2', "=", 8],
    ['"a\\"=" b = 1', "=", 9], // an escaped quote does not close
    ["'a' + `b=` c = 1", "=", 13],
    ['"open = no close', "=", -1], // a quote never spans lines
    ["a => b", "=>", 2],
    ["'=>' a => b", "=>", 7],
    ["a = b", "=>", -1],
  ] as const)("%j %s", (line, operator, index) => {
    expect(findOperatorOutsideQuotes(line, operator)).toBe(index);
  });
});

describe("alignOperatorLines", () => {
  test.each([
    // lines, aligned
    [["a = 1", "abc = 2"], ["a    = 1", "abc  = 2"]], // both "=" in the sixth column
    [["a=1", "bb=2"], ["a  = 1", "bb = 2"]],
    [["x => 1", "y = 2"], ["x  => 1", "y = 2"]], // the arrow wins; the "=" line stays
    [["a += 1", "bb = 2"], ["a  += 1", "bb  = 2"]], // compound operators stay whole
    [["total -= 1", "x *= 2", "y = 3"], ["total  -= 1", "x      *= 2", "y       = 3"]],
    [["k ??= v", "kk := w"], ["k  ??= v", "kk  := w"]],
    [['key = "a=b"', 'k = "c"'], ['key  = "a=b"', 'k    = "c"']],
    [["a = 1", "", "no operator", "\tb = 2"], ["a   = 1", "", "no operator", "\tb  = 2"]], // a tab counts as one
  ])("%j", (lines, aligned) => {
    expect(alignOperatorLines(lines)).toEqual(aligned);
  });

  test.each([[["a == b", "c != d"]], [["plain", ""]], [["<= >= !="]]])("nothing to align in %j", (lines) => {
    expect(alignOperatorLines(lines)).toBeNull();
  });

  test("aligning again moves the operators one more column", () => {
    const once = alignOperatorLines(["a = 1", "abc = 2"])!;
    expect(alignOperatorLines(once)).toEqual(["a     = 1", "abc   = 2"]);
  });
});

describe("computeAlignOperators", () => {
  const text = "head\na = 1\nabc = 2\ntail";

  test("rewrites the selection's line block and selects it", () => {
    expect(computeAlignOperators(text, 6, 12)).toEqual({
      start: 5,
      end: 18,
      text: "a    = 1\nabc  = 2",
      selectionStart: 5,
      selectionEnd: 22,
    });
  });

  test("an empty selection does nothing", () => {
    expect(computeAlignOperators(text, 6, 6)).toBeNull();
  });

  test("a block without operators does nothing", () => {
    expect(computeAlignOperators("x == y\nz", 0, 8)).toBeNull();
  });
});

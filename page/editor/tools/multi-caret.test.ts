// @vitest-environment node
import { describe, expect, test } from "vitest";
import {
  buildMultiCompositionPreview,
  computeMultiCaretEdit,
  computeNextMatchSelection,
  distributePasteText,
  findNextUnselectedMatch,
  findWordAtCaret,
  moveCaretsHorizontally,
  moveCaretsVertically,
  normalizeCaretOffsets,
  sortMultiCursorRanges,
} from "./multi-caret";

const r = (start: number, end = start) => ({ start, end });
const carets = (...offsets: number[]) => offsets.map((offset) => r(offset));
const face = "\u{1F600}"; // two UTF-16 units

describe("sortMultiCursorRanges", () => {
  test("clamps, orders by start then end and keeps identical ranges once", () => {
    expect(sortMultiCursorRanges([r(5, 9), r(2), r(-3, 1), r(2), r(2, 4), r(20, 30)], 10)).toEqual([
      r(0, 1),
      r(2),
      r(2, 4),
      r(5, 9),
      r(10),
    ]);
  });
});

describe("findWordAtCaret", () => {
  test.each([
    // text, caret, word or null
    ["foo bar", 1, "foo"],
    ["foo bar", 3, "foo"], // right after the word
    ["foo bar", 4, "bar"],
    ["a.b + c", 1, "a.b"], // dots belong to words
    ["x=a-b/c", 3, "x=a-b/c"], // so do =, -, /
    ["f(arg)", 3, "arg"],
    ['say "hi"', 6, "hi"],
    ["a,b;c:d", 2, "b"],
    ["<tag>", 2, "tag"],
    ["`tpl`", 1, "tpl"],
    ["a  b", 2, null], // between two spaces
    ["", 0, null],
    [`x${face}y z`, 2, `x${face}y`], // a surrogate pair is part of the word
    ["line\nnext", 4, "line"], // at the line end
  ])("%j at %i", (text, caret, word) => {
    const found = findWordAtCaret(text, caret);
    expect(found && text.slice(found.start, found.end)).toBe(word);
  });
});

describe("findNextUnselectedMatch", () => {
  test.each([
    // text, needle, from, ranges, result
    ["foo x foo y foo", "foo", 3, [r(0, 3)], 6],
    ["foo x foo y foo", "foo", 9, [r(0, 3), r(6, 9)], 12],
    ["foo x foo y foo", "foo", 15, [r(6, 9), r(12, 15)], 0], // wraps to the start
    ["foo x foo y foo", "foo", 15, [r(0, 3), r(6, 9), r(12, 15)], -1], // all taken
    ["Foo foo", "Foo", 3, [r(0, 3)], -1], // case-sensitive
    ["food foo", "foo", 3, [r(5, 8)], 0], // inside a longer word, found by wrapping
    ["aaaa", "aa", 2, [r(0, 2)], 2],
    ["abcabc", "bc", 6, [r(1, 2)], 1], // a range of another length does not take it
    ["abc", "", 0, [], -1],
    [`${face}${face}`, "\uDE00\uD83D", 0, [], -1], // would split pairs
  ])("%j / %j from %i", (text, needle, from, ranges, result) => {
    expect(findNextUnselectedMatch(text, needle, from, ranges)).toBe(result);
  });
});

describe("computeNextMatchSelection", () => {
  const text = "item = item + items; Item";

  test("a caret without ranges selects the word and adds nothing", () => {
    expect(computeNextMatchSelection(text, [], r(2))).toEqual({ kind: "word", range: r(0, 4) });
  });

  test("a caret between blanks changes nothing", () => {
    expect(computeNextMatchSelection("a  b", [], r(2))).toBeNull();
  });

  test("a selection becomes the first range and the next occurrence is added", () => {
    expect(computeNextMatchSelection(text, [], r(0, 4))).toEqual({
      kind: "add",
      ranges: [r(0, 4), r(7, 11)],
      added: r(7, 11),
    });
  });

  test("presses go on inside longer words, never to another letter case", () => {
    const third = computeNextMatchSelection(text, [r(0, 4), r(7, 11)], r(7, 11));
    expect(third).toMatchObject({ added: r(14, 18) });
    const fourth = computeNextMatchSelection(text, [r(0, 4), r(7, 11), r(14, 18)], r(14, 18));
    expect(fourth).toBeNull(); // "Item" is not "item"
  });

  test("wraps to an occurrence before the ranges and keeps them sorted", () => {
    expect(computeNextMatchSelection("ab ab ab", [r(3, 5), r(6, 8)], r(6, 8))).toEqual({
      kind: "add",
      ranges: [r(0, 2), r(3, 5), r(6, 8)],
      added: r(0, 2),
    });
  });

  test("carets give an empty needle and change nothing", () => {
    expect(computeNextMatchSelection("ab ab", carets(0, 3), r(3))).toBeNull();
  });
});

describe("caret moves and merges", () => {
  test("normalizeCaretOffsets clamps, snaps off surrogate halves, sorts and merges", () => {
    expect(normalizeCaretOffsets(`a${face}b`, [9, 2, -1, 1, 3, 0])).toEqual([0, 1, 3, 4]);
  });

  test.each([
    // text, ranges, direction, offsets
    ["abc def", carets(0, 1), "left", [0]], // merge at 0
    ["abc def", carets(2, 5), "left", [1, 4]],
    ["abc def", carets(3, 7), "right", [4, 7]],
    ["abc def", [r(0, 3), r(4, 7)], "right", [3, 7]], // selections collapse, no further move
    ["abc def", [r(0, 3), r(5)], "left", [0, 5]], // the caret does not move while a selection collapses
    [`${face}x${face}`, carets(2, 5), "left", [0, 3]], // over a whole pair
    [`${face}x${face}`, carets(0, 3), "right", [2, 5]],
  ] as const)("%j %j %s", (text, ranges, direction, offsets) => {
    expect(moveCaretsHorizontally(text, ranges, direction)).toEqual(offsets);
  });

  test.each([
    // text, ranges, step, offsets
    ["abc\nde", carets(1, 5), -1, [1]], // the first stays, the second comes up and merges
    ["abc\nde", carets(2, 6), -1, [2]],
    ["abcd\nx\nabcd", carets(3, 10), -1, [3, 6]], // clamped to the short line
    ["ab\ncd", carets(1, 4), 1, [4]], // the last line stays
    ["ab\n\ncd", carets(1), 1, [3]], // onto an empty line
    ["", carets(0, 0), 1, [0]],
    ["ab\ncd\n", [r(0, 4)], 1, [6]], // Down starts from the end
    ["ab\ncd\n", [r(1, 4)], -1, [1]], // Up starts from the start
    [`abc\n${face}z`, carets(1), 1, [4]], // column 1 would split the pair
  ] as const)("%j %j step %i", (text, ranges, step, offsets) => {
    expect(moveCaretsVertically(text, ranges, step)).toEqual(offsets);
  });
});

describe("distributePasteText", () => {
  test.each([
    ["a\nb\nc", 3, ["a", "b", "c"]],
    ["a\nb\nc\n", 3, ["a", "b", "c"]], // a final line break is dropped
    ["a\r\nb\rc\r\n", 3, ["a", "b", "c"]],
    ["a\nb", 3, "a\nb"], // fewer lines: the whole text everywhere
    ["a\r\nb", 3, "a\nb"],
    ["a\nb\nc\nd", 3, "a\nb\nc\nd"],
    ["a\n\n", 2, ["a", ""]],
    ["", 2, ""],
    ["one", 2, "one"],
    ["\n", 2, ["", ""]],
  ])("%j over %i carets", (text, count, result) => {
    expect(distributePasteText(text, count)).toEqual(result);
  });
});

describe("computeMultiCaretEdit", () => {
  test.each([
    // text, ranges, input, type, new text, carets, line break
    ["ab ab ab", [r(0, 2), r(3, 5), r(6, 8)], "x", "insertText", "x x x", [1, 3, 5], false],
    ["ab\ncd", carets(1, 4), "\n", "insertLineBreak", "a\nb\nc\nd", [2, 6], true],
    ["abc def", carets(0, 5), "", "deleteContentBackward", "abc ef", [0, 4], false], // offset 0 stays
    ["abc def", carets(3, 7), "", "deleteContentForward", "abcdef", [3, 6], false], // the end stays
    ["ab\ncd", carets(3, 5), "", "deleteContentBackward", "abc", [2, 3], true], // joins lines
    ["abc", carets(1, 2), "", "deleteContentBackward", "c", [0, 0], false], // adjacent deletions both apply
    ["abcd", carets(1, 2), "", "deleteByCut", "abcd", [1, 2], false], // carets cut nothing
    ["abcd", [r(0, 1), r(2, 3)], "", "deleteByCut", "bd", [0, 1], false],
    ["a b c", carets(1, 3, 5), ["1", "2", "3"], "insertFromPaste", "a1 b2 c3", [2, 5, 8], false],
    ["a b c", carets(1, 3, 5), ["1"], "insertFromPaste", "a1 b c", [2, 4, 6], false], // missing entries are empty
    ["abcdef", [r(0, 4), r(2, 5)], "X", "insertText", "Xef", [1], false], // overlapping range skipped
    ["abcdef", [r(2, 3), r(2), r(2)], "X", "insertText", "abXXdef", [3, 4], false], // duplicates once
    [`a${face}b${face}`, carets(3, 6), "", "deleteContentBackward", "ab", [1, 2], false], // whole pairs
    [`${face}a${face}`, carets(0, 3), "", "deleteContentForward", "a", [0, 1], false],
    [`x${face}y`, carets(2, 4), "_", "insertText", `x_${face}y_`, [2, 6], false], // caret inside a pair snaps back
  ] as const)("%j %j %j %s", (text, ranges, input, type, next, caretsAfter, lineBreak) => {
    const edit = computeMultiCaretEdit(text, ranges, input, type);
    expect(edit).toEqual({ text: next, carets: caretsAfter, lineBreak, changes: expect.any(Array) });
    // The replacements, applied from the last, give the same text.
    const replaced = edit!.changes.reduceRight<string>((at, change) => at.slice(0, change.start) + change.text + at.slice(change.end), text);
    expect(replaced).toBe(next);
  });

  test("nothing with fewer than two ranges", () => {
    expect(computeMultiCaretEdit("abc", carets(1), "x", "insertText")).toBeNull();
    expect(computeMultiCaretEdit("abc", carets(1, 1), "x", "insertText")).toBeNull();
  });

  test("a line break inside a replaced selection is noted", () => {
    expect(computeMultiCaretEdit("a\nb c", [r(0, 3), r(4, 5)], "z", "insertText")).toMatchObject({
      text: "z z",
      lineBreak: true,
    });
  });
});

describe("buildMultiCompositionPreview", () => {
  test("puts the composed text at every range with a preview range over each copy", () => {
    const preview = buildMultiCompositionPreview({ text: "ab\ncd\nef", ranges: [r(6), r(1, 2), r(3)] }, "かな");
    expect(preview.text).toBe("aかな\nかなcd\nかなef");
    expect(preview.ranges).toEqual([r(1, 3), r(4, 6), r(9, 11)]);
    expect(preview.rows).toEqual([1, 2, 3]);
  });

  test("rows cover old and new lines; overlapping ranges are skipped", () => {
    const preview = buildMultiCompositionPreview({ text: "a\nb\nc\nd", ranges: [r(0, 3), r(2), r(6)] }, "x\ny");
    expect(preview.text).toBe("x\ny\nc\nx\nyd");
    expect(preview.ranges).toEqual([r(0, 3), r(6, 9)]);
    expect(preview.rows).toEqual([1, 2, 4, 5]);
  });

  test("an empty composition leaves the text and gives empty ranges", () => {
    const preview = buildMultiCompositionPreview({ text: "ab", ranges: carets(0, 2) }, "");
    expect(preview).toEqual({ text: "ab", ranges: [r(0), r(2)], rows: [1] });
  });
});

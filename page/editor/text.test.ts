// @vitest-environment node
import { LineIndex } from "./model/line-index";
import { describe, expect, test } from "vitest";
import {
  clamp,
  computeEditDelta,
  countLines,
  diffTexts,
  getLineNumberAt,
  getLineRangeAt,
  getLineStartOffset,
  getRowSplice,
  getVisibleTextRange,
  lineCountChange,
} from "./text";

describe("line helpers", () => {
  test.each([
    ["", 1],
    ["a", 1],
    ["a\n", 2],
    ["\n\n", 3],
    ["a\nb\nc", 3],
  ])("countLines(%j) = %i", (text, lines) => {
    expect(countLines(text)).toBe(lines);
  });

  test.each([
    // text, offset, line
    ["ab\ncd", 2, 1], // on the LF: the line it ends
    ["ab\ncd", 3, 2], // right after it
    ["ab\ncd", -4, 1],
    ["ab\ncd", 99, 2],
    ["ab\n", 3, 2],
    ["", 0, 1],
  ])("getLineNumberAt(%j, %i) = %i", (text, offset, line) => {
    expect(getLineNumberAt(text, offset)).toBe(line);
  });

  test.each([
    ["ab\ncd\nef", 0, 0, 2],
    ["ab\ncd\nef", 2, 0, 2],
    ["ab\ncd\nef", 3, 3, 5],
    ["ab\ncd\nef", 8, 6, 8],
    ["ab\ncd\nef", 100, 6, 8],
    ["ab\n", 3, 3, 3],
    ["", 0, 0, 0],
  ])("getLineRangeAt(%j, %i) = [%i, %i)", (text, offset, start, end) => {
    expect(getLineRangeAt(text, offset)).toEqual({ start, end });
  });

  test.each([
    [0, 0],
    [1, 0],
    [2, 3],
    [3, 6],
    [4, 8], // beyond the last line: the text length
    [50, 8],
  ])("getLineStartOffset of line %i is %i", (line, offset) => {
    expect(getLineStartOffset("ab\ncd\nef", line)).toBe(offset);
  });

  test("clamp", () => {
    expect([clamp(-1, 0, 5), clamp(3, 0, 5), clamp(9, 0, 5)]).toEqual([0, 3, 5]);
  });

  test("surrogate pairs count as two code units", () => {
    const text = "😀\nx";
    expect(getLineRangeAt(text, 1)).toEqual({ start: 0, end: 2 });
    expect(getLineStartOffset(text, 2)).toBe(3);
  });
});

describe("diffTexts", () => {
  test("an insertion into a run of equal characters lands as late as possible", () => {
    expect(diffTexts("aa", "aaa")).toEqual({
      beforeStart: 2, beforeEnd: 2, nextStart: 2, nextEnd: 3, removedText: "", insertedText: "a",
    });
  });

  test("equal texts give an empty change at the text length", () => {
    expect(diffTexts("abc", "abc")).toMatchObject({ beforeStart: 3, beforeEnd: 3, nextEnd: 3, removedText: "", insertedText: "" });
  });

  test("a replacement in the middle", () => {
    expect(diffTexts("one two three", "one 2 three")).toEqual({
      beforeStart: 4, beforeEnd: 7, nextStart: 4, nextEnd: 5, removedText: "two", insertedText: "2",
    });
  });
});

describe("computeEditDelta", () => {
  test("Backspace over a surrogate pair removes two units before the caret", () => {
    const before = "abc😀d";
    const after = "abcd";
    expect(computeEditDelta(before, after, 5, 5, "deleteContentBackward")).toEqual({
      beforeStart: 3, beforeEnd: 5, nextStart: 3, nextEnd: 3, removedText: "😀", insertedText: "",
    });
  });

  test("forward delete takes the units after the caret", () => {
    expect(computeEditDelta("abcdef", "abef", 2, 2, "deleteContentForward")).toMatchObject({
      beforeStart: 2, beforeEnd: 4, removedText: "cd",
    });
  });

  test("typing over a backward selection", () => {
    expect(computeEditDelta("hello world", "hello there", 11, 6, "insertText")).toEqual({
      beforeStart: 6, beforeEnd: 11, nextStart: 6, nextEnd: 11, removedText: "world", insertedText: "there",
    });
  });

  test.each([
    ["a deletion that made the text longer", "abc", "abcd", 1, 1, "deleteContentBackward"],
    ["more removed than the selection allows", "abcdef", "a", 2, 3, "insertText"],
  ])("null for %s", (_name, before, after, start, end, inputType) => {
    expect(computeEditDelta(before, after, start, end, inputType)).toBeNull();
  });

  test("a composition against the saved selection", () => {
    expect(computeEditDelta("ab", "a日本b", 1, 1, "insertCompositionText")).toMatchObject({
      beforeStart: 1, beforeEnd: 1, nextEnd: 3, insertedText: "日本",
    });
  });
});

describe("lineCountChange and getRowSplice", () => {
  test("lineCountChange counts LFs inserted minus removed", () => {
    expect(lineCountChange(diffTexts("a\nb\nc", "a\nX\nY\nZ\nc"))).toBe(2);
    expect(lineCountChange(diffTexts("a\nb\nc", "abc"))).toBe(-2);
  });

  test.each([
    ["equal texts", "a\nb", "a\nb", null],
    ["Enter in the middle of a line", "ab\ncd", "a\nb\ncd", { startRow: 1, insertRowCount: 2, removeRowCount: 1 }],
    ["joining two lines", "a\nb\ncd", "ab\ncd", { startRow: 1, insertRowCount: 1, removeRowCount: 2 }],
    ["typing in a line", "ab\ncd", "ab\ncxd", { startRow: 2, insertRowCount: 1, removeRowCount: 1 }],
    ["a new last line", "ab", "ab\n", { startRow: 1, insertRowCount: 2, removeRowCount: 1 }],
  ])("%s", (_name, before, after, splice) => {
    expect(getRowSplice(before, after)).toEqual(splice);
  });
});

describe("getVisibleTextRange", () => {
  const text = Array.from({ length: 300 }, (_, i) => `line ${i + 1}`).join("\n");

  test("no-wrap: rows from the scroll position with the margin on both sides", () => {
    // Line 101 is the first visible row; 10 rows per view.
    const range = getVisibleTextRange(LineIndex.of(text), { scrollTop: 2400, viewHeight: 240, lineHeight: 24, paddingTop: 0 }, 5);
    expect(range).toEqual({ start: getLineStartOffset(text, 96), end: getLineStartOffset(text, 117) });
  });

  test("no-wrap: the end is the text length past the last line; an unreadable line height counts as 24", () => {
    const range = getVisibleTextRange(LineIndex.of(text), { scrollTop: 0, viewHeight: 240, lineHeight: Number.NaN, paddingTop: 0 });
    expect(range).toEqual({ start: 0, end: getLineStartOffset(text, 92) });
    expect(getVisibleTextRange(LineIndex.of("a\nb"), { scrollTop: 0, viewHeight: 240, lineHeight: 24, paddingTop: 0 })).toEqual({ start: 0, end: 3 });
  });

  test("wrap mode uses the rendered row geometry", () => {
    // Every row 48 px high.
    const rows = { count: 300, top: (row: number) => (row - 1) * 48, bottom: (row: number) => row * 48 };
    const range = getVisibleTextRange(LineIndex.of(text), { scrollTop: 480, viewHeight: 96, lineHeight: 24, paddingTop: 0, wrappedRows: rows }, 2);
    // First row 10 (its bottom reaches the scroll top), last row 14 (the first top below the view).
    expect(range).toEqual({ start: getLineStartOffset(text, 8), end: getLineStartOffset(text, 17) });
  });
});

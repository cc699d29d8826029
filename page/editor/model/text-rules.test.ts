// @vitest-environment node
import { describe, expect, it } from "vitest";
import { LineIndex } from "./line-index";
import {
  blockPairText,
  cleanWhitespaceNeighbours,
  findWordEndRight,
  findWordStartLeft,
  getCharClass,
  getSelectedLineBlock,
  indentBlockText,
  leadingIndentation,
  neighbourLinesWindow,
  nextCodePointOffset,
  previousCodePointOffset,
  snapToCodePoint,
} from "./text-rules";

describe("code points", () => {
  const text = "a😀b";
  it.each([
    ["snap inside a pair moves to its start", snapToCodePoint(text, 2), 1],
    ["snap on a boundary stays", snapToCodePoint(text, 3), 3],
    ["previous steps over a whole pair", previousCodePointOffset(text, 3), 1],
    ["previous from inside a pair", previousCodePointOffset(text, 2), 0],
    ["next steps over a whole pair", nextCodePointOffset(text, 1), 3],
    ["next at the end stays", nextCodePointOffset(text, 4), 4],
  ])("%s", (_name, actual, expected) => {
    expect(actual).toBe(expected);
  });
});

describe("word moves", () => {
  const line = "foo  bar";
  it.each([
    ["right from the line start goes to the next word", findWordEndRight(line, 0), 5],
    ["left from the line end goes to the word start", findWordStartLeft(line, 8), 5],
    ["left from a word start goes to the previous word", findWordStartLeft(line, 5), 0],
    ["punctuation is its own class", findWordEndRight("a.b", 0), 1],
    ["an astral letter is one word character", findWordEndRight("𠀋𠀋 x", 0), 5],
  ])("%s", (_name, actual, expected) => {
    expect(actual).toBe(expected);
  });

  it("classes characters", () => {
    expect([getCharClass(" "), getCharClass("\u3000"), getCharClass("é"), getCharClass("_"), getCharClass("-")]).toEqual([
      "space",
      "space",
      "word",
      "word",
      "punctuation",
    ]);
  });
});

describe("getSelectedLineBlock", () => {
  const text = "l1\nl2 x\nl3\nl4 y\nl5";
  it.each([
    ["a caret gives its line", 4, 4, { start: 3, end: 7 }],
    ["middle of line 2 to middle of line 4", 5, 13, { start: 3, end: 15 }],
    ["a selection ending at the start of line 5 stops at line 4", 5, 16, { start: 3, end: 15 }],
    ["a backward selection", 13, 5, { start: 3, end: 15 }],
  ])("%s", (_name, start, end, expected) => {
    expect(getSelectedLineBlock(text, start, end)).toEqual(expected);
  });
});

describe("indentation helpers", () => {
  it("copies only spaces and tabs", () => {
    expect([leadingIndentation("    foo"), leadingIndentation("\tfoo"), leadingIndentation("\u3000foo")]).toEqual(["    ", "\t", ""]);
  });

  it.each([
    ["indents lines and empties blank ones", false, "a\n   \n\u3000\nb", "    a\n\n\n    b"],
    ["keeps blank lines when asked", true, "a\n   \nb", "    a\n   \n    b"],
  ])("%s", (_name, keep, block, expected) => {
    expect(indentBlockText(block, "    ", keep)).toBe(expected);
  });

  it("builds a block pair with the caret on the middle line", () => {
    expect(blockPairText("{", "}", "    ", "    ")).toEqual({ text: "{\n        \n    }", caret: 10 });
  });
});

describe("cleanWhitespaceNeighbours", () => {
  it.each([
    ["empties a spaces-only line above the caret", "    \nab", 7, 7, "\nab", 3, [1]],
    ["empties a line below, not two lines away", "ab\n  \nx\n  ", 1, 1, "ab\n\nx\n  ", 1, [2]],
    ["never empties the caret's own line, also at its end", "  \n    ", 7, 7, "\n    ", 5, [1]],
    ["leaves empty lines alone", "\nab\n", 2, 2, "\nab\n", 2, []],
    ["counts U+3000 as whitespace", "\u3000\nab", 3, 3, "\nab", 2, [1]],
  ])("%s", (_name, text, start, end, expectedText, expectedCaret, rows) => {
    const result = cleanWhitespaceNeighbours(text, start, end);
    expect(result.text).toBe(expectedText);
    expect(result.selectionStart).toBe(expectedCaret);
    expect(result.selectionEnd).toBe(expectedCaret);
    expect(result.rows).toEqual(rows);
    expect(result.changed).toBe(rows.length > 0);
  });

  it("does not touch a line the selection runs across", () => {
    const result = cleanWhitespaceNeighbours("ab\n  \ncd", 1, 7);
    expect(result.changed).toBe(false);
  });
});

describe("neighbourLinesWindow", () => {
  // Every line of each text becomes each value, with the caret at every offset of the new line:
  // the window finds a line to empty exactly when the whole new text does.
  const texts = ["ab", "  \nab\n  ", "x\n \t\ny\n\u3000\nz", "\n\n  \n", "  \n  \n  "];
  const values = ["", "  ", "abc", "a\n  ", "  \nb"];
  it.each(texts)("agrees with the whole text in %j", (before) => {
    const lines = LineIndex.of(before);
    for (let row = 1; row <= lines.lineCount; row += 1) {
      const line = { start: lines.lineStart(row), end: lines.lineEnd(row) };
      for (const value of values) {
        const after = before.slice(0, line.start) + value + before.slice(line.end);
        const near = neighbourLinesWindow(lines, before, line, value);
        for (let caret = line.start; caret <= line.start + value.length; caret += 1) {
          const whole = cleanWhitespaceNeighbours(after, caret, caret).changed;
          const local = cleanWhitespaceNeighbours(near.text, caret - near.from, caret - near.from).changed;
          expect({ row, value, caret, local }).toEqual({ row, value, caret, local: whole });
        }
      }
    }
  });
});

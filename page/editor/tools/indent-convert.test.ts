// @vitest-environment node
import { describe, expect, test } from "vitest";
import { uiTexts } from "../../ui";
import {
  buildIndent,
  computeConvertIndentation,
  convertIndentation,
  measureIndentColumns,
  parseIndentWidth,
} from "./indent-convert";
import { getIndentConvertText, indentConvertTexts } from "./indent-convert-texts";

describe("columns and indents", () => {
  test.each([
    ["", 4, 0],
    ["      ", 4, 6],
    ["\t", 4, 4],
    ["\t  ", 4, 6],
    [" \t", 4, 4], // a space then a tab reaches the same stop
    ["   \t", 4, 4],
    ["    \t", 4, 8],
    ["\t\t", 2, 4],
    [" \t ", 8, 9],
  ])("measureIndentColumns(%j, %i) = %i", (indentation, width, columns) => {
    expect(measureIndentColumns(indentation, width)).toBe(columns);
  });

  test.each([
    [6, 4, "tabs", "\t  "],
    [6, 4, "spaces", "      "],
    [8, 4, "tabs", "\t\t"],
    [3, 4, "tabs", "   "],
    [0, 4, "tabs", ""],
    [5, 2, "tabs", "\t\t "],
  ] as const)("buildIndent(%i, %i, %s)", (columns, width, style, indent) => {
    expect(buildIndent(columns, width, style)).toBe(indent);
  });

  test.each([
    ["4", 4],
    ["2", 2],
    ["8", 8],
    ["0", 4],
    ["", 4],
    ["abc", 4],
    ["-2", 4],
    [null, 4],
    [3.7, 3],
  ])("parseIndentWidth(%j) = %i", (value, width) => {
    expect(parseIndentWidth(value)).toBe(width);
  });
});

describe("convertIndentation", () => {
  test.each([
    ["      x", 4, "tabs", "\t  x"],
    ["\t  x", 4, "spaces", "      x"],
    [" \tx", 4, "tabs", "\tx"],
    [" \tx", 4, "spaces", "    x"],
    ["    ", 4, "tabs", "\t"], // a line of only spaces converts too
    ["a\n  \tb\n\n\t\tc", 4, "spaces", "a\n    b\n\n        c"], // mixed, empty lines stay
    ["x  = 1\t# tab inside stays", 4, "spaces", "x  = 1\t# tab inside stays"],
    ["\u3000x", 4, "spaces", "\u3000x"], // only spaces and tabs are indentation
    ["  a\n  b", 2, "tabs", "\ta\n\tb"],
  ] as const)("%j width %i to %s", (text, width, style, result) => {
    expect(convertIndentation(text, width, style)).toBe(result);
  });
});

describe("computeConvertIndentation", () => {
  const text = "a\n    b\n        c\nd";

  test("a selection converts its line block and selects it", () => {
    expect(computeConvertIndentation(text, 3, 9, 4, "tabs")).toEqual({
      start: 2,
      end: 17,
      text: "\tb\n\t\tc",
      selectionStart: 2,
      selectionEnd: 8,
    });
  });

  test("without a selection the whole document converts and the caret keeps its offset", () => {
    expect(computeConvertIndentation(text, 3, 3, 4, "tabs")).toEqual({
      start: 0,
      end: text.length,
      text: "a\n\tb\n\t\tc\nd",
      selectionStart: 3,
      selectionEnd: 3,
    });
  });

  test("a caret beyond the new end moves back to it", () => {
    const end = text.length;
    expect(computeConvertIndentation(text, end, end, 4, "tabs")).toMatchObject({ selectionStart: 10, selectionEnd: 10 });
  });

  test.each([
    ["a\n\tb", 0, 0, "tabs"],
    ["a\n    b", 0, 7, "spaces"],
    ["", 0, 0, "spaces"],
  ] as const)("nothing changes for %j (%i-%i, %s)", (source, start, end, style) => {
    expect(computeConvertIndentation(source, start, end, 4, style)).toBeNull();
  });
});

describe("panel texts", () => {
  test("every language has every text, none empty", () => {
    const keys = Object.keys(indentConvertTexts.en).sort();
    for (const [language, texts] of Object.entries(indentConvertTexts)) {
      expect(Object.keys(texts).sort(), language).toEqual(keys);
      for (const value of Object.values(texts)) expect(value.trim(), language).not.toBe("");
    }
    expect(Object.keys(indentConvertTexts).sort()).toEqual(Object.keys(uiTexts).sort());
  });

  test("falls back to English, then to the key", () => {
    expect(getIndentConvertText("ja", "toTabs")).toBe("半角スペース → TAB");
    expect(getIndentConvertText("xx", "title")).toBe("Convert indentation");
    expect(getIndentConvertText("constructor", "title")).toBe("Convert indentation");
  });
});

// What #editor holds of a long document, and the offsets through it.
import { beforeEach, describe, expect, it } from "vitest";
import { mountTestPage } from "../test-page";
import { areaMarginLines, chooseAreaSpan, wholeAreaMaximumLines } from "./area-span";
import {
  areaDocumentText,
  holdsWholeDocument,
  readAreaSelection,
  setAreaDocumentSelection,
  toAreaOffset,
  toDocumentOffset,
  writeAreaText,
} from "./area-window";
import { editorTextArea } from "./dom";

const lineCount = wholeAreaMaximumLines + 3000;
const longText = Array.from({ length: lineCount }, (_, index) => `line ${index + 1}`).join("\n");
const offsetOfLine = (line: number): number => longText.indexOf(`line ${line}\n`);

beforeEach(() => {
  mountTestPage();
});

describe("chooseAreaSpan", () => {
  it.each([
    ["a short document whole", 10, { firstLine: 3, lastLine: 5 }, { firstLine: 1, lastLine: 10 }],
    ["the needed lines and the margin", 100000, { firstLine: 5000, lastLine: 5040 }, { firstLine: 5000 - areaMarginLines, lastLine: 5040 + areaMarginLines }],
    ["clamped at the start", 100000, { firstLine: 1, lastLine: 40 }, { firstLine: 1, lastLine: 40 + areaMarginLines }],
    ["clamped at the end", 100000, { firstLine: 99990, lastLine: 100030 }, { firstLine: 99990 - areaMarginLines, lastLine: 100000 }],
  ])("holds %s", (_name, lines, needed, expected) => {
    expect(chooseAreaSpan(lines, needed)).toEqual(expected);
  });
});

describe("a long document in #editor", () => {
  it("holds the lines near the screen with one empty line for each other line", () => {
    writeAreaText(longText, 0);
    const value = editorTextArea().value;
    expect(holdsWholeDocument()).toBe(false);
    expect(value.length).toBeLessThan(longText.length / 2);
    expect(value.split("\n")).toHaveLength(lineCount);
    expect(value.split("\n")[0]).toBe("line 1");
    expect(value.split("\n").at(-1)).toBe("");
  });

  it("maps offsets both ways and gives the whole document back after a native edit", () => {
    const scrollTop = 6000 * 24;
    writeAreaText(longText, scrollTop);
    const at = offsetOfLine(6010) + 2;
    const area = toAreaOffset(at);
    expect(editorTextArea().value.slice(area - 2, area + 7)).toBe("line 6010");
    expect(toDocumentOffset(area)).toBe(at);
    const editor = editorTextArea();
    editor.setRangeText("X", area, area, "end");
    expect(areaDocumentText()).toBe(`${longText.slice(0, at)}X${longText.slice(at)}`);
  });

  it("keeps a selection past the held lines and shows it clamped", () => {
    writeAreaText(longText, 0);
    setAreaDocumentSelection(0, longText.length);
    const editor = editorTextArea();
    expect(editor.selectionEnd).toBeLessThan(editor.value.length);
    expect(readAreaSelection()).toEqual({ start: 0, end: longText.length });
    editor.setSelectionRange(3, 3);
    expect(readAreaSelection()).toEqual({ start: 3, end: 3 });
  });

  it("holds a short document whole", () => {
    writeAreaText("a\nb", 0);
    expect(holdsWholeDocument()).toBe(true);
    expect(editorTextArea().value).toBe("a\nb");
  });
});

// What #editor holds of a long document, and the offsets through it.
import { beforeEach, describe, expect, it } from "vitest";
import { mountTestPage } from "../../test-support/test-page";
import { areaMarginLines, chooseAreaSpan, wholeAreaMaximumLines } from "./area-span";
import {
  adoptAreaEdit,
  areaHoldsTextAt,
  areaServesScreen,
  areaInputChange,
  beginAreaComposition,
  holdsWholeDocument,
  keepAnchorWhileExtending,
  readAreaSelection,
  readAreaSelectionDirection,
  setAreaDocumentSelection,
  toAreaOffset,
  toDocumentOffset,
  writeAreaText,
} from "./area-window";
import { documentScroller, editorTextArea } from "../dom";
import type { TextReplacement } from "../model/apply-edit";
import { columnWindowMaxSelection } from "../layout/column-window";

const applied = (text: string, change: TextReplacement): string => text.slice(0, change.start) + change.text + text.slice(change.end);

const lineCount = Math.max(wholeAreaMaximumLines * 2, 12000);
const longText = Array.from({ length: lineCount }, (_, index) => `line ${index + 1}`).join("\n");
const offsetOfLine = (line: number): number => longText.indexOf(`line ${line}\n`);
/** A scroll position with the line near the top of the screen (24 px rows). */
const scrollTopAt = (line: number): number => (line - 1) * 24;

/** The rows of space above and below #editor in its scroller, and the rows it holds. */
function placedRows(): { above: number; held: number; below: number } {
  const style = documentScroller().style;
  const rows = (name: string): number => Number(style.getPropertyValue(name));
  return { above: rows("--area-rows-above"), held: rows("--area-rows"), below: rows("--area-rows-below") };
}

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
  it.each([
    ["at the start", 1],
    ["in the middle", 6000],
    ["at the end", lineCount - 20],
  ])("holds the lines near the screen %s, each on its own row of the scroller", (_name, line) => {
    writeAreaText(longText, scrollTopAt(line));
    const value = editorTextArea().value;
    expect(holdsWholeDocument()).toBe(false);
    expect(value.length).toBeLessThan(longText.length / 2);
    const rows = placedRows();
    expect(rows.held).toBe(value.split("\n").length);
    expect(rows.above + rows.held + rows.below).toBe(lineCount);
    const at = toAreaOffset(offsetOfLine(line));
    expect(value.slice(at, at + `line ${line}\n`.length)).toBe(`line ${line}\n`);
    expect(rows.above + value.slice(0, at).split("\n").length).toBe(line);
  });

  it.each([
    ["told by the event", "X" as string | null],
    ["found in the held lines", null],
  ])("maps offsets both ways and gives the change of a native edit, %s", (_name, inserted) => {
    const scrollTop = 6000 * 24;
    writeAreaText(longText, scrollTop);
    const at = offsetOfLine(6010) + 2;
    const area = toAreaOffset(at);
    expect(editorTextArea().value.slice(area - 2, area + 7)).toBe("line 6010");
    expect(toDocumentOffset(area)).toBe(at);
    const editor = editorTextArea();
    editor.setRangeText("X", area, area, "end");
    expect(areaInputChange({ start: at, end: at }, inserted)).toEqual({ start: at, end: at, text: "X" });
  });

  it("finds a change the event misreports in the held lines", () => {
    writeAreaText(longText, scrollTopAt(6000));
    const at = offsetOfLine(6010);
    const editor = editorTextArea();
    // An autocorrection of "line" before the caret, the event naming another text.
    editor.setSelectionRange(toAreaOffset(at + 4), toAreaOffset(at + 4));
    editor.setRangeText("Line", toAreaOffset(at), toAreaOffset(at + 4), "end");
    expect(areaInputChange({ start: at + 4, end: at + 4 }, "Lime")).toEqual({ start: at, end: at + 1, text: "L" });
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

  it("grows by the lines typed into it natively, the space around it staying", () => {
    writeAreaText(longText, scrollTopAt(6000));
    const before = placedRows();
    const at = toAreaOffset(offsetOfLine(6010));
    editorTextArea().setRangeText("\n\n", at, at, "end");
    const change = areaInputChange({ start: toDocumentOffset(at), end: toDocumentOffset(at) }, "\n\n");
    expect(adoptAreaEdit(applied(longText, change))).toBe(true);
    expect(placedRows()).toEqual({ ...before, held: before.held + 2 });
  });

  it("holds the document's longest line next to the held lines, so the text area is as wide as the document", () => {
    const wide = `${"wide ".repeat(80)}end`;
    const text = longText.replace("line 9000\n", `${wide}\n`);
    writeAreaText(text, 0);
    const value = editorTextArea().value;
    expect(value.split("\n").at(-1)).toBe(wide);
    expect(placedRows().above + placedRows().held + placedRows().below).toBe(lineCount);
    const at = offsetOfLine(20) + 1;
    expect(toDocumentOffset(toAreaOffset(at))).toBe(at);
    writeAreaText(text, scrollTopAt(9500));
    expect(editorTextArea().value.split("\n")[0]).toBe(wide);
    expect(placedRows().above + placedRows().held + placedRows().below).toBe(lineCount);
    const below = text.indexOf("line 9500\n");
    expect(editorTextArea().value.slice(toAreaOffset(below), toAreaOffset(below) + 9)).toBe("line 9500");
    editorTextArea().setRangeText("X", toAreaOffset(below), toAreaOffset(below), "end");
    expect(areaInputChange({ start: below, end: below }, null)).toEqual({ start: below, end: below, text: "X" });
  });

  it.each([
    ["at the start", 1],
    ["in the middle", 6000],
    ["at the end", lineCount - 20],
  ])("holds only the screen's lines when asked to %s, and no longer serves the screen until the margin is written", (_name, line) => {
    const scrollTop = scrollTopAt(line);
    writeAreaText(longText, scrollTop, null, true);
    const screenOnly = placedRows();
    // jsdom lays nothing out: the screen is the 800 px assumed for a scroller
    // without a height; one row more may hold the longest line's stand-in.
    expect(screenOnly.held).toBeLessThanOrEqual(Math.ceil(800 / 24) + 2);
    expect(screenOnly.above + screenOnly.held + screenOnly.below).toBe(lineCount);
    const at = toAreaOffset(offsetOfLine(line));
    expect(editorTextArea().value.slice(at, at + `line ${line}`.length)).toBe(`line ${line}`);
    documentScroller().scrollTop = scrollTop;
    expect(areaServesScreen(longText)).toBe(false);
    writeAreaText(longText, scrollTop);
    expect(placedRows().held).toBeGreaterThan(screenOnly.held + areaMarginLines / 2);
    expect(areaServesScreen(longText)).toBe(true);
  });

  it("holds a short document whole", () => {
    writeAreaText("a\nb", 0);
    expect(holdsWholeDocument()).toBe(true);
    expect(editorTextArea().value).toBe("a\nb");
  });
});

describe("a selection reaching past the held lines", () => {
  const at = offsetOfLine(6010);
  const cases: [string, { start: number; end: number; direction: "forward" | "backward" | "none" }, (area: { start: number; end: number }) => [number, number, "forward" | "backward"], { start: number; end: number }][] = [
    ["its caret moving left", { start: 0, end: at, direction: "forward" }, (area) => [area.start, area.end - 1, "forward"], { start: 0, end: at - 1 }],
    ["its caret moving a line down", { start: 0, end: at, direction: "forward" }, (area) => [area.start, area.end + 10, "forward"], { start: 0, end: at + 10 }],
    ["its caret moving right from a backward selection", { start: at, end: longText.length, direction: "backward" }, (area) => [area.start + 1, area.end, "backward"], { start: at + 1, end: longText.length }],
  ];

  it.each(cases)("keeps its anchor with %s", (_name, selection, move, expected) => {
    writeAreaText(longText, scrollTopAt(6000));
    setAreaDocumentSelection(selection.start, selection.end, selection.direction);
    const editor = editorTextArea();
    keepAnchorWhileExtending();
    const [start, end, direction] = move({ start: editor.selectionStart, end: editor.selectionEnd });
    editor.setSelectionRange(start, end, direction);
    expect(readAreaSelection()).toEqual(expected);
    // A second move keeps the same anchor.
    editor.setSelectionRange(direction === "backward" ? start + 1 : start, direction === "backward" ? end : end + 1, direction);
    expect(readAreaSelection()).toEqual(direction === "backward" ? { start: expected.start + 1, end: expected.end } : { start: expected.start, end: expected.end + 1 });
  });

  it("turns when the caret passes the anchor, and lets go once the anchor moves (a click)", () => {
    writeAreaText(longText, scrollTopAt(6000));
    setAreaDocumentSelection(at, longText.length, "backward");
    const editor = editorTextArea();
    keepAnchorWhileExtending();
    const anchor = editor.selectionEnd;
    editor.setSelectionRange(anchor - 1, anchor, "backward");
    expect(readAreaSelection()).toEqual({ start: toDocumentOffset(anchor - 1), end: longText.length });
    expect(readAreaSelectionDirection()).toBe("backward");
    editor.setSelectionRange(anchor - 20, anchor - 20, "none");
    expect(readAreaSelection()).toEqual({ start: toDocumentOffset(anchor - 20), end: toDocumentOffset(anchor - 20) });
  });

  it("moves its anchor to the held part's edge when no key extends it (a native selection)", () => {
    writeAreaText(longText, scrollTopAt(6000));
    setAreaDocumentSelection(0, at, "forward");
    const editor = editorTextArea();
    editor.setSelectionRange(editor.selectionStart, editor.selectionEnd - 1, "forward");
    expect(readAreaSelection()).toEqual({ start: toDocumentOffset(editor.selectionStart), end: at - 1 });
  });

  it.each([
    ["select all with the screen at the top", 0, 0, longText.length, ""],
    ["select all with the screen in the middle", scrollTopAt(6000), 0, longText.length, ""],
    ["from a held line to the end", scrollTopAt(6000), at, longText.length, longText.slice(0, at)],
    ["from the start to a held line", scrollTopAt(6000), 0, at, ""],
  ])("is replaced whole by a composition over it: %s", (_name, scrollTop, start, end, before) => {
    writeAreaText(longText, scrollTop);
    setAreaDocumentSelection(start, end);
    beginAreaComposition();
    const editor = editorTextArea();
    editor.setRangeText("漢字", editor.selectionStart, editor.selectionEnd, "end");
    const length = longText.length - (end - start) + 2;
    expect(areaHoldsTextAt(start, "漢字", length)).toBe(true);
    expect(areaHoldsTextAt(start, "漢", length - 1)).toBe(false);
    expect(readAreaSelection()).toEqual({ start: before.length + 2, end: before.length + 2 });
    expect(adoptAreaEdit(`${before}漢字${longText.slice(end)}`)).toBe(false);
  });
});

describe("a one-line document too long to hold whole", () => {
  const line = "var a=[1,{b:'x'}];/* c */".repeat(40000);

  it.each([
    ["at the start", 0],
    ["in the middle", 500000],
    ["at the end", line.length],
  ])("holds a window around the caret %s, and offsets map both ways", (_name, caret) => {
    writeAreaText(line, 0, caret);
    const editor = editorTextArea();
    expect(editor.value.length).toBeLessThan(columnWindowMaxSelection);
    expect(holdsWholeDocument()).toBe(false);
    const area = toAreaOffset(caret);
    expect(toDocumentOffset(area)).toBe(caret);
    expect(line.slice(toDocumentOffset(0), toDocumentOffset(editor.value.length))).toBe(editor.value);
    expect(placedRows()).toEqual({ above: 0, held: 1, below: 0 });
  });

  it("keeps a selection reaching past the window, and a native edit inside it is exact", () => {
    writeAreaText(line, 0, 500000);
    setAreaDocumentSelection(10, 500000, "forward");
    expect(readAreaSelection()).toEqual({ start: 10, end: 500000 });
    writeAreaText(line, 0, 500000);
    setAreaDocumentSelection(500000, 500000);
    const editor = editorTextArea();
    const area = toAreaOffset(500000);
    editor.setRangeText("Q", area, area, "end");
    const change = areaInputChange({ start: 500000, end: 500000 }, "Q");
    const edited = applied(line, change);
    expect(edited).toBe(`${line.slice(0, 500000)}Q${line.slice(500000)}`);
    expect(adoptAreaEdit(edited)).toBe(true);
    expect(readAreaSelection()).toEqual({ start: 500001, end: 500001 });
  });

  it("writes #editor anew when an edit adds a line", () => {
    writeAreaText(line, 0, 100);
    expect(adoptAreaEdit(`${line}\nmore`)).toBe(false);
  });
});

describe("a document of several lines with one too long to hold whole", () => {
  const long = "var a=[1,{b:'x'}];/* c */".repeat(40000);
  const text = `first\nsecond\n${long}\nfourth\nfifth`;
  const longStart = text.indexOf(long);
  const longEnd = longStart + long.length;

  it.each([
    // caret, what #editor holds, rows of space above, held, below
    ["on the long line's start", longStart, null, 2, 1, 2],
    ["in the long line", longStart + 500000, null, 2, 1, 2],
    ["at the long line's end", longEnd, null, 2, 1, 2],
    ["on a line above it", 3, "first\nsecond", 0, 2, 3],
    ["on a line below it", text.length - 2, "fourth\nfifth", 3, 2, 0],
  ])("with the caret %s holds no more than a window of it", (_name, caret, whole, above, rows, below) => {
    writeAreaText(text, 0, caret);
    const editor = editorTextArea();
    expect(editor.value.length).toBeLessThan(columnWindowMaxSelection);
    if (whole !== null) expect(editor.value).toBe(whole);
    expect(placedRows()).toEqual({ above, held: rows, below });
    expect(toDocumentOffset(toAreaOffset(caret))).toBe(caret);
    expect(text.slice(toDocumentOffset(0), toDocumentOffset(editor.value.length))).toBe(editor.value);
  });

  it("takes a native edit in the long line's window exactly, and writes anew for a new line", () => {
    const caret = longStart + 300000;
    writeAreaText(text, 0, caret);
    setAreaDocumentSelection(caret, caret);
    const area = toAreaOffset(caret);
    editorTextArea().setRangeText("Q", area, area, "end");
    const edited = applied(text, areaInputChange({ start: caret, end: caret }, "Q"));
    expect(edited).toBe(`${text.slice(0, caret)}Q${text.slice(caret)}`);
    expect(adoptAreaEdit(edited)).toBe(true);
    expect(readAreaSelection()).toEqual({ start: caret + 1, end: caret + 1 });
    expect(adoptAreaEdit(`${edited.slice(0, caret)}\n${edited.slice(caret)}`)).toBe(false);
  });
});

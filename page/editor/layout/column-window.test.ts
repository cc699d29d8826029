import { describe, expect, test } from "vitest";
import {
  cellsBefore,
  chooseColumnSlice,
  chooseInputSlice,
  columnWindowMargin,
  columnWindowMaxSelection,
  columnWindowMinLength,
  isWindowEdge,
  offsetAtCell,
  sliceHoldsSelection,
  sliceServesScreen,
  snapWindowEnd,
  snapWindowStart,
} from "./column-window";
import { renderLineHtml } from "../line-render";
import { cellRowCount, cellRowStart, windowMarginRows } from "./wrap-window";

const long = (piece: string, length = 100000): string => piece.repeat(Math.ceil(length / piece.length)).slice(0, length);
const screenAt = (first: number, tabSize = 4) => ({ first, last: first + 160, tabSize });

describe("column windows of very long lines", () => {
  test("a line up to the bound is drawn whole", () => {
    expect(chooseColumnSlice("x".repeat(columnWindowMinLength), screenAt(0))).toBeNull();
    expect(chooseColumnSlice("x".repeat(columnWindowMinLength + 1), screenAt(0))).not.toBeNull();
  });

  test.each([
    { name: "screen at the start", first: 0, caret: null, holds: [0, 160] },
    { name: "screen in the middle", first: 50000, caret: null, holds: [50000 - columnWindowMargin, 50160 + columnWindowMargin] },
    { name: "screen at the end", first: 99900, caret: null, holds: [99900, 100000] },
    { name: "caret near the screen joins it", first: 50000, caret: 51000, holds: [50000, 51000 + columnWindowMargin] },
    { name: "caret far off: the screen wins", first: 50000, caret: 90000, holds: [50000, 50160] },
  ])("$name", ({ first, caret, holds }) => {
    const line = long("abcdefgh");
    const slice = chooseColumnSlice(line, screenAt(first), caret)!;
    expect(slice.start).toBeLessThanOrEqual(holds[0]!);
    expect(slice.end).toBeGreaterThanOrEqual(Math.min(holds[1]!, line.length));
    expect(slice.end - slice.start).toBeLessThanOrEqual(2 * columnWindowMargin + 1200);
    if (caret !== null && caret > 60000) expect(slice.end).toBeLessThan(caret);
  });

  test("the element that takes keys holds the caret even far from the screen", () => {
    const line = long("abcdefgh");
    const slice = chooseColumnSlice(line, screenAt(0), 90000, true)!;
    expect(slice.start).toBeLessThanOrEqual(90000 - columnWindowMargin);
    expect(slice.end).toBeGreaterThanOrEqual(90000 + columnWindowMargin);
  });

  test.each([
    { name: "surrogate pair", piece: "ab😀", bad: (line: string, at: number) => line.charCodeAt(at) >= 0xdc00 && line.charCodeAt(at) <= 0xdfff },
    { name: "combining mark", piece: "abe\u0301", bad: (line: string, at: number) => line[at] === "\u0301" },
    { name: "joined emoji", piece: "a👩\u200d💻", bad: (line: string, at: number) => line[at] === "\u200d" || (line.charCodeAt(at) >= 0xdc00 && line.charCodeAt(at) <= 0xdfff) },
  ])("a window never cuts a $name", ({ piece, bad }) => {
    const line = long(piece);
    for (let at = 40000; at < 40000 + 2 * piece.length; at += 1) {
      const start = snapWindowStart(line, at, 4);
      const end = snapWindowEnd(line, at);
      expect(bad(line, start), `start from ${at}`).toBe(false);
      expect(bad(line, end), `end from ${at}`).toBe(false);
      expect(isWindowEdge(line, start) && isWindowEdge(line, end)).toBe(true);
      expect(start).toBeLessThanOrEqual(at);
      expect(end).toBeGreaterThanOrEqual(at);
    }
  });

  test.each([
    { name: "no tabs", piece: "abcdefgh" },
    { name: "tabs between words", piece: "ab\tcdefg\t" },
    { name: "runs of tabs", piece: "\t\t\tx" },
  ])("a window starts on a tab stop, so its tabs stop as in the whole line ($name)", ({ piece }) => {
    const line = long(piece);
    for (const at of [30001, 30002, 30003, 55555]) {
      const start = snapWindowStart(line, at, 4);
      expect(cellsBefore(line, start, 4) % 4).toBe(0);
      expect(at - start).toBeLessThanOrEqual(4);
    }
  });

  test.each([
    { line: "abcdef", cell: 3, offset: 3 },
    { line: "\tab", cell: 4, offset: 1 },
    { line: "\tab", cell: 2, offset: 1 },
    { line: "a\tb\tc", cell: 8, offset: 4 },
    { line: "abc", cell: 99, offset: 3 },
    // A tab right at the cell is not before it; inside a fraction of a cell it is.
    { line: "ab\tcd", cell: 2, offset: 2 },
    { line: "ab\tcd", cell: 2.5, offset: 3 },
  ])("cells and offsets agree: $line at cell $cell", ({ line, cell, offset }) => {
    expect(offsetAtCell(line, cell, 4)).toBe(offset);
    expect(cellsBefore(line, offset, 4)).toBeGreaterThanOrEqual(Math.min(cell, cellsBefore(line, line.length, 4)));
  });

  test("sideways scrolling past a quarter of the margin asks for a new window", () => {
    const line = long("abcdefgh");
    const slice = chooseColumnSlice(line, screenAt(50000))!;
    expect(sliceServesScreen(line, slice, screenAt(50000))).toBe(true);
    expect(sliceServesScreen(line, slice, screenAt(50000 + columnWindowMargin))).toBe(false);
    expect(sliceServesScreen(line, slice, screenAt(50000 - columnWindowMargin))).toBe(false);
  });
});

describe("the input line's window", () => {
  const line = long("var a=[1,{b:'x'}];");
  test.each([
    { name: "caret at the start", low: 0, high: 0, caret: 0 },
    { name: "caret in the middle", low: 50000, high: 50000, caret: 50000 },
    { name: "caret at the end", low: line.length, high: line.length, caret: line.length },
    { name: "selection crossing the window's edge", low: 50000 - 3 * columnWindowMargin, high: 50000, caret: 50000 },
    { name: "backward selection over the edge", low: 50000, high: 50000 + 3 * columnWindowMargin, caret: 50000 },
  ])("$name: the window holds the selection and the caret with room", ({ low, high, caret }) => {
    const slice = chooseInputSlice(line, screenAt(Math.max(0, caret - 80)), low, high, caret);
    expect(slice).not.toBe("too-wide");
    const { start, end } = slice as { start: number; end: number };
    expect(start).toBeLessThanOrEqual(low);
    expect(end).toBeGreaterThanOrEqual(high);
    expect(sliceHoldsSelection(line, { start, end }, low, high, caret)).toBe(true);
  });

  test("a selection too wide for a window is not held", () => {
    expect(chooseInputSlice(line, screenAt(0), 0, columnWindowMaxSelection + 10, 0)).toBe("too-wide");
  });

  test("a kept window stops suiting when the caret comes near its edge inside the line", () => {
    const slice = { start: 40000, end: 44000 };
    expect(sliceHoldsSelection(line, slice, 42000, 42000, 42000)).toBe(true);
    expect(sliceHoldsSelection(line, slice, 43990, 43990, 43990)).toBe(false);
    expect(sliceHoldsSelection(line, { start: 0, end: 4000 }, 2, 2, 2)).toBe(true);
  });
});

describe("a very long line drawn by its window", () => {
  const screen = () => ({ first: 50000, last: 50160, tabSize: 4, charWidth: 8 });

  test("the markup holds the window's part after a lead as wide as the cells before it", () => {
    const line = long("<b>&'\"");
    const html = renderLineHtml(line, 0, line.length, [], { screen });
    const lead = /^<span class="column-window-lead" data-window-start="(\d+)" data-window-end="(\d+)" style="width:([\d.]+)px"><\/span>/.exec(html)!;
    const [start, end] = [Number(lead[1]), Number(lead[2])];
    expect(Number(lead[3])).toBe(start * 8);
    expect(start).toBeLessThanOrEqual(50000);
    expect(end).toBeGreaterThanOrEqual(50160);
    const shown = new DOMParser().parseFromString(`<pre>${html}</pre>`, "text/html").body.textContent;
    expect(shown).toBe(line.slice(start, end));
  });

  test("decorations keep their place in the window's part", () => {
    const line = long("abcdefgh");
    const decorations = [
      { start: 50010, end: 50020, className: "match-occurrence" },
      { start: 10, end: 20, className: "match-occurrence" },
      { start: 50030, end: 50030, className: "multi-caret", insertHtml: '<span class="caret-mark"></span>' },
    ];
    const html = renderLineHtml(line, 0, line.length, decorations, { screen });
    const start = Number(/data-window-start="(\d+)"/.exec(html)![1]);
    const parsed = new DOMParser().parseFromString(`<pre>${html}</pre>`, "text/html").body;
    const matches = [...parsed.querySelectorAll(".match-occurrence")];
    expect(matches.map((match) => match.textContent)).toEqual([line.slice(50010, 50020)]);
    const before = parsed.querySelector(".caret-mark")!;
    const range = document.createRange();
    range.setStart(parsed.firstChild!, 0);
    range.setEndBefore(before);
    expect(range.toString().length).toBe(50030 - start);
  });

  test("with lines wrapped, the markup holds whole rows around the screen's between the space of the rows before and after", () => {
    const line = long("ab <c>&", columnWindowMinLength + 5000);
    const rows = () => ({ first: 60, last: 90, columns: 100, tabSize: 4, rowHeight: 20 });
    const html = renderLineHtml(line, 0, line.length, [], { screen: () => undefined, rows });
    const parsed = new DOMParser().parseFromString(`<div>${html}</div>`, "text/html").body.firstElementChild!;
    const [lead, part, trail] = [...parsed.children] as HTMLElement[];
    const [start, end] = [Number(lead!.dataset.windowStart), Number(lead!.dataset.windowEnd)];
    const margin = windowMarginRows(100);
    expect([start, end]).toEqual([cellRowStart(line, 60 - margin, 100, 4), cellRowStart(line, 91 + margin, 100, 4)]);
    expect(part!.className).toBe("cell-wrap");
    expect(part!.textContent).toBe(line.slice(start, end));
    expect(lead!.style.height).toBe(`${(60 - margin) * 20}px`);
    expect(trail!.style.height).toBe(`${(cellRowCount(line, 100, 4) - 91 - margin) * 20}px`);
  });

  test("without a screen (wrap mode) the line is drawn whole", () => {
    const line = long("abcdefgh", columnWindowMinLength + 10);
    const html = renderLineHtml(line, 0, line.length, [], { screen: () => undefined });
    expect(html).not.toContain("column-window-lead");
  });
});

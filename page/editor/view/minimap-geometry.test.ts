// @vitest-environment node
import { describe, expect, it } from "vitest";
import {
  computeMinimapGeometry,
  findMinimapSearchRows,
  minimapAutoScrollStep,
  minimapContrastMultiplier,
  minimapTextColor,
} from "./minimap-geometry";
import { LineIndex } from "../model/line-index";

describe("computeMinimapGeometry", () => {
  it.each<[string, number, number, number, number]>([
    // rows, scale, content height, track scroll range at a 400 px track
    ["50 rows fit unscaled", 50, 1, 200, 0],
    ["500 rows are squeezed to fill the track", 500, 0.2, 400, 0],
    ["5,000 rows stop at the 1,000-row squeeze and scroll", 5000, 0.1, 2000, 1600],
  ])("%s", (_case, rows, scale, height, maxTrackScrollTop) => {
    const geometry = computeMinimapGeometry({ rows, trackHeight: 400, scrollHeight: 10000, clientHeight: 500, scrollTop: 0 });
    expect(geometry.contentScale).toBeCloseTo(scale, 10);
    expect(geometry.contentHeight).toBeCloseTo(height, 6);
    expect(geometry.maxTrackScrollTop).toBeCloseTo(maxTrackScrollTop, 6);
  });

  it("keeps a 24 px viewport box for a very long document", () => {
    const geometry = computeMinimapGeometry({ rows: 100000, trackHeight: 400, scrollHeight: 2_400_000, clientHeight: 600, scrollTop: 0 });
    expect(geometry.viewportHeight).toBe(24);
  });

  it("moves the box with the scroll fraction and keeps it centred in the track", () => {
    const geometry = computeMinimapGeometry({ rows: 5000, trackHeight: 400, scrollHeight: 10500, clientHeight: 500, scrollTop: 5000 });
    expect(geometry.maxScrollTop).toBe(10000);
    expect(geometry.viewportHeight).toBeCloseTo((500 / 10500) * 2000, 6);
    expect(geometry.viewportTop).toBeCloseTo(0.5 * (2000 - geometry.viewportHeight), 6);
    expect(geometry.trackScrollTop).toBeCloseTo(geometry.viewportTop + geometry.viewportHeight / 2 - 200, 6);
  });

  it("makes unsafe inputs safe", () => {
    const geometry = computeMinimapGeometry({ rows: 0, trackHeight: 0, scrollHeight: 0, clientHeight: -5, scrollTop: Number.NaN });
    expect(geometry.naturalContentHeight).toBe(4);
    expect(geometry.viewportTop).toBe(0);
    expect(Number.isFinite(geometry.trackScrollTop)).toBe(true);
  });
});

describe("minimap contrast", () => {
  it.each<[number | undefined, number]>([
    [1, 1],
    [0.32, 1],
    [0.16, 1.3],
    [0.032, 1.9965784284662087],
    [0.001, 2],
    [0, 1],
    [undefined, 1],
  ])("scale %s gives the multiplier %s", (scale, multiplier) => {
    expect(minimapContrastMultiplier(scale)).toBeCloseTo(multiplier, 9);
  });

  it("pushes the text away from the background", () => {
    expect(minimapTextColor("#000000", "#404040", 0.16)).toEqual({ color: "#535353", multiplier: minimapContrastMultiplier(0.16) });
    expect(minimapTextColor("#2b3440", "#7d7d7d", 1)).toEqual({ color: "#7D7D7D", multiplier: 1 });
  });

  it("leaves a colour that is not hexadecimal as it is", () => {
    expect(minimapTextColor("rgb(0, 0, 0)", "tomato", 0.05)).toEqual({ color: "tomato", multiplier: 1 });
  });
});

describe("minimapAutoScrollStep", () => {
  it.each<[string, number, number]>([
    ["100 px above the track", 0, -24],
    ["10 px above", 90, -3.5],
    ["1 px above", 99, -1],
    ["inside", 250, 0],
    ["20 px below", 520, 7],
  ])("%s", (_case, y, step) => {
    expect(minimapAutoScrollStep(y, 100, 500)).toBeCloseTo(step, 9);
  });
});

describe("findMinimapSearchRows", () => {
  const text = "alpha beta alpha\nnone\nalpha";
  /** The row of an offset counted from the text's start: one plus the line feeds before it. */
  const countedRow = (offset: number) => text.slice(0, Math.max(0, offset)).split("\n").length;

  it.each<[string, { start: number; end: number }[], { start: number; end: number } | null]>([
    ["two matches on a row, one further down", [{ start: 0, end: 5 }, { start: 11, end: 16 }, { start: 22, end: 27 }], { start: 11, end: 16 }],
    ["a match on a line feed and one just after it", [{ start: 16, end: 17 }, { start: 17, end: 21 }], { start: 17, end: 21 }],
    ["out of order", [{ start: 22, end: 27 }, { start: 0, end: 5 }], null],
    ["at the end and past it", [{ start: 27, end: 27 }, { start: 40, end: 41 }], null],
    ["none", [], null],
  ])("%s: each row once, in the matches' order, as counted from the start", (_case, matches, active) => {
    const rows: number[] = [];
    for (const match of matches) if (rows.at(-1) !== countedRow(match.start)) rows.push(countedRow(match.start));
    const activeRows = matches.filter((match) => match.start === active?.start && match.end === active.end).map((match) => countedRow(match.start));
    expect(findMinimapSearchRows(LineIndex.of(text), matches, active)).toEqual({ rows, activeRows });
  });
});

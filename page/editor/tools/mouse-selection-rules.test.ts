// @vitest-environment node
import { describe, expect, test } from "vitest";
import {
  clampPointInside,
  computeEdgeScroll,
  dragSelection,
  isPressOnScrollbar,
  isPrimaryButtonHeld,
  lineHoldingRange,
  pressAnchor,
  type ScrollbarGeometry,
} from "./mouse-selection-rules";

describe("anchor and drag selection", () => {
  test.each([
    // offset, shift, previous selection, anchor
    [7, false, { start: 2, end: 5, direction: "forward" }, 7],
    [7, true, { start: 2, end: 5, direction: "forward" }, 2], // the start stays fixed
    [7, true, { start: 2, end: 5, direction: "none" }, 2],
    [0, true, { start: 2, end: 5, direction: "backward" }, 5], // the end stays fixed
  ] as const)("press at %i shift %s on %j", (offset, shift, previous, anchor) => {
    expect(pressAnchor(offset, shift, previous)).toBe(anchor);
  });

  test.each([
    [3, 8, { start: 3, end: 8, direction: "forward" }],
    [8, 3, { start: 3, end: 8, direction: "backward" }],
    [4, 4, { start: 4, end: 4, direction: "forward" }],
  ])("anchor %i to %i", (anchor, offset, selection) => {
    expect(dragSelection(anchor, offset)).toEqual(selection);
  });

  test("Shift+click after a backward selection extends from its end", () => {
    const previous = dragSelection(9, 4);
    expect(dragSelection(pressAnchor(12, true, previous), 12)).toEqual({ start: 9, end: 12, direction: "forward" });
  });

  test.each([
    ["ab\ncd", { start: 3, end: 5 }, 3],
    ["ab\ncd", { start: 0, end: 2 }, 0], // up to the line end
    ["ab\ncd", { start: 1, end: 4 }, null], // over the line break
    ["", { start: 0, end: 0 }, 0],
  ])("lineHoldingRange(%j, %j)", (text, range, start) => {
    expect(lineHoldingRange(text, range)).toBe(start);
  });
});

describe("isPressOnScrollbar", () => {
  const area: ScrollbarGeometry = {
    left: 0,
    top: 0,
    right: 500,
    bottom: 300,
    offsetWidth: 500,
    offsetHeight: 300,
    clientWidth: 490,
    clientHeight: 290,
    scrollWidth: 900,
    scrollHeight: 2000,
    wrap: false,
  };

  test.each([
    [250, 150, area, false],
    [250, 288, area, true], // at least 12 px of horizontal bar
    [250, 287, area, false],
    [488, 10, area, true],
    [487, 10, area, false],
    [250, 295, { ...area, wrap: true }, false], // no horizontal bar in wrap mode
    [250, 295, { ...area, scrollWidth: 490 }, false], // nothing to scroll sideways
    [495, 10, { ...area, scrollHeight: 290 }, false],
    [250, 280, { ...area, offsetHeight: 320, clientHeight: 290 }, true], // a 30 px bar
  ])("(%i, %i)", (x, y, geometry, on) => {
    expect(isPressOnScrollbar(x, y, geometry)).toBe(on);
  });
});

describe("computeEdgeScroll", () => {
  const box = { left: 100, top: 50, right: 700, bottom: 450 };
  const base = { box, scrollTop: 200, horizontalScroll: 100, lineHeight: 20, fontSize: 15, wrap: false };

  test.each([
    // x, y, scrollTop, horizontalScroll
    [400, 200, 200, 100], // inside, away from the edges
    [400, 40, 180, 100], // above: one line up
    [400, 460, 220, 100], // below: one line down
    [110, 200, 200, 80], // 20 px inside the 30 px edge: max(15, 20)
    [125, 200, 200, 85], // 5 px inside: at least the font size
    [20, 200, 200, 0], // never below 0
    [695, 200, 200, 125],
    [750, 500, 220, 180], // below and right at once
  ])("(%i, %i)", (x, y, scrollTop, horizontalScroll) => {
    expect(computeEdgeScroll({ ...base, x, y })).toEqual({ scrollTop, horizontalScroll });
  });

  test("wrap mode never scrolls sideways; unreadable metrics fall back", () => {
    expect(computeEdgeScroll({ ...base, x: 105, y: 10, wrap: true })).toEqual({ scrollTop: 180, horizontalScroll: 100 });
    expect(computeEdgeScroll({ ...base, x: 400, y: 10, lineHeight: Number.NaN })).toMatchObject({ scrollTop: 176 });
    expect(computeEdgeScroll({ ...base, x: 129, y: 200, fontSize: 0 })).toMatchObject({ horizontalScroll: 85 });
    expect(computeEdgeScroll({ ...base, scrollTop: 5, x: 400, y: 0 })).toMatchObject({ scrollTop: 0 });
  });
});

describe("pointer clamping and the primary button", () => {
  test.each([
    [50, 20, { x: 101, y: 51 }],
    [900, 900, { x: 699, y: 449 }],
    [300, 300, { x: 300, y: 300 }],
  ])("(%i, %i)", (x, y, point) => {
    expect(clampPointInside(x, y, { left: 100, top: 50, right: 700, bottom: 450 })).toEqual(point);
  });

  test.each([
    [0, false], // released unseen: the drag must end
    [1, true],
    [2, false], // only the secondary button
    [3, true],
    [5, true],
  ])("buttons %i", (buttons, held) => {
    expect(isPrimaryButtonHeld(buttons)).toBe(held);
  });
});

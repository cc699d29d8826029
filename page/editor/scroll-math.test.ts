// @vitest-environment node
import { describe, expect, it } from "vitest";
import { horizontalWheelDelta, toolbarScrollButtonsState, toolbarScrollStep } from "./scroll-math";

describe("toolbarScrollButtonsState", () => {
  it.each([
    ["fits", 500, 500, 0, { overflow: false }],
    ["one pixel over still fits", 501, 500, 0, { overflow: false }],
    ["at the start", 900, 500, 0, { overflow: true, leftDisabled: true, rightDisabled: false }],
    ["in the middle", 900, 500, 200, { overflow: true, leftDisabled: false, rightDisabled: false }],
    ["at the end", 900, 500, 399.5, { overflow: true, leftDisabled: false, rightDisabled: true }],
  ])("%s", (_case, scrollWidth, clientWidth, scrollLeft, state) => {
    expect(toolbarScrollButtonsState(scrollWidth, clientWidth, scrollLeft)).toEqual(state);
  });
});

describe("toolbarScrollStep", () => {
  it.each([
    [100, 120],
    [149, 120],
    [500, 400],
    [333, 266],
  ])("client width %s steps %s", (clientWidth, step) => {
    expect(toolbarScrollStep(clientWidth)).toBe(step);
  });
});

describe("horizontalWheelDelta", () => {
  it.each([
    [0, 30, 30],
    [40, 10, 40],
    [-40, 10, -40],
    [20, -20, -20],
    [0, 0, 0],
  ])("x %s, y %s gives %s", (x, y, delta) => {
    expect(horizontalWheelDelta(x, y)).toBe(delta);
  });
});

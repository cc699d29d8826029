// @vitest-environment node
import { describe, expect, test } from "vitest";
import { computeDetachedWindowPlacement, detachedWindowOptions, type PlacementGeometry } from "./placement";

const base: PlacementGeometry = { cursor: { x: 300, y: 200 }, outerSize: { width: 1200, height: 800 }, scaleFactor: 1 };

describe("computeDetachedWindowPlacement", () => {
  test.each([
    ["this window's size at the pointer", base, { x: 300, y: 200, width: 1200, height: 800 }],
    ["never smaller than 640 × 420", { ...base, outerSize: { width: 500, height: 300 } }, { x: 300, y: 200, width: 640, height: 420 }],
    [
      "physical pixels become logical ones",
      { ...base, cursor: { x: 601, y: 401 }, outerSize: { width: 2000, height: 1500 }, scaleFactor: 2 },
      { x: 301, y: 201, width: 1000, height: 750 },
    ],
    ["a scale that reads 0 counts as 1", { ...base, scaleFactor: 0 }, { x: 300, y: 200, width: 1200, height: 800 }],
    ["a scale that is not a number counts as 1", { ...base, scaleFactor: Number.NaN }, { x: 300, y: 200, width: 1200, height: 800 }],
  ])("%s", (_name, geometry, expected) => {
    expect(computeDetachedWindowPlacement(geometry)).toEqual(expected);
  });

  test.each([
    ["no geometry", null],
    ["a pointer that is not a number", { ...base, cursor: { x: Number.NaN, y: 0 } }],
    ["a size that is not a number", { ...base, outerSize: { width: Number.POSITIVE_INFINITY, height: 800 } }],
  ])("the fallback without position for %s", (_name, geometry) => {
    expect(computeDetachedWindowPlacement(geometry)).toEqual({ width: 1000, height: 720 });
  });

  const screen = { x: 0, y: 0, width: 1920, height: 1080 };
  test.each([
    ["fits: stays at the pointer", { x: 300, y: 200 }, { width: 1200, height: 800 }, { x: 300, y: 200, width: 1200, height: 800 }],
    ["near the bottom-right corner: moved back onto the screen", { x: 1900, y: 1000 }, { width: 1200, height: 800 }, { x: 720, y: 280, width: 1200, height: 800 }],
    ["larger than the screen: shrunk to it", { x: 50, y: 50 }, { width: 2500, height: 1500 }, { x: 0, y: 0, width: 1920, height: 1080 }],
    ["on the top-left edge", { x: 0, y: 0 }, { width: 800, height: 600 }, { x: 0, y: 0, width: 800, height: 600 }],
    ["the pointer on another screen: left to the shell", { x: -400, y: 10 }, { width: 800, height: 600 }, { x: -400, y: 10, width: 800, height: 600 }],
  ])("on a 1920 × 1080 screen, %s", (_name, cursor, outerSize, expected) => {
    expect(computeDetachedWindowPlacement({ cursor, outerSize, scaleFactor: 1, screen })).toEqual(expected);
  });

  test("a screen smaller than the minimum keeps the minimum at its top-left corner", () => {
    const tiny = { x: 100, y: 50, width: 600, height: 400 };
    expect(computeDetachedWindowPlacement({ ...base, cursor: { x: 500, y: 300 }, screen: tiny })).toEqual({
      x: 100,
      y: 50,
      width: 640,
      height: 420,
    });
  });

  test("a second screen to the right keeps its own origin", () => {
    const right = { x: 1920, y: 0, width: 1280, height: 1024 };
    expect(
      computeDetachedWindowPlacement({ cursor: { x: 3100, y: 900 }, outerSize: { width: 1000, height: 700 }, scaleFactor: 1, screen: right }),
    ).toEqual({ x: 2200, y: 324, width: 1000, height: 700 });
  });
});

test("detachedWindowOptions", () => {
  expect(detachedWindowOptions("17-x", "notes.txt", { x: 10, y: 20, width: 800, height: 600 })).toEqual({
    url: "/?detachedTab=17-x",
    title: "notes.txt",
    x: 10,
    y: 20,
    width: 800,
    height: 600,
    minWidth: 420,
    minHeight: 420,
    preventOverflow: true,
    resizable: true,
    focus: true,
  });
  const unplaced = detachedWindowOptions("17-x", "t", { width: 1000, height: 720 });
  expect(unplaced).not.toHaveProperty("x");
  expect(unplaced).not.toHaveProperty("y");
});

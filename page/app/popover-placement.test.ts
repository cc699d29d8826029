// @vitest-environment node
import { describe, expect, it } from "vitest";
import { computePopoverPosition } from "./popover-placement";

describe("computePopoverPosition", () => {
  it.each([
    ["under the button", { left: 100, bottom: 40 }, 300, 1000, 720, { left: 100, top: 47 }],
    ["no width reported counts as 320", { left: 900, bottom: 40 }, 0, 1000, 720, { left: 672, top: 47 }],
    ["kept 8 px from the right edge", { left: 380, bottom: 40 }, 300, 420, 720, { left: 112, top: 47 }],
    ["kept 8 px from the left edge", { left: -30, bottom: 40 }, 300, 1000, 720, { left: 8, top: 47 }],
    ["wider than the window", { left: 50, bottom: 40 }, 600, 420, 720, { left: 8, top: 47 }],
    ["button near the bottom", { left: 10, bottom: 660 }, 200, 1000, 720, { left: 10, top: 640 }],
    ["exactly 87 px above the bottom", { left: 10, bottom: 633 }, 200, 1000, 720, { left: 10, top: 640 }],
    ["88 px above the bottom", { left: 10, bottom: 632 }, 200, 1000, 720, { left: 10, top: 639 }],
    ["tiny window", { left: 10, bottom: 40 }, 200, 100, 60, { left: 8, top: 8 }],
  ])("%s", (_case, rect, panelWidth, innerWidth, innerHeight, expected) => {
    expect(computePopoverPosition(rect, panelWidth, innerWidth, innerHeight)).toEqual(expected);
  });
});

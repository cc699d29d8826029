// @vitest-environment node
import { expect, test } from "vitest";
import type { WindowInfo } from "../../shell/window";
import { findWindowAt } from "./window-hit";

function win(label: string, x: number, y: number, width: number, height: number): WindowInfo {
  return { label, position: { x, y }, size: { width, height } };
}

const windows = [
  win("main", 0, 0, 1000, 800),
  win("tab-preview-1", 400, 300, 240, 44),
  win("detached-a", 900, 100, 600, 500),
  win("detached-b", 1200, 0, 600, 600),
];

test.each([
  ["inside the other window", "detached-a", { x: 500, y: 600 }, "main"],
  ["on the left edge", "detached-a", { x: 0, y: 400 }, "main"],
  ["on the bottom-right corner", "detached-a", { x: 1000, y: 800 }, "main"],
  ["one pixel outside", "detached-a", { x: 1001, y: 400 }, null],
  ["own window skipped, the next in list order", "main", { x: 950, y: 150 }, "detached-a"],
  ["overlap: the first in list order, covered or not", "main", { x: 1300, y: 200 }, "detached-a"],
  ["a preview window never takes a tab", "detached-a", { x: 450, y: 310 }, "main"],
  ["on the desktop", "main", { x: 2500, y: 900 }, null],
])("%s", (_name, own, cursor, expected) => {
  expect(findWindowAt(windows, cursor, own)).toBe(expected);
});

test("only editor windows count", () => {
  expect(findWindowAt([win("tab-preview-2", 0, 0, 100, 100), win("other", 0, 0, 100, 100)], { x: 10, y: 10 }, "main")).toBeNull();
});

import { describe, expect, test } from "vitest";
import {
  buildTabPreviewQuery,
  buildTabPreviewUrl,
  dragPreviewPosition,
  hasPassedDragThreshold,
  isOutsideViewport,
  tabPreviewWindowOptions,
} from "./drag-preview";

describe("drag threshold", () => {
  test.each([
    [{ x: 5, y: 0 }, false],
    [{ x: 6, y: 0 }, true],
    [{ x: 4, y: 4 }, false], // 5.66 px
    [{ x: 5, y: 4 }, true], // 6.4 px
    [{ x: -3, y: -6 }, true],
  ])("from the press to %j: %s", (point, expected) => {
    expect(hasPassedDragThreshold({ x: 0, y: 0 }, point)).toBe(expected);
  });
});

test.each([
  [{ x: 0, y: 0 }, false],
  [{ x: 800, y: 600 }, false],
  [{ x: -1, y: 10 }, true],
  [{ x: 10, y: -1 }, true],
  [{ x: 801, y: 10 }, true],
  [{ x: 10, y: 601 }, true],
])("isOutsideViewport(%j) of 800 × 600", (point, expected) => {
  expect(isOutsideViewport(point, { width: 800, height: 600 })).toBe(expected);
});

describe("the preview page's query", () => {
  const theme: Record<string, string> = { "--editor-bg-color": " #101010 ", "--syntax-attribute": "rgb(1, 2, 3)" };
  const read = (name: string) => theme[name] ?? "";

  test("title, dirty and the colours in order, empty ones taking their defaults", () => {
    expect([...new URLSearchParams(buildTabPreviewQuery("notes.txt", true, read))]).toEqual([
      ["title", "notes.txt"],
      ["dirty", "true"],
      ["bg", "#101010"],
      ["text", "#BABABA"],
      ["muted", "#7D7D7D"],
      ["accent", "rgb(1, 2, 3)"],
      ["line", "#555555"],
    ]);
  });

  test("a title with query characters arrives whole", () => {
    const title = "a&dirty=true#x=?.txt";
    const url = buildTabPreviewUrl(title, false, () => "");
    expect(url.startsWith("/tab-preview.html?title=")).toBe(true);
    const query = new URLSearchParams(url.slice(url.indexOf("?")));
    expect(query.get("title")).toBe(title);
    expect(query.get("dirty")).toBe("false");
  });
});

test("the preview window is a fixed, click-through-ready box that never takes the focus", () => {
  expect(tabPreviewWindowOptions("/tab-preview.html?title=a", "a")).toMatchObject({
    width: 240,
    height: 44,
    minWidth: 240,
    maxWidth: 240,
    minHeight: 44,
    maxHeight: 44,
    decorations: false,
    transparent: true,
    alwaysOnTop: true,
    skipTaskbar: true,
    focus: false,
    resizable: false,
  });
});

describe("dragPreviewPosition", () => {
  test.each([
    ["the grab offset within bounds", 50, 20, { x: 950, y: 480 }],
    ["offsets held at 10 and 8 at least", 2, 1, { x: 990, y: 492 }],
    ["offsets held at 222 and 36 at most", 300, 40, { x: 778, y: 464 }],
  ])("%s", (_name, offsetX, offsetY, expected) => {
    expect(dragPreviewPosition({ x: 1000, y: 500 }, offsetX, offsetY)).toEqual(expected);
  });

  test("offsets scale with the screen, rounded to whole pixels", () => {
    expect(dragPreviewPosition({ x: 1000, y: 500 }, 50.3, 20, 2)).toEqual({ x: 899, y: 460 });
  });
});

import { expect, test } from "vitest";
import { mixColors, normalizeHexColor, parseHexColor, parseHexColorAlpha, pickReadableTextColor } from "./colors";

test.each([
  [" #abc ", "#AABBCC"],
  ["#abcd", "#AABBCCDD"],
  ["#a1b2c3", "#A1B2C3"],
  ["red", "RED"],
])("normalizeHexColor(%j) = %j", (text, normalized) => {
  expect(normalizeHexColor(text)).toBe(normalized);
});

test.each([
  ["#fff", { red: 255, green: 255, blue: 255, alpha: 1 }],
  ["#00000080", { red: 0, green: 0, blue: 0, alpha: 128 / 255 }],
  ["#12345", null],
  ["rgb(1, 2, 3)", null],
])("parseHexColorAlpha(%j)", (text, color) => {
  expect(parseHexColorAlpha(text)).toEqual(color);
});

test("parseHexColor drops alpha; readable text is black on light and white on dark", () => {
  expect(parseHexColor("#2B3440")).toEqual({ red: 43, green: 52, blue: 64 });
  expect(pickReadableTextColor({ red: 255, green: 255, blue: 0 })).toBe("#000000");
  expect(pickReadableTextColor({ red: 43, green: 52, blue: 64 })).toBe("#FFFFFF");
  expect(mixColors({ red: 0, green: 0, blue: 0 }, { red: 200, green: 100, blue: 50 }, 1.5)).toEqual({ red: 0, green: 0, blue: 0 });
});

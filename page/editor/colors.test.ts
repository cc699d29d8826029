// @vitest-environment node
import { expect, test } from "vitest";
import {
  accessibleHighlightColors,
  contrastRatio,
  formatRgbHex,
  hsvToRgb,
  mixColors,
  normalizeHexColor,
  parseHexColor,
  parseHexColorAlpha,
  pickReadableTextColor,
  relativeLuminance,
  rgbToHsv,
  toValidHexColor,
} from "./colors";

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

test.each([
  [{ red: 196.4, green: 165, blue: 38.6 }, "#C4A527"],
  [{ red: -3, green: 300, blue: 15 }, "#00FF0F"],
  [{ red: 300, green: -4, blue: 170.6 }, "#FF00AB"],
])("formatRgbHex(%j) = %j", (color, text) => {
  expect(formatRgbHex(color)).toBe(text);
});

test("luminance and contrast follow the sRGB definitions", () => {
  expect(relativeLuminance({ red: 255, green: 255, blue: 255 })).toBeCloseTo(1, 10);
  expect(relativeLuminance({ red: 0, green: 0, blue: 0 })).toBe(0);
  expect(contrastRatio({ red: 0, green: 0, blue: 0 }, { red: 255, green: 255, blue: 255 })).toBeCloseTo(21, 10);
  expect(contrastRatio({ red: 255, green: 255, blue: 255 }, { red: 0, green: 0, blue: 0 })).toBeCloseTo(21, 10);
});

test.each([
  [" #a0b1c2 ", "#A0B1C2"],
  ["#abc", "#123456"],
  ["A0B1C2", "#123456"],
  ["#A0B1C2FF", "#123456"],
  ["#GGGGGG", "#123456"],
])("toValidHexColor(%j) = %j", (text, result) => {
  expect(toValidHexColor(text, "#123456")).toBe(result);
});

test.each([
  // Enough contrast: the accent is the surface and its own outline.
  ["#FFFFFF", "#161104", { surface: "#FFFFFF", text: "#000000", outline: "#FFFFFF" }],
  ["#53A6FF", "#2B3440", { surface: "#53A6FF", text: "#000000", outline: "#53A6FF" }],
  // Too close to a light background: darkened until the contrast reaches 3.
  ["#9FB62B", "#D1D1D1", { surface: "#6D7D1D", text: "#000000", outline: "#000000" }],
  // Unreadable texts count as the default accent and background.
  ["blue", "", { surface: "#53A6FF", text: "#000000", outline: "#53A6FF" }],
])("accessibleHighlightColors(%j, %j)", (accent, background, colors) => {
  expect(accessibleHighlightColors(accent, background)).toEqual(colors);
});

test("an accent too close to a dark background is lightened to contrast 3 and outlined in white", () => {
  const colors = accessibleHighlightColors("#303A46", "#2B3440");
  expect(colors.outline).toBe("#FFFFFF");
  const surface = parseHexColor(colors.surface)!;
  const background = parseHexColor("#2B3440")!;
  expect(contrastRatio(surface, background)).toBeGreaterThanOrEqual(2.98);
  expect(relativeLuminance(surface)).toBeGreaterThan(relativeLuminance(parseHexColor("#303A46")!));
});

test.each([
  [48, 0.8, 0.77, "#C4A527"],
  [0, 1, 1, "#FF0000"],
  [120, 1, 1, "#00FF00"],
  [240, 1, 0.5, "#000080"],
  [300, 1, 1, "#FF00FF"],
  [360, 1, 1, "#FF0000"],
  [200, 0, 0.5, "#808080"],
])("hsvToRgb(%d, %d, %d) is %s", (hue, saturation, value, text) => {
  expect(formatRgbHex(hsvToRgb(hue, saturation, value))).toBe(text);
});

test.each([
  ["#FF0000", 0, 1, 1],
  ["#00FF00", 120, 1, 1],
  ["#0000FF", 240, 1, 1],
  ["#FF00FF", 300, 1, 1],
  ["#FF0080", 330, 1, 1],
  ["#000000", 0, 0, 0],
  ["#808080", 0, 0, 128 / 255],
])("rgbToHsv(%s) is hue %d, saturation %d, value %d", (text, hue, saturation, value) => {
  const hsv = rgbToHsv(parseHexColor(text)!);
  expect(hsv.hue).toBeCloseTo(hue, 0);
  expect(hsv.saturation).toBeCloseTo(saturation, 6);
  expect(hsv.value).toBeCloseTo(value, 6);
});

test("rgbToHsv and hsvToRgb give back every sample colour", () => {
  for (const text of ["#C4A527", "#A0B1C2", "#123456", "#FEDCBA", "#010203"]) {
    const { hue, saturation, value } = rgbToHsv(parseHexColor(text)!);
    expect(formatRgbHex(hsvToRgb(hue, saturation, value))).toBe(text);
  }
});

// @vitest-environment node
import { describe, expect, test } from "vitest";
import { DEFAULT_FONT_FAMILY } from "../../ui";
import {
  defaultViewSettings,
  fontScaleLabel,
  letterSpacingLabel,
  lineHeightLabel,
  parseViewSettings,
  stepFontScale,
  stepLetterSpacing,
  stepLineHeight,
  viewVariableValues,
} from "./view-settings";

const defaults = defaultViewSettings();

describe("parseViewSettings", () => {
  test.each([
    ['{"fontScale":0,"fontWeight":1000,"fontFamily":"Consolas, monospace"}', { fontWeight: 900, fontFamily: 'Consolas, "MS Gothic", monospace' }],
    ['{"fontScale":10}', { fontScale: 50 }],
    ['{"fontScale":73,"lineHeight":1.234}', { fontScale: 73, lineHeight: 1.234 }],
    ['{"fontWeight":450}', { fontWeight: 450 }],
    ['{"fontWeight":"600","lineHeight":"x","letterSpacing":9}', { fontWeight: 600, letterSpacing: 4 }],
    ['{"lineHeight":0.5,"letterSpacing":-2,"fontScale":500}', { lineHeight: 1.1, letterSpacing: 0, fontScale: 200 }],
    ['{"fontFamily":"  "}', {}],
    ['{"fontFamily":7}', {}],
    ['{"fontFamily":"\\"MS Gothic\\", serif"}', { fontFamily: '"MS Gothic", serif' }],
    ['{"unknown":1}', {}],
  ])("%s loads the defaults with %j", (stored, changes) => {
    expect(parseViewSettings(stored)).toEqual({ settings: { ...defaults, ...changes }, error: null });
  });

  test("nothing stored gives the defaults without a warning", () => {
    expect(parseViewSettings(null)).toEqual({ settings: defaults, error: null });
  });

  test.each(["null", "5", "[]", '"text"', "{"])("%s is unreadable: defaults and an error", (stored) => {
    const loaded = parseViewSettings(stored);
    expect(loaded.settings).toEqual(defaults);
    expect(loaded.error).toBeInstanceOf(Error);
  });

  test("a stored font scale of 0 gives the variable 1", () => {
    const { settings } = parseViewSettings('{"fontScale":0}');
    expect(Object.fromEntries(viewVariableValues(settings))["--editor-font-scale"]).toBe("1");
  });
});

describe("steps", () => {
  /** Steps from `start` until the value stops changing, then back as many times. */
  function walk(step: (value: number, delta: number) => number, start: number, delta: number): { bound: number; back: number; values: number[] } {
    const values = [start];
    let value = start;
    for (let count = 0; count < 1000; count += 1) {
      const next = step(value, delta);
      if (next === value) break;
      value = next;
      values.push(value);
    }
    const bound = value;
    for (let count = 1; count < values.length; count += 1) value = step(value, -delta);
    return { bound, back: value, values };
  }

  test.each([
    ["font scale up", stepFontScale, 100, 5, 200, 2],
    ["font scale down", stepFontScale, 100, -5, 50, 2],
    ["line height up", stepLineHeight, 1.65, 0.05, 2.4, 2],
    ["line height down", stepLineHeight, 1.65, -0.05, 1.1, 2],
    ["letter spacing up", stepLetterSpacing, 0, 0.1, 4, 1],
    ["letter spacing down", stepLetterSpacing, 2, -0.1, 0, 1],
  ] as const)("%s stops at its bound and comes back exactly", (_name, step, start, delta, bound, decimals) => {
    const walked = walk(step, start, delta);
    expect(walked.bound).toBe(bound);
    expect(walked.back).toBe(start);
    expect(walked.values.filter((value) => Number(value.toFixed(decimals)) !== value)).toEqual([]);
  });

  test("a value off the step grid moves by one step", () => {
    expect(stepFontScale(73, 5)).toBe(78);
    expect(stepLineHeight(1.234, 0.05)).toBe(1.28);
  });
});

describe("labels and variables", () => {
  test("the defaults read 100%, 1.65 and 0.0px", () => {
    expect([fontScaleLabel(100), lineHeightLabel(1.65), letterSpacingLabel(0)]).toEqual(["100%", "1.65", "0.0px"]);
    expect([fontScaleLabel(50), lineHeightLabel(2.4), letterSpacingLabel(4)]).toEqual(["50%", "2.40", "4.0px"]);
  });

  test("the five variables", () => {
    expect(viewVariableValues({ fontScale: 105, lineHeight: 1.7, fontFamily: DEFAULT_FONT_FAMILY, fontWeight: 300, letterSpacing: 0.3 })).toEqual([
      ["--editor-font-scale", "1.05"],
      ["--editor-line-height", "1.7"],
      ["--editor-font-family", DEFAULT_FONT_FAMILY],
      ["--editor-font-weight", "300"],
      ["--editor-letter-spacing", "0.3px"],
    ]);
  });
});

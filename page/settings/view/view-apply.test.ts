// The view settings on the real template: variables, labels, storage, the
// render after a change, and the proportional-font warning.
import { beforeEach, describe, expect, test, vi } from "vitest";

vi.mock("../../editor", async (importOriginal) => ({
  ...(await importOriginal<typeof import("../../editor")>()),
  scheduleRender: vi.fn(),
}));

import { scheduleRender } from "../../editor";
import { el, DEFAULT_FONT_FAMILY, settingsState } from "../../ui";
import { mountTestPage } from "../../test-support/test-page";
import { applyNonMonospaceFont, askNonMonospaceFont, cancelNonMonospaceFont } from "./proportional-warning";
import {
  applyFontScale,
  applyFontSettings,
  applyLineHeight,
  changeFontScale,
  changeLetterSpacing,
  changeLineHeight,
  loadViewSettings,
  setFontFamily,
  setFontWeight,
} from "./view-apply";

const root = (name: string) => document.documentElement.style.getPropertyValue(name);
const stored = () => JSON.parse(localStorage.getItem("editor.viewSettings")!);

beforeEach(() => {
  mountTestPage();
  localStorage.clear();
  Object.assign(settingsState, { fontScale: 100, lineHeight: 1.65, fontFamily: DEFAULT_FONT_FAMILY, fontWeight: 400, letterSpacing: 0 });
  settingsState.uiLanguage = "en";
  applyFontScale();
  applyLineHeight();
  applyFontSettings();
  vi.mocked(scheduleRender).mockClear();
});

test("the defaults show as 100%, 1.65 and 0.0px", () => {
  expect([el("font-scale-label").textContent, el("line-height-label").textContent, el("letter-spacing-label").textContent]).toEqual([
    "100%",
    "1.65",
    "0.0px",
  ]);
  expect([root("--editor-font-scale"), root("--editor-line-height"), root("--editor-font-weight"), root("--editor-letter-spacing")]).toEqual([
    "1",
    "1.65",
    "400",
    "0.0px",
  ]);
});

test.each([
  ["font size", () => changeFontScale(5), "font-scale-label", "105%", "--editor-font-scale", "1.05", { fontScale: 105 }],
  ["line height", () => changeLineHeight(-0.05), "line-height-label", "1.60", "--editor-line-height", "1.6", { lineHeight: 1.6 }],
  ["letter spacing", () => changeLetterSpacing(0.1), "letter-spacing-label", "0.1px", "--editor-letter-spacing", "0.1px", { letterSpacing: 0.1 }],
] as const)("a %s step is applied, stored and rendered after 60 ms", (_name, step, label, text, variable, value, changed) => {
  step();
  expect(el(label).textContent).toBe(text);
  expect(root(variable)).toBe(value);
  expect(stored()).toEqual({ fontScale: 100, lineHeight: 1.65, fontFamily: DEFAULT_FONT_FAMILY, fontWeight: 400, letterSpacing: 0, ...changed });
  expect(Object.keys(stored())).toEqual(["fontScale", "lineHeight", "fontFamily", "fontWeight", "letterSpacing"]);
  expect(scheduleRender).toHaveBeenCalledExactlyOnceWith(60, true, "metrics-change");
});

test("a weight is limited to 100..900; a weight no choice shows is still applied", () => {
  setFontWeight(1000);
  expect(root("--editor-font-weight")).toBe("900");
  setFontWeight(450);
  expect(settingsState.fontWeight).toBe(450);
  expect(root("--editor-font-weight")).toBe("450");
  expect(stored().fontWeight).toBe(450);
});

test("a family is used with its fallbacks, and the font list shows it", () => {
  setFontFamily("Consolas, monospace");
  expect(root("--editor-font-family")).toBe('Consolas, "MS Gothic", monospace');
  expect(el<HTMLSelectElement>("font-family-select").selectedOptions[0]!.textContent).toBe('Current: Consolas, "MS Gothic", monospace');
});

describe("loadViewSettings", () => {
  test("reads the stored record", () => {
    localStorage.setItem("editor.viewSettings", '{"fontScale":0,"fontWeight":1000,"fontFamily":"Consolas, monospace"}');
    expect(loadViewSettings()).toEqual({ fontScale: 100, lineHeight: 1.65, fontFamily: 'Consolas, "MS Gothic", monospace', fontWeight: 900, letterSpacing: 0 });
  });

  test.each(["null", "5", "[]", "{oops"])("%s warns and gives the defaults", (text) => {
    const warn = vi.spyOn(console, "warn").mockImplementation(() => undefined);
    localStorage.setItem("editor.viewSettings", text);
    expect(loadViewSettings().fontScale).toBe(100);
    expect(warn).toHaveBeenCalledWith("Failed to load editor view settings.", expect.any(Error));
    warn.mockRestore();
  });
});

describe("the proportional-font warning", () => {
  const proportional = '"DejaVu Sans", "MS Gothic", ui-monospace, monospace';
  const modal = () => el("non-monospace-font-modal");

  test("shows its texts and the font in effect while it asks", () => {
    askNonMonospaceFont(proportional);
    expect(modal().hidden).toBe(false);
    expect(el("non-monospace-font-title").textContent).toBe("Proportional font selected");
    expect(el("non-monospace-font-message").textContent).toBe(
      "Character widths will no longer be uniform.\nDo you want to apply it?\n(* All indentation will look misaligned.)",
    );
    expect([el("non-monospace-font-cancel").textContent, el("non-monospace-font-apply").textContent]).toEqual(["Cancel", "Apply"]);
    expect(el<HTMLSelectElement>("font-family-select").value).toBe(DEFAULT_FONT_FAMILY);
  });

  test("Cancel keeps the font in effect", () => {
    askNonMonospaceFont(proportional);
    cancelNonMonospaceFont();
    expect(modal().hidden).toBe(true);
    expect(settingsState.fontFamily).toBe(DEFAULT_FONT_FAMILY);
    applyNonMonospaceFont();
    expect(settingsState.fontFamily).toBe(DEFAULT_FONT_FAMILY);
    expect(scheduleRender).not.toHaveBeenCalled();
  });

  test("Apply sets the font", () => {
    askNonMonospaceFont(proportional);
    applyNonMonospaceFont();
    expect(modal().hidden).toBe(true);
    expect(root("--editor-font-family")).toBe(proportional);
    expect(stored().fontFamily).toBe(proportional);
  });
});

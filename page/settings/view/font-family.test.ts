// @vitest-environment node
import { describe, expect, test } from "vitest";
import { DEFAULT_FONT_FAMILY } from "../../ui";
import { buildFontChoices, FONT_GROUP_RULE, fontNameList, presetFontNames } from "./font-choices-list";
import { fontChoiceValue, isMonospaceFamily, normalizeFontFamily } from "./font-family";

describe("normalizeFontFamily", () => {
  test.each([
    ["", DEFAULT_FONT_FAMILY],
    ["   ", DEFAULT_FONT_FAMILY],
    ["Consolas, monospace", 'Consolas, "MS Gothic", monospace'],
    ["  Menlo,monospace  ", 'Menlo, "MS Gothic", monospace'],
    ["Menlo, MONOSPACE", 'Menlo, MONOSPACE, "MS Gothic", monospace'],
    ["Mono monospace, MONOSPACE ", 'Mono monospace, "MS Gothic", monospace'],
    ['Consolas, "MS Gothic", serif', 'Consolas, "MS Gothic", serif'],
    ["MS Gothic", "MS Gothic"],
    ["ui-monospace, Menlo", "ui-monospace, Menlo"],
    ["monospace", "monospace"],
    ["Monospace", 'Monospace, "MS Gothic", monospace'],
    ['"Fira Code"', '"Fira Code", "MS Gothic", monospace'],
    ["Menlo, serif", 'Menlo, serif, "MS Gothic", monospace'],
  ])("%j is used as %j", (value, family) => {
    expect(normalizeFontFamily(value)).toBe(family);
  });
});

describe("fontChoiceValue", () => {
  test.each([
    ["Fira Code", '"Fira Code", "MS Gothic", ui-monospace, monospace'],
    ["  DejaVu Sans Mono ", '"DejaVu Sans Mono", "MS Gothic", ui-monospace, monospace'],
    ['Say "Hi"', '"Say \\"Hi\\"", "MS Gothic", ui-monospace, monospace'],
    ["Odd\\Name", '"Odd\\\\Name", "MS Gothic", ui-monospace, monospace'],
    ["'Quoted Name'", "'Quoted Name', \"MS Gothic\", ui-monospace, monospace"],
    ["Menlo, monospace", "Menlo, monospace"],
    ["", "current value"],
  ])("%j gives %j", (name, value) => {
    expect(fontChoiceValue(name, "current value")).toBe(value);
  });
});

describe("isMonospaceFamily", () => {
  test.each([
    ["Noto Sans Mono", true],
    ['"Consolas", monospace', true],
    ["DejaVu Sans", false],
    ["consolas", false],
  ])("without a context %j is %s by its name", (value, monospace) => {
    expect(isMonospaceFamily(value, null)).toBe(monospace);
  });

  /** A context that measures each character as the table says, for the font it was given last. */
  function measuring(widths: Record<string, number>): { context: CanvasRenderingContext2D; fonts: string[] } {
    const fonts: string[] = [];
    const context = {
      set font(value: string) {
        fonts.push(value);
      },
      measureText: (character: string) => ({ width: widths[character] ?? 19.2 }),
    } as unknown as CanvasRenderingContext2D;
    return { context, fonts };
  }

  test.each([
    [{}, true],
    [{ W: 19.3, i: 19.16 }, true],
    [{ W: 19.36 }, false],
    [{ i: 8.9, W: 27.1 }, false],
  ])("probe widths %j: monospace %s", (widths, monospace) => {
    const { context, fonts } = measuring(widths);
    expect(isMonospaceFamily('"Any Name", monospace', context)).toBe(monospace);
    expect(fonts).toEqual(['400 32px "Any Name", monospace']);
  });
});

describe("the font list", () => {
  test("presets first with their own spelling, then installed names without case repeats or blanks", () => {
    expect(fontNameList(["consolas", "DejaVu Sans", " ", "dejavu sans", "Écran", "écran"])).toEqual([
      ...presetFontNames,
      "DejaVu Sans",
      "Écran",
    ]);
  });

  test("monospace names after System Mono, then the marked proportional group", () => {
    const proportional = new Set(['"DejaVu Sans", "MS Gothic", ui-monospace, monospace', '"DejaVu Serif", "MS Gothic", ui-monospace, monospace']);
    const choices = buildFontChoices(["DejaVu Sans", "DejaVu Sans Mono", "DejaVu Serif"], (value) => !proportional.has(value), "x");
    expect(choices.map((choice) => choice.label)).toEqual([
      "System Mono",
      ...presetFontNames,
      "DejaVu Sans Mono",
      FONT_GROUP_RULE,
      "",
      "",
      "DejaVu Sans",
      "DejaVu Serif",
    ]);
    expect(choices[0]!.value).toBe(DEFAULT_FONT_FAMILY);
    expect(choices.filter((choice) => choice.group).map((choice) => [choice.group, choice.value])).toEqual([
      ["rule", ""],
      ["header", ""],
      ["note", ""],
    ]);
    expect(FONT_GROUP_RULE).toBe("━━━━━━━━━━━━━━━━━━━━");
  });

  test("without proportional names there is no group", () => {
    const choices = buildFontChoices(["A Mono"], () => true, "x");
    expect(choices.some((choice) => choice.group)).toBe(false);
    expect(choices.at(-1)).toEqual({ label: "A Mono", value: '"A Mono", "MS Gothic", ui-monospace, monospace' });
  });
});

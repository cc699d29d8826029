// @vitest-environment node
// The twin rules that carry the theme's colours to the elements that show
// them: what is written for a change, what is left out, and the cascade order
// they must keep.
import { describe, expect, test } from "vitest";
import {
  changedVariables,
  indexThemeRules,
  splitDeclarations,
  substituteVariables,
  themeOverrideRules,
  themeValueMap,
  type StyleRule,
} from "./theme-rules";

function rule(selector: string, block: string, condition = ""): StyleRule {
  return { condition, selector, declarations: splitDeclarations(block) };
}

describe("declarations and values", () => {
  test.each([
    ["color: red; background: url(\"a;b\") no-repeat", [["color", "red", false], ["background", 'url("a;b") no-repeat', false]]],
    ["background: linear-gradient(var(--a), rgba(0, 0, 0, 0.5)) !important;", [["background", "linear-gradient(var(--a), rgba(0, 0, 0, 0.5))", true]]],
    ["content: ';'; --x: color-mix(in srgb, var(--b) 20%, transparent)", [["content", "';'", false], ["--x", "color-mix(in srgb, var(--b) 20%, transparent)", false]]],
    ["", []],
  ])("%j splits at the semicolons outside brackets and quotes", (block, expected) => {
    expect(splitDeclarations(block).map((d) => [d.property, d.value, d.important])).toEqual(expected);
  });

  const values = new Map([
    ["--a", "#111111"],
    ["--b", "#222222"],
  ]);
  test.each([
    ["color-mix(in srgb, var(--a) 20%, var(--b))", "color-mix(in srgb, #111111 20%, #222222)"],
    ["var(--unknown, var(--a))", "var(--unknown, #111111)"],
    ["calc(1ch + var(--spacing))", "calc(1ch + var(--spacing))"],
    ["var( --a )", "#111111"],
  ])("%s reads %s", (value, expected) => {
    expect(substituteVariables(value, values)).toBe(expected);
  });

  test("root variables made from theme colours are resolved in order; others are left to the page", () => {
    const map = themeValueMap(
      [
        ["--bg", "#2B3440"],
        ["--text", "#E4E2E2"],
      ],
      [
        ["--chrome-bg", "color-mix(in srgb, var(--bg) 88%, var(--text))"],
        ["--chrome-line", "color-mix(in srgb, var(--chrome-bg) 20%, transparent)"],
        ["--row-height", "calc(15px * var(--scale))"],
        ["--bg", "#fff"],
      ],
    );
    expect([...map]).toEqual([
      ["--bg", "#2B3440"],
      ["--text", "#E4E2E2"],
      ["--chrome-bg", "color-mix(in srgb, #2B3440 88%, #E4E2E2)"],
      ["--chrome-line", "color-mix(in srgb, color-mix(in srgb, #2B3440 88%, #E4E2E2) 20%, transparent)"],
    ]);
    expect([...changedVariables(map, new Map([...map, ["--text", "#000000"]]))]).toEqual(["--text"]);
    expect(changedVariables(null, map).size).toBe(4);
  });
});

describe("the twin rules", () => {
  const rules = [
    rule(".tab", "color: var(--text); border-right: 1px solid var(--line); padding: 4px"),
    rule(".gutter", "color: var(--number)"),
    rule(".layer .hljs-keyword", "color: var(--keyword) !important", "@media (max-width: 640px)"),
    rule(".panel", "overflow: auto; background: var(--bg)"),
    rule(".plain", "color: red"),
    rule("::-webkit-scrollbar-thumb", "background: var(--thumb); border: 3px solid var(--bg)"),
    rule("#editor::selection", "background: color-mix(in srgb, var(--surface) 32%, transparent)"),
    rule(".minimap-track::-webkit-scrollbar-thumb", "background: red"),
  ];
  const index = indexThemeRules(rules);
  const values = new Map([
    ["--text", "#E4E2E2"],
    ["--line", "#333333"],
    ["--number", "#7D7D7D"],
    ["--keyword", "#B37B8F"],
    ["--bg", "#2B3440"],
    ["--thumb", "#555555"],
    ["--surface", "#53A6FF"],
  ]);

  test("a change declares the changed variables only on the rules that read them, in their conditions", () => {
    expect(themeOverrideRules(index, values, new Set(["--keyword"]))).toEqual([
      "@media (max-width: 640px) { .layer .hljs-keyword { --keyword: #B37B8F; } }",
    ]);
    expect(themeOverrideRules(index, values, new Set(["--text", "--line"]))).toEqual([".tab { --text: #E4E2E2; --line: #333333; }"]);
    expect(themeOverrideRules(index, values, new Set())).toEqual([]);
  });

  test("pseudo-element rules get their values written in; the bare scroll bar rule only for elements that can scroll", () => {
    const written = themeOverrideRules(index, values, new Set(["--surface"]));
    expect(written[0]).toBe("#editor::selection { background: color-mix(in srgb, #53A6FF 32%, transparent); }");
    expect(themeOverrideRules(index, values, new Set(["--thumb"]))[0]).toBe(
      ":where(textarea, select, .panel)::-webkit-scrollbar-thumb { background: #555555; }",
    );
  });

  test("every later pseudo-element declaration of a changed family is written again after it, in the page's order", () => {
    // The minimap's own thumb colour comes later in the page and must still win over the general thumb.
    expect(themeOverrideRules(index, values, new Set(["--thumb"]))).toEqual([
      ":where(textarea, select, .panel)::-webkit-scrollbar-thumb { background: #555555; }",
      "#editor::selection { background: color-mix(in srgb, #53A6FF 32%, transparent); }",
      ".minimap-track::-webkit-scrollbar-thumb { background: red; }",
    ]);
    // A family that did not change is not repeated: the border reads --bg, which stayed.
    expect(themeOverrideRules(index, values, new Set(["--thumb"])).join("\n")).not.toContain("border");
  });

  test("the full write covers every rule that reads a theme variable and none that does not", () => {
    const written = themeOverrideRules(index, values, new Set(values.keys())).join("\n");
    for (const selector of [".tab", ".gutter", ".layer .hljs-keyword", ".panel", "::-webkit-scrollbar-thumb", "#editor::selection"]) {
      expect(written).toContain(`${selector} {`);
    }
    expect(written).not.toContain(".plain");
    // Written whole, every element is restyled anyway: the scroll bar rule stays as plain as the page's.
    expect(themeOverrideRules(index, values, new Set(values.keys()), true)).toContain("::-webkit-scrollbar-thumb { background: #555555; border: 3px solid #2B3440; }");
  });
});

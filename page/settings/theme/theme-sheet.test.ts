// When the theme's twin rules are added as a small sheet and when they are
// all written again as one, on a page with stylesheets of its own.
import { beforeEach, describe, expect, test, vi } from "vitest";

type Module = typeof import("./theme-sheet");
let sheet: Module;

const pageCss = `
  :root { --chrome-bg: color-mix(in srgb,var(--bg) 88%,var(--text)); --spacing: 4px; }
  .tab { color: var(--text); background: var(--chrome-bg); padding: var(--spacing); }
  .layer .hljs-keyword { color: var(--keyword); }
  .gutter { color: var(--number); }
`;

const theme = (changes: Record<string, string> = {}): Array<[string, string]> =>
  Object.entries({ "--bg": "#2B3440", "--text": "#E4E2E2", "--keyword": "#B37B8F", "--number": "#7D7D7D", ...changes });

const written = () => [...document.querySelectorAll<HTMLStyleElement>("style[data-theme-rules]")].map((style) => style.textContent);

beforeEach(async () => {
  document.head.innerHTML = "";
  const style = document.createElement("style");
  style.textContent = pageCss;
  document.head.append(style);
  vi.resetModules();
  sheet = await import("./theme-sheet");
});

describe("the theme's twin rules on the page", () => {
  test("the first write declares every variable a rule reads, made ones resolved; the root's own rules get none", () => {
    sheet.writeThemeRules(theme());
    expect(written()).toEqual([
      [
        ".tab { --text: #E4E2E2; --chrome-bg: color-mix(in srgb,#2B3440 88%,#E4E2E2); }",
        ".layer .hljs-keyword { --keyword: #B37B8F; }",
        ".gutter { --number: #7D7D7D; }",
      ].join("\n"),
    ]);
  });

  test("one colour adds a sheet with only the rules that read it; the same colours add nothing", () => {
    sheet.writeThemeRules(theme());
    sheet.writeThemeRules(theme({ "--keyword": "#123456" }));
    sheet.writeThemeRules(theme({ "--keyword": "#123456" }));
    expect(written()).toHaveLength(2);
    expect(written()[1]).toBe(".layer .hljs-keyword { --keyword: #123456; }");
    // A colour that others are made from reaches their readers too.
    sheet.writeThemeRules(theme({ "--keyword": "#123456", "--bg": "#000000" }));
    expect(written()[2]).toBe(".tab { --chrome-bg: color-mix(in srgb,#000000 88%,#E4E2E2); }");
  });

  test("a change of most colours, too many added sheets, or a sheet added after them writes everything as one", () => {
    sheet.writeThemeRules(theme());
    sheet.writeThemeRules(theme({ "--bg": "#000000", "--text": "#FFFFFF", "--keyword": "#111111" }));
    expect(written()).toHaveLength(1);
    expect(written()[0]).toContain(".layer .hljs-keyword { --keyword: #111111; }");

    for (let count = 1; count <= sheet.maximumAddedSheets; count += 1) {
      sheet.writeThemeRules(theme({ "--bg": "#000000", "--text": "#FFFFFF", "--keyword": `#0000${String(count).padStart(2, "0")}` }));
    }
    expect(written()).toHaveLength(sheet.maximumAddedSheets + 1);
    sheet.writeThemeRules(theme({ "--bg": "#000000", "--text": "#FFFFFF", "--keyword": "#ABCDEF" }));
    expect(written()).toHaveLength(1);
    expect(written()[0]).toContain("--keyword: #ABCDEF;");

    const late = document.createElement("style");
    late.textContent = ".late { border-color: var(--number); }";
    document.head.append(late);
    sheet.writeThemeRules(theme({ "--bg": "#000000", "--text": "#FFFFFF", "--keyword": "#ABCDEF" }));
    expect(written()).toHaveLength(1);
    expect(written()[0]).toContain(".late { --number: #7D7D7D; }");
    expect(document.head.lastElementChild!.hasAttribute("data-theme-rules")).toBe(true);
  });
});

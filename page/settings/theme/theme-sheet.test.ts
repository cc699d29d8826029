// When the theme's twin rules are added as a small sheet and when they are
// all written again as one, on a page with stylesheets of its own.
import { beforeEach, describe, expect, test, vi } from "vitest";

import { storedSheetKey } from "./theme-sheet-store";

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

/** A new page load: the module's state gone, the page's own sheet alone in the head. */
async function loadPage(): Promise<void> {
  document.head.innerHTML = "";
  const style = document.createElement("style");
  style.textContent = pageCss;
  document.head.append(style);
  vi.resetModules();
  sheet = await import("./theme-sheet");
}

beforeEach(async () => {
  vi.restoreAllMocks();
  localStorage.clear();
  await loadPage();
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

describe("the start's theme", () => {
  const address = (name: string) => vi.spyOn(StyleSheet.prototype, "href", "get").mockReturnValue(`app://localhost/assets/${name}.css`);
  const readsRules = () => vi.spyOn(CSSStyleSheet.prototype, "cssRules", "get");
  const registered = () => vi.spyOn(CSS, "registerProperty");

  /** The whole sheet a page writes for the theme, read in full. */
  async function wholeSheet(variables: Array<[string, string]>): Promise<string[]> {
    await loadPage();
    sheet.writeThemeRules(variables);
    const text = written();
    localStorage.clear();
    await loadPage();
    return text;
  }

  beforeEach(() => {
    if (typeof CSS === "undefined") vi.stubGlobal("CSS", { registerProperty: () => undefined });
    else if (typeof CSS.registerProperty !== "function") CSS.registerProperty = () => undefined;
  });

  test("a first start writes nothing before its first frame; after it the rules are read and written, and kept for the next start", async () => {
    const full = await wholeSheet(theme());
    address("main-1");
    const register = registered();
    sheet.writeStartThemeRules(theme());
    expect(written()).toEqual([]);
    expect(register).not.toHaveBeenCalled();
    sheet.completeStartThemeRules(Infinity);
    expect(written()).toEqual(full);
    expect(register).toHaveBeenCalled();
    expect(JSON.parse(localStorage.getItem(storedSheetKey)!).text).toBe(full[0]);
  });

  test("the next start with the same sheets and theme writes the kept sheet without reading a rule; the next change reads them and adds only its rules", async () => {
    address("main-1");
    sheet.writeStartThemeRules(theme());
    sheet.completeStartThemeRules(Infinity);
    const full = written();
    await loadPage();
    const rules = readsRules();
    sheet.writeStartThemeRules(theme());
    sheet.completeStartThemeRules(Infinity);
    expect(written()).toEqual(full);
    expect(rules).not.toHaveBeenCalled();
    sheet.writeThemeRules(theme({ "--keyword": "#123456" }));
    expect(written()).toEqual([...full, ".layer .hljs-keyword { --keyword: #123456; }"]);
  });

  test.each<[string, string, Record<string, string>, string | null]>([
    ["another theme", "main-1", { "--keyword": "#123456" }, null],
    ["other stylesheets", "main-2", {}, null],
    ["a kept value that is no sheet record", "main-1", {}, '{"sheets":["x"],"theme":[1],"values":[],"text":"bad"}'],
  ])("%s: the kept sheet is passed over and the start's rules follow the page", async (_case, name, changes, kept) => {
    const href = address("main-1");
    sheet.writeStartThemeRules(theme());
    sheet.completeStartThemeRules(Infinity);
    if (kept !== null) localStorage.setItem(storedSheetKey, kept);
    await loadPage();
    href.mockReturnValue(`app://localhost/assets/${name}.css`);
    sheet.writeStartThemeRules(theme(changes));
    expect(written()).toEqual([]);
    sheet.completeStartThemeRules(Infinity);
    expect(written()).toHaveLength(1);
    expect(written()[0]).toContain(`.layer .hljs-keyword { --keyword: ${changes["--keyword"] ?? "#B37B8F"}; }`);
  });

  test("the rules are read a slice at a time; a change meanwhile writes at once and the reading stops", async () => {
    vi.useFakeTimers();
    try {
      const full = await wholeSheet(theme({ "--keyword": "#123456" }));
      sheet.writeStartThemeRules(theme());
      sheet.completeStartThemeRules(0);
      expect(written()).toEqual([]);
      sheet.writeThemeRules(theme({ "--keyword": "#123456" }));
      expect(written()).toEqual(full);
      vi.runAllTimers();
      expect(written()).toEqual(full);

      await loadPage();
      sheet.writeStartThemeRules(theme());
      sheet.completeStartThemeRules(0);
      vi.runAllTimers();
      expect(written()).toHaveLength(1);
      expect(written()[0]).toContain(".layer .hljs-keyword { --keyword: #B37B8F; }");
    } finally {
      vi.useRealTimers();
    }
  });

  test("stylesheets without an address keep nothing for the next start", () => {
    sheet.writeStartThemeRules(theme());
    sheet.completeStartThemeRules(Infinity);
    expect(written()).toHaveLength(1);
    expect(localStorage.getItem(storedSheetKey)).toBeNull();
  });
});

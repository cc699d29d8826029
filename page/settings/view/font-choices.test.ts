// The font list on the real template with a stand-in for the native font
// list and for canvas measuring.
import { beforeEach, describe, expect, test, vi } from "vitest";
import { DEFAULT_FONT_FAMILY } from "../../ui";
import { FONT_GROUP_RULE, presetFontNames } from "./font-choices-list";

/** Families naming "Sans" or "Serif" (and not "Mono") measure with differing widths. */
const fakeContext = {
  font: "",
  measureText(character: string): { width: number } {
    return { width: /Sans"|Serif/.test(fakeContext.font) && character === "W" ? 30 : 19 };
  },
};
const measure = fakeContext as unknown as CanvasRenderingContext2D;

function deferred<T>(): { promise: Promise<T>; resolve: (value: T) => void } {
  let resolve!: (value: T) => void;
  const promise = new Promise<T>((done) => (resolve = done));
  return { promise, resolve };
}

/**
 * A page of its own for each test: the font list is loaded once per page
 * life, so each test gets fresh modules, the template mounted and the
 * stand-in measuring context.
 */
async function freshPage() {
  vi.resetModules();
  vi.doMock("../../shell/bridge", async (importOriginal) => ({
    ...(await importOriginal<typeof import("../../shell/bridge")>()),
    invoke: vi.fn(),
  }));
  const { mountTestPage } = await import("../../test-support/test-page");
  const { el } = await import("../../ui");
  const { settingsState } = await import("../../ui");
  const { editorState } = await import("../../editor/state");
  const { invoke } = await import("../../shell/bridge");
  const fonts = await import("./font-choices");
  mountTestPage();
  editorState.measureContext = measure;
  settingsState.uiLanguage = "en";
  const options = () => [...el<HTMLSelectElement>("font-family-select").options];
  return {
    fonts,
    settingsState,
    invoke: vi.mocked(invoke),
    options,
    labels: () => options().map((option) => option.textContent),
    selectedLabel: () => el<HTMLSelectElement>("font-family-select").selectedOptions[0]?.textContent,
  };
}

let page: Awaited<ReturnType<typeof freshPage>>;

beforeEach(async () => {
  page = await freshPage();
});

describe("before the installed fonts are known", () => {
  test("the list holds the initial choices and the family in effect as Current", () => {
    page.fonts.selectCurrentFont();
    expect(page.labels()).toEqual(["System Mono", "Cascadia Mono", "Consolas", "Courier New", "MS Gothic", `Current: ${DEFAULT_FONT_FAMILY}`]);
    expect(page.selectedLabel()).toBe(`Current: ${DEFAULT_FONT_FAMILY}`);
  });

  test("a family name reaches the list as text", () => {
    page.settingsState.fontFamily = '"<img src=x onerror=alert(1)>", monospace';
    page.fonts.selectCurrentFont();
    const current = page.options().at(-1)!;
    expect(current.textContent).toBe('Current: "<img src=x onerror=alert(1)>", monospace');
    expect(current.children).toHaveLength(0);
  });
});

describe("loadFontChoices", () => {
  test("presets, installed monospace names, then the proportional group, with the family in effect selected", async () => {
    page.invoke.mockResolvedValue(["DejaVu Sans", "DejaVu Sans Mono", "consolas", "DejaVu Serif", "<b>Bold</b>"]);
    const { fonts } = page;
    await fonts.loadFontChoices();
    expect(page.invoke).toHaveBeenCalledExactlyOnceWith("installed_font_families");
    expect(page.labels()).toEqual([
      "System Mono",
      ...presetFontNames,
      "DejaVu Sans Mono",
      "<b>Bold</b>",
      FONT_GROUP_RULE,
      "⚠ Proportional fonts",
      "Not a normal code font: character widths vary",
      "DejaVu Sans",
      "DejaVu Serif",
    ]);
    const markers = page.options().filter((option) => option.disabled);
    expect(markers.map((option) => option.dataset.fontGroup)).toEqual(["rule", "header", "note"]);
    expect(page.options().find((option) => option.textContent === "<b>Bold</b>")!.children).toHaveLength(0);
    expect(page.selectedLabel()).toBe("System Mono");
    page.settingsState.uiLanguage = "ja";
    page.fonts.refreshFontGroupTexts();
    expect(page.labels()).not.toContain("⚠ Proportional fonts");
  });

  test("a second opening during the load waits for it; after a success nothing is asked again", async () => {
    const answer = deferred<string[]>();
    page.invoke.mockReturnValue(answer.promise);
    const { fonts } = page;
    const first = fonts.loadFontChoices();
    const second = fonts.loadFontChoices();
    answer.resolve(["Mono One"]);
    await Promise.all([first, second]);
    await fonts.loadFontChoices();
    expect(page.invoke).toHaveBeenCalledOnce();
    expect(page.labels()).toContain("Mono One");
  });

  test.each([
    ["a failed command", () => Promise.reject("Command installed_font_families not found")],
    ["an answer that is no list", () => Promise.resolve({ fonts: [] })],
  ])("%s keeps the choices shown before and asks again at the next opening", async (_name, answer) => {
    const warn = vi.spyOn(console, "warn").mockImplementation(() => undefined);
    page.invoke.mockImplementationOnce(answer as () => Promise<unknown>);
    const { fonts } = page;
    fonts.selectCurrentFont();
    const before = page.labels();
    await fonts.loadFontChoices();
    expect(page.labels()).toEqual(before);
    expect(warn).toHaveBeenCalledWith("Failed to load installed fonts.", expect.anything());
    page.invoke.mockResolvedValueOnce(["Mono Two"]);
    await fonts.loadFontChoices();
    expect(page.invoke).toHaveBeenCalledTimes(2);
    expect(page.labels()).toContain("Mono Two");
    warn.mockRestore();
  });

  test("a family in effect that no choice has is added as Current after the load", async () => {
    page.settingsState.fontFamily = 'Menlo, "MS Gothic", monospace';
    page.invoke.mockResolvedValue([]);
    const { fonts } = page;
    await fonts.loadFontChoices();
    expect(page.selectedLabel()).toBe('Current: Menlo, "MS Gothic", monospace');
    expect(page.labels().filter((label) => label?.startsWith("Current: "))).toHaveLength(1);
  });
});


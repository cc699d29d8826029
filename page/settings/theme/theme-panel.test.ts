// The theme panel on the real template: rows, preset choice, colour entry,
// Reset and the render after a change.
import { beforeEach, describe, expect, test, vi } from "vitest";

vi.mock("../../editor", async (importOriginal) => ({
  ...(await importOriginal<typeof import("../../editor")>()),
  scheduleRender: vi.fn(),
}));

import { scheduleRender } from "../../editor";
import { el, settingsState, themeColorKeys } from "../../ui";
import { mountTestPage } from "../../test-support/test-page";
import { applyThemeColors, loadThemeColors } from "./theme-apply";
import { connectSettingsToPage } from "../page-hooks";
import { applyThemePreset, closeThemePanel, renderThemePanel } from "./theme-panel";
import { themePresets } from "./theme-presets";

const root = () => document.documentElement.style;
const row = (key: string) => el("syntax-theme-list").querySelector<HTMLElement>(`[data-theme-key="${key}"]`)!;
const codeField = (key: string) => row(key).querySelector<HTMLInputElement>(".theme-color-code")!;
/** A colour code as the swatch's style gives it back. */
const swatchColor = (hex: string) => `rgb(${[1, 3, 5].map((start) => parseInt(hex.slice(start, start + 2), 16)).join(", ")})`;
const presetSelect = () => el<HTMLSelectElement>("syntax-theme-preset-select");

function typeCode(key: string, text: string): void {
  const field = codeField(key);
  field.value = text;
  field.dispatchEvent(new Event("change"));
}

beforeEach(() => {
  mountTestPage();
  localStorage.clear();
  document.documentElement.removeAttribute("style");
  settingsState.uiLanguage = "en";
  settingsState.themeColors = loadThemeColors();
  applyThemeColors();
  renderThemePanel();
  vi.mocked(scheduleRender).mockClear();
});

describe("the rows", () => {
  test("one row per colour in order, with dividers after row number, minimap text and meta", () => {
    const parts = [...el("syntax-theme-list").children].map((child) =>
      child.classList.contains("theme-color-divider") ? "|" : (child as HTMLElement).dataset.themeKey,
    );
    expect(parts.join(" ")).toBe(
      "editorBackground rowNumber | editorText indent indentVertical folderTreeText minimapBackground minimapText | " +
        "keyword tag attribute string number comment function meta | matchHighlight multiSelectionHighlight replaceHighlight activeReplaceHighlight",
    );
    expect([...el("syntax-theme-list").querySelectorAll(".theme-color-divider")].every((line) => line.getAttribute("aria-hidden") === "true")).toBe(true);
  });

  test("a row holds its label, swatch, colour input and code field, named in the interface language", () => {
    const background = row("editorBackground");
    expect(background.tagName).toBe("LABEL");
    expect(background.classList.contains("theme-color-row")).toBe(true);
    expect(background.querySelector(".theme-color-label")!.textContent).toBe("background");
    expect(background.querySelector<HTMLElement>(".theme-color-swatch")!.style.background).toBe("rgb(43, 52, 64)");
    expect(background.querySelector("input[type=color]")!.getAttribute("aria-label")).toBe("background color");
    expect(codeField("editorBackground").getAttribute("aria-label")).toBe("background color code");
    expect(codeField("editorBackground").value).toBe("#2B3440");
    expect(codeField("editorBackground").maxLength).toBe(7);
    settingsState.uiLanguage = "ja";
    renderThemePanel();
    expect(row("editorBackground").querySelector(".theme-color-label")!.textContent).toBe("背景");
    expect(el("syntax-theme-preset-label").textContent).toBe("テーマ");
  });
});

describe("the preset choice", () => {
  test("lists Custom and the five presets; Custom is hidden while a preset matches", () => {
    expect([...presetSelect().options].map((option) => [option.value, option.textContent])).toEqual([
      ["", "Custom"],
      ["midnight", "Midnight"],
      ["mocha", "Mocha"],
      ["dark", "Dark"],
      ["ash", "Ash"],
      ["forest", "Forest"],
    ]);
    expect(presetSelect().value).toBe("midnight");
    expect(presetSelect().options[0]!.hidden).toBe(true);
    expect(el("syntax-theme-preset-label").textContent).toBe("Theme");
  });

  test("changing one colour shows Custom; changing it back selects the preset again", () => {
    typeCode("keyword", "#a0b1c2");
    expect(presetSelect().value).toBe("");
    expect(presetSelect().options[0]!.hidden).toBe(false);
    typeCode("keyword", themePresets.midnight.keyword);
    expect(presetSelect().value).toBe("midnight");
    expect(presetSelect().options[0]!.hidden).toBe(true);
  });
});

describe("changing colours", () => {
  test("a valid code is stored upper-cased, applied and rendered at once", () => {
    typeCode("editorText", " #a0b1c2 ");
    expect(JSON.parse(localStorage.getItem("editor.syntaxTheme")!).editorText).toBe("#A0B1C2");
    expect(root().getPropertyValue("--editor-text-color")).toBe("#A0B1C2");
    expect(codeField("editorText").value).toBe("#A0B1C2");
    expect(row("editorText").querySelector<HTMLInputElement>("input[type=color]")!.value).toBe("#a0b1c2");
    expect(scheduleRender).toHaveBeenCalledWith(0, true, "theme-change");
  });

  test.each(["#abc", "blue", "#12345G", ""])("%j changes nothing and the field shows the colour again", (text) => {
    typeCode("editorText", text);
    expect(settingsState.themeColors!.editorText).toBe("#E4E2E2");
    expect(codeField("editorText").value).toBe("#E4E2E2");
    expect(root().getPropertyValue("--editor-text-color")).toBe("#E4E2E2");
  });

  test("the colour input applies on every input event", () => {
    const input = row("tag").querySelector<HTMLInputElement>("input[type=color]")!;
    input.value = "#112233";
    input.dispatchEvent(new Event("input"));
    expect(settingsState.themeColors!.tag).toBe("#112233");
    expect(codeField("tag").value).toBe("#112233");
  });

  test("a preset sets every variable, the derived ones included, and stores the preset", () => {
    applyThemePreset("ash");
    expect(root().getPropertyValue("--editor-bg-color")).toBe("#D1D1D1");
    expect(root().getPropertyValue("--highlight-multi-selection-surface")).toBe("#6D7D1D");
    expect(root().getPropertyValue("--tooltip-bg")).toBe("#1C2633");
    expect(JSON.parse(localStorage.getItem("editor.syntaxTheme")!)).toEqual(themePresets.ash);
    expect(presetSelect().value).toBe("ash");
    for (const key of themeColorKeys) {
      const color = themePresets.ash[key];
      expect([codeField(key).value, row(key).querySelector<HTMLInputElement>("input[type=color]")!.value, row(key).querySelector<HTMLElement>(".theme-color-swatch")!.style.background], key).toEqual([
        color,
        color.toLowerCase(),
        swatchColor(color),
      ]);
    }
    settingsState.themeColors!.keyword = "#000000";
    expect(themePresets.ash.keyword).toBe("#96737F");
  });

  test("Reset is midnight again", () => {
    applyThemePreset("forest");
    applyThemePreset("midnight");
    expect(settingsState.themeColors).toEqual(themePresets.midnight);
    expect(root().getPropertyValue("--editor-bg-color")).toBe("#2B3440");
  });
});

describe("closing the panel", () => {
  test("closes the preview's theme panel too, whether or not this one is open", () => {
    const closePreviewThemePanel = vi.fn();
    connectSettingsToPage({ closePreviewThemePanel });
    closeThemePanel();
    el("syntax-theme-panel").hidden = false;
    closeThemePanel();
    expect(closePreviewThemePanel).toHaveBeenCalledTimes(2);
    expect(el("syntax-theme-panel").hidden).toBe(true);
    connectSettingsToPage({ closePreviewThemePanel: () => {} });
  });

  test("renders once more after changes, and not after a closing without any", () => {
    el("syntax-theme-panel").hidden = false;
    closeThemePanel();
    vi.mocked(scheduleRender).mockClear();
    el("syntax-theme-panel").hidden = false;
    closeThemePanel();
    expect(scheduleRender).not.toHaveBeenCalled();
    el("syntax-theme-panel").hidden = false;
    typeCode("comment", "#010203");
    vi.mocked(scheduleRender).mockClear();
    closeThemePanel();
    expect(el("syntax-theme-panel").hidden).toBe(true);
    expect(scheduleRender).toHaveBeenCalledExactlyOnceWith(0, true, "theme-change");
    el("syntax-theme-panel").hidden = false;
    closeThemePanel();
    expect(scheduleRender).toHaveBeenCalledOnce();
  });
});

describe("loading", () => {
  test("a stored theme that is not an object warns and gives midnight", () => {
    const warn = vi.spyOn(console, "warn").mockImplementation(() => {});
    localStorage.setItem("editor.syntaxTheme", "null");
    expect(loadThemeColors()).toEqual(themePresets.midnight);
    expect(warn).toHaveBeenCalledWith("Failed to load syntax theme.", expect.any(Error));
    warn.mockRestore();
  });

  test("the minimap text colour follows the minimap track's scale, 1 without one", () => {
        applyThemeColors();
    const full = el("minimap").style.getPropertyValue("--minimap-rendered-text-color");
    el("minimap-track").dataset.contentScale = "0.25";
    applyThemeColors();
    const squeezed = el("minimap").style.getPropertyValue("--minimap-rendered-text-color");
    expect(full).not.toBe("");
    expect(squeezed).not.toBe(full);
    el("minimap-track").dataset.contentScale = "oops";
    applyThemeColors();
    expect(el("minimap").style.getPropertyValue("--minimap-rendered-text-color")).toBe(full);
  });
});

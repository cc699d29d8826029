import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { settingsState, el } from "../ui";
import { mountTestPage } from "../test-support/test-page";
import { checkTextTable } from "../test-support/text-table.fixture";
import { tooltipTexts } from "./tooltip-texts";
import { getTooltipText, hideTooltip, installTooltips, registerTooltipText, showTooltip, tooltipPosition } from "./tooltips";

afterEach(() => {
  settingsState.uiLanguage = "en";
  settingsState.tooltipTarget = null;
});

describe("tooltip texts", () => {
  checkTextTable(tooltipTexts, 29, 2);

  it.each([
    ["en", "saveFile", "Save file"],
    ["en", "language", "Switch language"],
    ["ja", "saveFile", "保存"],
    ["de", "openFolder", "Ordner öffnen"],
    ["en", "noSuchKey", "noSuchKey"],
  ])("%s %s is %j", (code, key, text) => {
    settingsState.uiLanguage = code as typeof settingsState.uiLanguage;
    expect(getTooltipText(key)).toBe(text);
  });

  it("falls back to English for a key missing in the current language", () => {
    const korean = tooltipTexts.ko as Record<string, string>;
    const saved = korean.symbols;
    delete korean.symbols;
    settingsState.uiLanguage = "ko";
    try {
      expect(getTooltipText("symbols")).toBe("Symbols");
    } finally {
      korean.symbols = saved;
    }
  });

  it("gives a registered key's text, asked anew each time", () => {
    const texts: Record<string, string> = { en: "Registered", ja: "登録済み" };
    registerTooltipText("registeredKey", () => texts[settingsState.uiLanguage]);
    expect(getTooltipText("registeredKey")).toBe("Registered");
    settingsState.uiLanguage = "ja";
    expect(getTooltipText("registeredKey")).toBe("登録済み");
  });
});

describe("tooltipPosition", () => {
  it.each([
    ["centred under the element", { left: 100, width: 40, bottom: 30 }, 60, 1000, { top: 38, left: 90 }],
    ["kept 8 px from the left edge", { left: 0, width: 20, bottom: 30 }, 80, 1000, { top: 38, left: 8 }],
    ["ending 8 px before the right edge", { left: 980, width: 20, bottom: 30 }, 80, 1000, { top: 38, left: 912 }],
    ["wider than the window: starts at 8 px", { left: 10, width: 20, bottom: 5 }, 300, 200, { top: 13, left: 8 }],
  ])("%s", (_name, rect, width, windowWidth, place) => {
    expect(tooltipPosition(rect, width, windowWidth)).toEqual(place);
  });
});

describe("installTooltips", () => {
  beforeEach(() => {
    mountTestPage();
    installTooltips();
  });

  it("shows on hover and focus, hides on leaving, blur and click, as text", () => {
    const button = el("save-file");
    const tooltip = el("app-tooltip");
    button.dispatchEvent(new Event("pointerenter"));
    expect(tooltip.hidden).toBe(false);
    expect(tooltip.textContent).toBe("Save file");
    expect(settingsState.tooltipTarget).toBe(button);
    button.dispatchEvent(new Event("pointerleave"));
    expect(tooltip.hidden).toBe(true);
    expect(settingsState.tooltipTarget).toBeNull();
    button.dispatchEvent(new Event("focus"));
    expect(tooltip.hidden).toBe(false);
    button.dispatchEvent(new Event("click"));
    expect(tooltip.hidden).toBe(true);
    button.dispatchEvent(new Event("pointerenter"));
    button.dispatchEvent(new Event("blur"));
    expect(tooltip.hidden).toBe(true);
  });

  it("ignores an element without a key and follows a switched key", () => {
    const plain = document.createElement("button");
    showTooltip(plain);
    expect(el("app-tooltip").hidden).toBe(true);
    const button = el("save-file");
    button.dataset.tooltipKey = "<b>saveFileAs</b>";
    showTooltip(button);
    expect(el("app-tooltip").textContent).toBe("<b>saveFileAs</b>");
    expect(el("app-tooltip").children).toHaveLength(0);
    hideTooltip();
  });
});

import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { el, settingsState } from "../ui";
import { mountTestPage } from "../test-support/test-page";
import { uiLanguages } from "../settings";
import { formatShortcutKeys, getPrimaryKeyName, renderShortcutList, shortcutTable } from "./shortcut-list";

function stubPlatform(platform: string, userAgent: string): void {
  vi.spyOn(navigator, "platform", "get").mockReturnValue(platform);
  vi.spyOn(navigator, "userAgent", "get").mockReturnValue(userAgent);
}

function shownRows(): string[][] {
  return [...el("shortcuts-list").querySelectorAll(".shortcut-row")].map((row) => [
    row.querySelector(".shortcut-label")?.textContent ?? "",
    row.querySelector("kbd")?.textContent ?? "",
  ]);
}

beforeEach(() => {
  mountTestPage();
  stubPlatform("Linux x86_64", "Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/605.1.15");
});

afterEach(() => {
  vi.restoreAllMocks();
  settingsState.uiLanguage = "en";
});

describe("shortcut table", () => {
  it("has eleven rows, each labelled in every language", () => {
    expect(shortcutTable).toHaveLength(11);
    for (const row of shortcutTable) {
      for (const { code } of uiLanguages) {
        expect(row.label[code], `${row.keys} in ${code}`).toMatch(/^[^<>]+$/);
        if (code !== "en") {
          expect(row.label[code], `${row.keys} in ${code}`).not.toBe(row.label.en);
        }
      }
    }
  });
});

describe("primary key", () => {
  it.each([
    ["Linux x86_64", "Mozilla/5.0 (X11; Linux x86_64)", "Ctrl"],
    ["Win32", "Mozilla/5.0 (Windows NT 10.0)", "Ctrl"],
    ["MacIntel", "Mozilla/5.0", "Cmd"],
    ["", "Mozilla/5.0 (Macintosh; Intel Mac OS X 10_15_7)", "Cmd"],
  ])("platform %j with agent %j is %s", (platform, agent, name) => {
    stubPlatform(platform, agent);
    expect(getPrimaryKeyName()).toBe(name);
  });

  it.each([
    ["Primary + Shift + A", "Ctrl + Shift + A"],
    ["Primary + Primary", "Ctrl + Primary"],
    ["Esc", "Esc"],
    ["Left / Right", "Left / Right"],
  ])("%s reads %s on Linux", (keys, text) => {
    expect(formatShortcutKeys(keys)).toBe(text);
  });
});

describe("renderShortcutList", () => {
  it.each([
    ["en", "Shortcuts", ["Save file", "Ctrl + S"], ["Move multi-carets to selection edges", "Left / Right"]],
    ["ja", "ショートカット", ["ファイルを保存", "Ctrl + S"], ["マルチカーソルを選択範囲の端へ移動", "Left / Right"]],
  ] as const)("writes the title and rows in %s", (code, title, first, last) => {
    settingsState.uiLanguage = code;
    renderShortcutList();
    const rows = shownRows();
    expect(el("shortcuts-title").textContent).toBe(title);
    expect(rows).toHaveLength(11);
    expect(rows[0]).toEqual(first);
    expect(rows[10]).toEqual(last);
    expect(rows[9][1]).toBe("Esc");
  });

  it("replaces its rows when drawn again, with Cmd on a Mac", () => {
    renderShortcutList();
    stubPlatform("MacIntel", "Mozilla/5.0 (Macintosh)");
    renderShortcutList();
    expect(shownRows()).toHaveLength(11);
    expect(shownRows()[6]).toEqual(["Align selected operators", "Cmd + Shift + A"]);
  });
});

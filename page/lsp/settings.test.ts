import { beforeEach, describe, expect, it, vi } from "vitest";
import { loadLspSettings, lspSettingsKey, saveLspSettings } from "./settings";
import { lspToolIds } from "./tools";

beforeEach(() => window.localStorage.clear());

describe("stored tool states", () => {
  it("keeps valid values of known tools and writes exactly the ten tools back", () => {
    window.localStorage.setItem(lspSettingsKey, JSON.stringify({ go: "enabled", foo: "installed", lua: "bogus" }));
    const settings = loadLspSettings();
    expect(settings.go).toBe("enabled");
    expect(settings.lua).toBe("notInstalled");
    settings.go = "installed"; // what Disable does
    saveLspSettings(settings);
    expect(window.localStorage.getItem(lspSettingsKey)).toBe(
      '{"typescript":"notInstalled","web":"notInstalled","php":"notInstalled","python":"notInstalled","rust":"notInstalled",' +
        '"yaml":"notInstalled","go":"installed","cpp":"notInstalled","java":"notInstalled","lua":"notInstalled"}',
    );
  });

  it.each(["{bad", "null"])("warns and gives the defaults for %s", (stored) => {
    const warn = vi.spyOn(console, "warn").mockImplementation(() => undefined);
    window.localStorage.setItem(lspSettingsKey, stored);
    const settings = loadLspSettings();
    expect(Object.keys(settings)).toEqual([...lspToolIds]);
    expect(Object.values(settings).every((state) => state === "notInstalled")).toBe(true);
    expect(warn).toHaveBeenCalledWith("Failed to load LSP settings.", expect.anything());
  });
});

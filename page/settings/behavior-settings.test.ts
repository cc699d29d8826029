import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { defaultBehaviorSettings, settingsState } from "../ui";
import { BEHAVIOR_SETTINGS_KEY, loadBehaviorSettings, saveBehaviorSettings } from "./behavior-settings";

const defaults = defaultBehaviorSettings();

beforeEach(() => {
  localStorage.clear();
});

afterEach(() => {
  vi.restoreAllMocks();
  settingsState.behaviorSettings = defaultBehaviorSettings();
});

describe("loadBehaviorSettings", () => {
  it.each([
    ["nothing stored", null, {}],
    ["an empty object", "{}", {}],
    ["autoIndent a string", '{"autoIndent":"no"}', {}],
    ["autoIndent false", '{"autoIndent":false}', { autoIndent: false }],
    ["autoIndent 0", '{"autoIndent":0}', {}],
    ["autoIndent null", '{"autoIndent":null}', {}],
    [
      "every other value kept",
      '{"indentStyle":"tabs","lineWrap":"wrap","bracePairMode":"same-line","quotePairMode":"none","suggestMode":"auto-close-tag"}',
      { indentStyle: "tabs", lineWrap: "wrap", bracePairMode: "same-line", quotePairMode: "none", suggestMode: "auto-close-tag" },
    ],
    ["a capitalised brace mode", '{"autoIndent":"no","bracePairMode":"Block"}', { bracePairMode: "block" }],
    ["unknown values and properties", '{"indentStyle":"Tabs","lineWrap":1,"quotePairMode":"blocks","suggestMode":"off","extra":true}', {}],
  ])("%s", (_name, stored, changes) => {
    if (stored !== null) localStorage.setItem(BEHAVIOR_SETTINGS_KEY, stored);
    const warn = vi.spyOn(console, "warn").mockImplementation(() => {});
    expect(loadBehaviorSettings()).toEqual({ ...defaults, ...changes });
    expect(warn).not.toHaveBeenCalled();
  });

  it.each(["null", "42", '"text"', "[]", '[{"autoIndent":false}]', "{", "not json"])(
    "%s is unreadable: the defaults with the warning, and the text stays",
    (stored) => {
      localStorage.setItem(BEHAVIOR_SETTINGS_KEY, stored);
      const warn = vi.spyOn(console, "warn").mockImplementation(() => {});
      expect(loadBehaviorSettings()).toEqual(defaults);
      expect(warn).toHaveBeenCalledWith("Failed to load editor behavior settings.", expect.anything());
      expect(localStorage.getItem(BEHAVIOR_SETTINGS_KEY)).toBe(stored);
    },
  );
});

describe("saveBehaviorSettings", () => {
  it("stores the record in its property order and loads it back", () => {
    settingsState.behaviorSettings = { ...defaults, suggestMode: "none", autoIndent: false, lineWrap: "wrap" };
    saveBehaviorSettings();
    expect(localStorage.getItem(BEHAVIOR_SETTINGS_KEY)).toBe(
      '{"autoIndent":false,"indentStyle":"spaces","lineWrap":"wrap","bracePairMode":"block","quotePairMode":"same-line","suggestMode":"none"}',
    );
    expect(loadBehaviorSettings()).toEqual(settingsState.behaviorSettings);
  });
});

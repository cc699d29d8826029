// The behaviour settings record: read from its stored text property by
// property, and stored again after a change in the settings menu.
import { defaultBehaviorSettings, settingsState, type BehaviorSettings, readStoredText, writeStoredText } from "../ui";

export const BEHAVIOR_SETTINGS_KEY = "editor.behaviorSettings";

function isPlainObject(value: unknown): value is Record<string, unknown> {
  return typeof value === "object" && value !== null && !Array.isArray(value);
}

function oneOf<T extends string>(value: unknown, kept: readonly T[], fallback: T): T {
  return kept.includes(value as T) ? (value as T) : fallback;
}

/**
 * The record of a stored text; each property that is not one of its values
 * takes its default. A text that does not parse, or parses to anything but a
 * plain object (null, a number, a string, an array), throws.
 */
function parseBehaviorSettings(text: string): BehaviorSettings {
  const stored: unknown = JSON.parse(text);
  if (!isPlainObject(stored)) throw new TypeError("The stored behaviour settings are not an object.");
  return {
    autoIndent: stored.autoIndent !== false,
    indentStyle: stored.indentStyle === "tabs" ? "tabs" : "spaces",
    lineWrap: stored.lineWrap === "wrap" ? "wrap" : "scroll",
    bracePairMode: oneOf(stored.bracePairMode, ["same-line", "none"], "block"),
    quotePairMode: oneOf(stored.quotePairMode, ["block", "none"], "same-line"),
    suggestMode: oneOf(stored.suggestMode, ["auto-close-tag", "none"], "suggest"),
  };
}

/** The stored record, or the defaults with a warning when it cannot be read. Nothing is written back. */
export function loadBehaviorSettings(): BehaviorSettings {
  try {
    return parseBehaviorSettings(readStoredText(BEHAVIOR_SETTINGS_KEY) ?? "{}");
  } catch (error) {
    console.warn("Failed to load editor behavior settings.", error);
    return defaultBehaviorSettings();
  }
}

/** Stores the record in effect, its properties in their fixed order. */
export function saveBehaviorSettings(): void {
  const { autoIndent, indentStyle, lineWrap, bracePairMode, quotePairMode, suggestMode } = settingsState.behaviorSettings;
  writeStoredText(
    BEHAVIOR_SETTINGS_KEY,
    JSON.stringify({ autoIndent, indentStyle, lineWrap, bracePairMode, quotePairMode, suggestMode }),
  );
}

// The tools' states as stored under `editor.lspSettings`: all ten, each one
// of the three states; anything else in storage is dropped.
import { readStoredText, writeStoredText } from "../ui";
import { lspToolIds, lspToolStates, type LspToolId, type LspToolState } from "./tools";

export type LspSettings = Record<LspToolId, LspToolState>;

export const lspSettingsKey = "editor.lspSettings";

export function defaultLspSettings(): LspSettings {
  return Object.fromEntries(lspToolIds.map((id) => [id, "notInstalled"])) as LspSettings;
}

/** The stored record with valid values only; bad JSON or a stored null gives the defaults. */
export function loadLspSettings(): LspSettings {
  const settings = defaultLspSettings();
  try {
    const stored = JSON.parse(readStoredText(lspSettingsKey) ?? "{}") as Record<string, unknown>;
    for (const id of lspToolIds) {
      const value = stored[id];
      if (typeof value === "string" && (lspToolStates as readonly string[]).includes(value)) settings[id] = value as LspToolState;
    }
  } catch (error) {
    console.warn("Failed to load LSP settings.", error);
    return defaultLspSettings();
  }
  return settings;
}

/** Writes all ten tools, in panel order. */
export function saveLspSettings(settings: LspSettings): void {
  const record = Object.fromEntries(lspToolIds.map((id) => [id, settings[id]]));
  writeStoredText(lspSettingsKey, JSON.stringify(record));
}

// The page's half of the settings exchange between editions: the store
// edition's shared settings are taken over at start when they are newer than
// the last import, and this edition's are pushed to its own file as they change.
import { editorState } from "../editor";
import { readStoredText, writeStoredText } from "../ui";
import { invoke } from "../shell";

export type SharedSettingsImport = "changed" | "unchanged" | "unavailable";

export const sharedSettingsKeys = [
  "editor.syntaxTheme",
  "editor.markdownPreviewTheme",
  "editor.viewSettings",
  "editor.behaviorSettings",
  "editor.language",
  "editor.minimapVisible",
  "editor.snippets",
  "editor.showIgnoredFolders",
] as const;

const OWN_CHANNEL = "web";
const IMPORT_CHANNEL = "store";
export const IMPORT_STAMP_KEY = `editor.sharedSettingsImportedAt.${IMPORT_CHANNEL}`;
const PUSH_INTERVAL_MS = 2000;

export const sharedSyncState = { lastSharedSettingsText: "" };

type SharedRecord = { sourceChannel: unknown; updatedAtMs: unknown; settings: unknown };

/** Each shared key that local storage holds, in the keys' order; absent keys are left out. */
export function collectSharedSettings(): Record<string, string> {
  const settings: Record<string, string> = {};
  for (const key of sharedSettingsKeys) {
    const text = readStoredText(key);
    if (text !== null) settings[key] = text;
  }
  return settings;
}

function rememberCollected(): void {
  sharedSyncState.lastSharedSettingsText = JSON.stringify(collectSharedSettings());
}

async function readStoreRecord(): Promise<SharedRecord | null> {
  try {
    const reply = await invoke<SharedRecord | null>("read_shared_editor_settings", { sourceChannel: IMPORT_CHANNEL });
    return typeof reply === "object" && reply !== null ? reply : null;
  } catch {
    return null;
  }
}

/** Stores a text and tells whether it now reads back: a full or refusing storage changes nothing. */
function storeAndConfirm(key: string, text: string): boolean {
  writeStoredText(key, text);
  return readStoredText(key) === text;
}

/**
 * Takes over the store edition's values when its record is newer than the
 * last import. "changed" only when a value and the new stamp both read back
 * from storage, so a storage that keeps refusing never reloads every start.
 */
export async function importSharedSettings(): Promise<SharedSettingsImport> {
  if (editorState.isDetachedWindow) return "unavailable";
  const record = await readStoreRecord();
  if (!record || record.sourceChannel !== IMPORT_CHANNEL) return "unavailable";
  const updatedAtMs = record.updatedAtMs;
  if (typeof updatedAtMs !== "number" || !Number.isFinite(updatedAtMs) || updatedAtMs <= 0) return "unavailable";
  const stamp = Number(readStoredText(IMPORT_STAMP_KEY) ?? 0);
  if (stamp >= updatedAtMs) {
    rememberCollected();
    return "unchanged";
  }
  const incoming = typeof record.settings === "object" && record.settings !== null ? (record.settings as Record<string, unknown>) : {};
  let changed = false;
  for (const key of sharedSettingsKeys) {
    const text = Object.hasOwn(incoming, key) ? incoming[key] : undefined;
    if (typeof text !== "string" || text === readStoredText(key)) continue;
    if (storeAndConfirm(key, text)) changed = true;
    else console.warn(`Failed to import the shared setting ${key}.`);
  }
  const stampStored = storeAndConfirm(IMPORT_STAMP_KEY, String(updatedAtMs));
  rememberCollected();
  if (!changed) return "unchanged";
  if (!stampStored) {
    console.warn("Failed to store the shared settings import stamp; the page is not reloaded.");
    return "unchanged";
  }
  return "changed";
}

/** Writes this edition's shared settings to its channel file when they changed since the last push, or when forced. */
export async function pushSharedSettings(force = false): Promise<void> {
  if (editorState.isDetachedWindow) return;
  const settings = collectSharedSettings();
  const text = JSON.stringify(settings);
  if (!force && text === sharedSyncState.lastSharedSettingsText) return;
  try {
    await invoke("write_shared_editor_settings", { sourceChannel: OWN_CHANNEL, settings, legacyCompatible: false });
  } catch {
    return;
  }
  sharedSyncState.lastSharedSettingsText = text;
}

/** Pushes at once, every two seconds, on focus, and forced when the page becomes hidden. */
export function startSharedSettingsSync(): void {
  if (editorState.isDetachedWindow) return;
  void pushSharedSettings(true);
  window.setInterval(() => void pushSharedSettings(), PUSH_INTERVAL_MS);
  window.addEventListener("focus", () => void pushSharedSettings());
  document.addEventListener("visibilitychange", () => {
    if (document.visibilityState === "hidden") void pushSharedSettings(true);
  });
}

// When a file on disk counts as changed against its tab. Pure: the caller
// reads the fingerprint and the file and hands them in.
import type { EditorTab, LineEnding } from "../../editor";
import { isSamePath } from "../paths";
import { detectLineEnding, normalizeLineEndings, stripBom } from "../text-format";
import type { FileFingerprint } from "../../editor";

/** One detected change of a tab's file. `diskText` has no BOM and LF breaks only. */
export type ExternalChange = {
  tabId: string;
  path: string;
  diskText: string;
  lineEnding: LineEnding;
  fingerprint: FileFingerprint;
};

/** Waits after a focus gain before the check, and pacing of the restore checks. */
export const FOCUS_CHECK_DELAY_MS = 120;
export const RESTORE_CHECK_DELAY_MS = 180;
export const RESTORE_CHECK_PAUSE_MS = 60;

/** Both exist and agree in length and modification time. */
export function isUnchangedFingerprint(known: FileFingerprint | null | undefined, current: FileFingerprint): boolean {
  return !!known && known.length === current.length && (known.modifiedMs ?? null) === (current.modifiedMs ?? null);
}

/** What the page last saw on disk: the tab's own record first, else the remembered one. */
export function knownFingerprint(
  tab: Pick<EditorTab, "diskFingerprint">,
  remembered: ReadonlyMap<string, FileFingerprint>,
  key: string,
): FileFingerprint | null {
  return tab.diskFingerprint ?? remembered.get(key) ?? null;
}

/** The focus check runs only for a file tab and only when nothing else is on screen. */
export function shouldCheckActiveTab(state: {
  activeTab: Pick<EditorTab, "path"> | null;
  checkRunning: boolean;
  promptShown: boolean;
  compareViewOpen: boolean;
}): boolean {
  return !!state.activeTab?.path && !state.checkRunning && !state.promptShown && !state.compareViewOpen;
}

/** Restore checks: the active tab first, the others in their order; tabs without a path are skipped. */
export function restoreCheckOrder<T extends Pick<EditorTab, "id" | "path">>(tabs: readonly T[], activeTabId: string | null): T[] {
  const withPath = tabs.filter((tab) => tab.path !== null);
  const active = withPath.find((tab) => tab.id === activeTabId);
  return active ? [active, ...withPath.filter((tab) => tab !== active)] : withPath;
}

export type DiskTextVerdict =
  /** The tab left or now shows another path while the file was read. */
  | { kind: "gone" }
  /** Touched, but its text is what the tab loaded or saved: remember the fingerprint. */
  | { kind: "same" }
  | { kind: "changed"; change: ExternalChange };

/**
 * Judges the file's text against the tab's saved text, not its current text:
 * unsaved edits alone are no change, nor is a change of BOM or line endings.
 */
export function judgeDiskText(
  tab: Pick<EditorTab, "id" | "path" | "savedText"> | undefined,
  checkedPath: string,
  rawDiskText: string,
  fingerprint: FileFingerprint,
): DiskTextVerdict {
  if (!tab || !isSamePath(tab.path, checkedPath)) return { kind: "gone" };
  const body = stripBom(rawDiskText);
  const diskText = normalizeLineEndings(body);
  if (diskText === tab.savedText) return { kind: "same" };
  return {
    kind: "changed",
    change: { tabId: tab.id, path: checkedPath, diskText, lineEnding: detectLineEnding(body), fingerprint },
  };
}

// What each answer of the external-change prompt does to the tab record.
// Pure: the caller writes the text through the editing core (so the change
// is one undo step) and then applies the returned fields.
import type { UiLanguageCode } from "../../ui";
import type { EditorTab } from "../../editor";
import type { ExternalChange } from "./external-check";
import { externalCompareTitle } from "./view-texts";

/** The saved-state fields an answer sets; the encoding is never touched. */
export type TabDiskPatch = Partial<Pick<EditorTab, "savedText" | "lineEnding" | "savedLineEnding" | "diskFingerprint">>;

export type ExternalAnswer = "reload" | "keep";

/**
 * "Use external changes": the disk text replaces the tab's text with the caret
 * at 0, and the tab is clean against the disk in text and line ending.
 * "Keep content open in Nebri": the tab's text stays and is now compared with
 * the new disk text, so it is dirty exactly when the two differ.
 */
export function externalAnswerPatch(answer: ExternalAnswer, change: ExternalChange): TabDiskPatch {
  const base: TabDiskPatch = {
    savedText: change.diskText,
    savedLineEnding: change.lineEnding,
    diskFingerprint: { ...change.fingerprint },
  };
  return answer === "reload" ? { ...base, lineEnding: change.lineEnding } : base;
}

/** "Review changes": the compare view's right side for the change. */
export function reviewComparison(change: ExternalChange, language: UiLanguageCode): { rightText: string; rightTitle: string } {
  return { rightText: change.diskText, rightTitle: externalCompareTitle(change.path, language) };
}

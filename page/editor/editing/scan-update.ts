// The comment scan cache and the comment-state rows, for the active tab's
// scan language.
import { getScanLanguage } from "../languages";
import { findChangedLines } from "../render-diff";
import { scanCache } from "../scan-cache";
import { getActiveTab } from "../tabs";
import type { TextChange } from "../text";

function scanLanguage(): string | null {
  return getScanLanguage(getActiveTab());
}

/** Moves the scan caches along with an edit (rebuilt later when no single change is known). */
export function updateCommentScanCache(oldText: string, newText: string, change: TextChange | null): void {
  scanCache.update(oldText, newText, change, scanLanguage());
}

/**
 * Moves the scan caches along with an edit and answers the rows of the new
 * text whose comment state it can have changed. The old ranges are taken
 * first; the new ones then come from the moved cache, so a keystroke does
 * not scan the whole text again unless the edit may change its structure.
 */
export function updateScanCacheForEdit(oldText: string, newText: string, change: TextChange | null): number[] {
  const language = scanLanguage();
  const oldRanges = scanCache.peekCommentRanges(oldText, language);
  scanCache.update(oldText, newText, change, language);
  return findChangedLines(oldText, newText, change, {
    language,
    oldRanges,
    rangesOf: (text) => scanCache.getCommentRanges(text, language),
  });
}

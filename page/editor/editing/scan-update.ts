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

/** Rows of the new text whose comment state the edit can have changed; call before the cache moves on. */
export function changedCommentRows(oldText: string, newText: string, change: TextChange | null): number[] {
  const language = scanLanguage();
  return findChangedLines(oldText, newText, change, {
    language,
    oldRanges: scanCache.peekCommentRanges(oldText, language),
    rangesOf: (text) => scanCache.getCommentRanges(text, language),
  });
}

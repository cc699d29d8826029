// For the line renderer's tests: a rendered line read back as elements, and
// the decoration sources the editor gives for a scanned text while it has
// no focus (its comment boundaries and unmatched pairs, the caret at 0).
import type { DecorationSources } from "../editor/line-render";
import { ScanCache } from "../editor/scan-cache";

export function parseHtml(html: string): HTMLElement {
  const holder = document.createElement("div");
  holder.innerHTML = html;
  return holder;
}

export function scannedSources(text: string, language: string | null, extra: Partial<DecorationSources> = {}): DecorationSources {
  const scan = new ScanCache().getScanResult(text, language);
  return {
    phpTags: scan.phpTags,
    commentRanges: scan.commentRanges,
    unmatchedRanges: scan.unmatchedRanges,
    editorFocused: false,
    selectionStart: 0,
    selectionEnd: 0,
    ...extra,
  };
}

// The scan of a whole text in one block, straight from the scanners, without
// the scan cache's or the sliced scan's machinery: what those must equal.
import { mergeRanges, scanCommentRanges } from "../editor/scan";
import { findPhpTagBoundaries, findUnmatchedPairs } from "../editor/scan-pairs";
import type { ScanResult } from "../editor/scan-job";
import type { TextRange } from "../editor/text";
import { RangeList } from "../editor/range-list";

export function referenceScan(text: string, language: string | null): ScanResult {
  const literals: TextRange[] = [];
  const commentRanges = RangeList.of(language ? scanCommentRanges(text, language, literals) : []);
  return {
    text,
    language: language ?? "",
    commentRanges,
    unmatchedRanges: findUnmatchedPairs(text, commentRanges, language, mergeRanges(literals)),
    phpTags: findPhpTagBoundaries(text),
  };
}

// Texts of the compare view that only map interface texts onto elements.
import { el, formatUiText, uiText } from "../ui";
import type { CompareSummary } from "./types";

export function formatCompareSummary(summary: CompareSummary): string {
  return formatUiText("fileCompareSummary", {
    added: summary.added,
    removed: summary.removed,
    changed: summary.changed,
  });
}

export function applyNoDifferenceTexts(): void {
  el("diff-no-difference-message").textContent = uiText("fileCompareNoDifference");
  el("diff-no-difference-ok").textContent = uiText("ok");
}

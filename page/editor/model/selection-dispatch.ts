// The selection dispatch: the one writer of a tab's selection, in its record
// (the primary range, which the session stores) and in its model, and of the
// window's multi-caret ranges.
import type { EditorTab } from "../tab-record";
import type { SelectionRange } from "./apply-edit";
import { existingModelOf, holdMultiCarets, modelOf } from "./editor-model";

export interface SelectionUpdate {
  /** The primary range: the text areas' selection. */
  primary?: SelectionRange;
  /** The multi-caret ranges, replaced as a whole; [] leaves multi-caret mode. */
  multiCarets?: readonly SelectionRange[];
}

export function dispatchSelection(tab: EditorTab, update: SelectionUpdate): void {
  const { primary, multiCarets } = update;
  if (primary) {
    tab.selectionStart = primary.start;
    tab.selectionEnd = primary.end;
    // A tab without a model yet is indexed when it is first shown, from the record.
    const model = existingModelOf(tab);
    const last = model?.selection.at(-1);
    if (model && (last?.start !== primary.start || last.end !== primary.end)) {
      model.selection = [{ start: primary.start, end: primary.end }];
    }
  }
  if (multiCarets) holdMultiCarets(multiCarets.length > 0 ? modelOf(tab) : existingModelOf(tab), multiCarets);
}

/** Leaves multi-caret mode, whichever tab held the ranges (a closed one too). */
export function dispatchNoMultiCarets(): void {
  holdMultiCarets(null, []);
}

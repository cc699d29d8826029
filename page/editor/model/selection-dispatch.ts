// The selection dispatch: the one writer of a tab's selection, in its record
// (the primary range, which the session stores) and in its model, of the
// window's multi-caret ranges and of a composition running at them. The view
// follows: it subscribes here and draws what an update asks it to.
import { ListenerList } from "../listener-list";
import type { EditorTab } from "../tab-record";
import type { SelectionRange } from "./apply-edit";
import { existingModelOf, holdMultiCarets, modelOf, type MultiComposition } from "./editor-model";

/**
 * How the view follows a selection update: "gutter" moves the gutter's
 * marks; "marks" also redraws the drawn selection and caret marks; "show"
 * also lays the input line over the primary range; "scroll" also scrolls
 * the primary range's end into view; "reveal" first brings the primary
 * range's row to the middle part of the view unless it is wholly visible.
 * "sync" (the selection synchronisation) lays the input line only when it
 * does not show this selection already, moves the gutter's marks and
 * refreshes the drawn marks after a pause; "later" reveals the range's row
 * and draws the caret line, leaving the input line to the next
 * synchronisation; "hide" only hides the input line. Without it the
 * caller's own code (a drag) keeps the view.
 */
export type SelectionView = "gutter" | "marks" | "show" | "scroll" | "reveal" | "sync" | "later" | "hide";

export interface SelectionUpdate {
  /** The primary range: the text areas' selection. */
  primary?: SelectionRange;
  /** The multi-caret ranges, replaced as a whole; [] leaves multi-caret mode. Ends a composition running at the ranges. */
  multiCarets?: readonly SelectionRange[];
  /** What a composition at the multi-caret ranges has composed so far; the document is unchanged until it ends. */
  composition?: MultiComposition;
  view?: SelectionView;
  /** The offset "scroll" keeps in view, when it is not the primary range's end. */
  caret?: number;
}

/** Told after every selection update; `tab` is null when multi-caret mode ended for whichever tab held it. */
export type SelectionListener = (tab: EditorTab | null, update: SelectionUpdate) => void;

const listeners = new ListenerList<Parameters<SelectionListener>>();

/** Subscribes to every selection update; answers the unsubscribe. */
export function onSelectionDispatch(listener: SelectionListener): () => void {
  return listeners.add(listener);
}

export function dispatchSelection(tab: EditorTab, update: SelectionUpdate): void {
  const { primary, multiCarets, composition } = update;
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
  if (composition) {
    const model = modelOf(tab);
    model.multiComposition = { text: composition.text, ranges: composition.ranges.map((range) => ({ ...range })), composed: composition.composed };
  }
  listeners.tell(tab, update);
}

/** Leaves multi-caret mode, whichever tab held the ranges (a closed one too); with `view`, the view follows. */
export function dispatchNoMultiCarets(view?: SelectionView): void {
  holdMultiCarets(null, []);
  listeners.tell(null, { multiCarets: [], view });
}

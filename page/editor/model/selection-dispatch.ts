// The selection dispatch: the one writer of a tab's selection, in its record
// (the primary range, which the session stores) and in its model, of the
// window's multi-caret ranges and of a composition running over the primary
// range or at those ranges. The view follows: it subscribes here and
// draws what an update asks it to.
import { ListenerList } from "../listener-list";
import type { EditorTab } from "../tab-record";
import type { SelectionRange } from "./apply-edit";
import { existingModelOf, holdMultiCarets, modelOf, type Composition, type CompositionBase, type EditorModel } from "./editor-model";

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

/**
 * A step of a composition over the primary range, or at every multi-caret
 * range (`ranges`, the document unchanged until it ends): "begin" with the
 * state it begins over; "update" (told by a composition update) and "input"
 * (told by an input, the text area's selection being `primary` then) with
 * what it has composed so far; "end" once its result went to the edit
 * dispatch, or, at the ranges, before it goes to each of them.
 */
export type CompositionStep =
  | { kind: "begin"; base: CompositionBase; area: Composition["area"]; ranges?: readonly SelectionRange[] }
  | { kind: "update" | "input"; composed: string }
  | { kind: "end" };

export interface SelectionUpdate {
  /** The primary range: the text areas' selection. */
  primary?: SelectionRange;
  /** The multi-caret ranges, replaced as a whole; [] leaves multi-caret mode. */
  multiCarets?: readonly SelectionRange[];
  /** The composition moved on (see `CompositionStep`). */
  compositionStep?: CompositionStep;
  view?: SelectionView;
  /** The offset "scroll" keeps in view, when it is not the primary range's end. */
  caret?: number;
  /**
   * An editing command ran without changing the text (a closer stepped
   * over, a line selected from the gutter, nothing to comment): what lets go
   * of its state at an edit (the find panel's matches) does so here too. Told
   * in an update of its own before the command moves the caret, so that the
   * move is drawn without that state.
   */
  editWithoutChange?: true;
}

/** Told after every selection update; `tab` is null when multi-caret mode ended for whichever tab held it. */
export type SelectionListener = (tab: EditorTab | null, update: SelectionUpdate) => void;

const listeners = new ListenerList<Parameters<SelectionListener>>();

/** Subscribes to every selection update; answers the unsubscribe. */
export function onSelectionDispatch(listener: SelectionListener): () => void {
  return listeners.add(listener);
}

/** The model of the one composition the window runs at a time. */
let composing: EditorModel | null = null;

/** A step of the window's composition: a begin ends one still held by another tab, an end ends it whichever tab is active. */
function writeComposition(model: EditorModel | null, step: CompositionStep): void {
  if (step.kind === "begin" || step.kind === "end") {
    if (composing) composing.composition = null;
    composing = null;
  }
  if (!model) return;
  if (step.kind === "begin") {
    const ranges = step.ranges ? step.ranges.map((range) => ({ ...range })) : null;
    model.composition = { ...step.base, area: step.area, composed: "", ranges };
    composing = model;
  } else if (step.kind !== "end" && model.composition) {
    model.composition = { ...model.composition, composed: step.composed };
  }
}

export function dispatchSelection(tab: EditorTab, update: SelectionUpdate): void {
  const { primary, multiCarets, compositionStep } = update;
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
  if (compositionStep) writeComposition(compositionStep.kind === "begin" ? modelOf(tab) : existingModelOf(tab), compositionStep);
  listeners.tell(tab, update);
}

/** Leaves multi-caret mode, whichever tab held the ranges (a closed one too); with `view`, the view follows. */
export function dispatchNoMultiCarets(view?: SelectionView): void {
  holdMultiCarets(null, []);
  listeners.tell(null, { multiCarets: [], view });
}

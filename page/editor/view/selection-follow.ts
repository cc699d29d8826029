// The view following a selection update that asks for it: the primary
// range revealed or scrolled into view, the input line laid over it, the
// gutter's marks and the drawn selection and caret marks redrawn (see
// `SelectionView`). Updates without a view request are kept by their
// caller's own code (a drag, the selection synchronisation). The
// multi-caret view and the composition view take their part of every update
// of the active tab first.
import { scrollCaretIntoView } from "./caret-scroll";
import { tellViewUpdate } from "../hooks";
import { onSelectionDispatch, type SelectionView } from "../model/selection-dispatch";
import type { SelectionRange } from "../model/apply-edit";
import { getActiveTab } from "../state";
import { multiCaretRanges } from "../model/editor-model";
import { renderCaretLine } from "./editing-line";
import { followCompositionStep } from "./composition-view";
import { followMultiCaretSelection } from "./multi-caret-view";
import { hideInputLineEditor, isInputLineShowing, syncInputLineEditor } from "./input-line";
import { revealRange, updateLineNumberMarks } from "./line-numbers";
import { refreshTransientDecorations, scheduleTransientDecorationRefresh } from "./transient";

/** The selection synchronisation's view: most keystrokes end here, so the input line is laid only when it moved. */
function followSync(text: string, primary: SelectionRange): void {
  if (!isInputLineShowing(text, primary.start, primary.end)) syncInputLineEditor(text, primary.start, primary.end);
  updateLineNumberMarks(text);
  if (multiCaretRanges().length === 0) scheduleTransientDecorationRefresh();
  tellViewUpdate("moved");
}

/** A caret moved past what `#editor` holds: its row is revealed and drawn now, the input line laid by the next synchronisation. */
function followLater(text: string, primary: SelectionRange): void {
  revealRange(text, primary);
  updateLineNumberMarks(text);
  renderCaretLine(text);
  scheduleTransientDecorationRefresh();
  tellViewUpdate("moved");
}

/** The view of the active tab after its selection became `primary`; "scroll" keeps `caret` in view (default: the range's end). */
function followSelection(view: SelectionView, primary: SelectionRange, caret = primary.end): void {
  const tab = getActiveTab();
  if (!tab) return;
  const text = tab.text;
  if (view === "hide") {
    hideInputLineEditor();
    return;
  }
  if (view === "sync") {
    followSync(text, primary);
    return;
  }
  if (view === "later") {
    followLater(text, primary);
    return;
  }
  if (view === "reveal") revealRange(text, primary);
  // On a long line the range may still lie beyond the right edge once its row is in view.
  if (view === "reveal" || view === "scroll") scrollCaretIntoView(text, view === "scroll" ? caret : primary.end);
  if (view !== "gutter" && view !== "marks") syncInputLineEditor(text, primary.start, primary.end);
  updateLineNumberMarks(text);
  if (view !== "gutter") refreshTransientDecorations(text);
  tellViewUpdate("moved");
}

let following = false;

/** Subscribes the view to the selection dispatch; once. */
export function followSelectionDispatch(): void {
  if (following) return;
  following = true;
  onSelectionDispatch((tab, update) => {
    const active = getActiveTab();
    if (tab && tab === active) {
      followMultiCaretSelection(tab, update);
      if (update.compositionStep) followCompositionStep(tab, update.compositionStep, update.primary);
    }
    if (!update.view || !active || (tab && tab !== active)) return;
    followSelection(update.view, update.primary ?? { start: active.selectionStart, end: active.selectionEnd }, update.caret);
  });
}

// Composition (IME input) in both text areas. While it runs the document
// follows the composed text but nothing is recorded or drawn in the
// highlight layer; its steps go to the selection dispatch, which keeps the
// running composition in the editor's state for the view to preview. At its
// end the whole composition becomes one undo entry, dispatched with the text
// its rows still show for the view update to draw.
import { replaceAllChange } from "../model/apply-edit";
import { dispatchEdit } from "../model/dispatch";
import { applyMultiCaretEdit, getSortedMultiCursorRanges } from "../tools/multi-caret-dom";
import { restoreEditorFocus } from "../tools/focus-memory";
import { computeEditDelta, type TextChange } from "../text";
import { multiCaretRanges, type CompositionBase } from "../model/editor-model";
import { dispatchSelection, type CompositionStep } from "../model/selection-dispatch";
import type { EditorTab } from "../tab-record";
import { editorTextArea, inputLineEditor, setComposing } from "../dom";
import { syncInputLineSelection } from "./selection";
import { editingState, runningComposition } from "./state";
import { captureEditSnapshot } from "./undo";
import { getActiveTab } from "../state";
import { areaHoldsTextAt, areaInputChange, areaSourceText, beginAreaComposition, readAreaSelection } from "./area-window";

function compositionChange(base: CompositionBase | null, text: string): TextChange | null {
  if (!base) return null;
  return computeEditDelta(base.text, text, base.start, base.end, "insertCompositionText");
}

/** The change a composition in `#editor` made: the committed text in place of the selection it began over. */
function committedChange({ text, start, end }: CompositionBase, committed: string): TextChange {
  return { beforeStart: start, beforeEnd: end, nextStart: start, nextEnd: start + committed.length, removedText: text.slice(start, end), insertedText: committed };
}

/**
 * The text a composition in `#editor` committed: the composed text its
 * inputs left, or the end event's, whichever `#editor` holds in the
 * selection's place; null when it holds neither.
 */
function committedText(base: CompositionBase, composed: string, event: CompositionEvent): string | null {
  const held = (text: string) => areaHoldsTextAt(base.start, text, base.text.length - (base.end - base.start) + text.length);
  if (held(composed)) return composed;
  return event.data && held(event.data) ? event.data : null;
}

/** The composition's base: the document and selection it begins over. */
function startComposition(): CompositionBase {
  const snapshot = captureEditSnapshot();
  editingState.pendingEditSnapshot = null;
  return { text: snapshot.beforeText, start: snapshot.beforeStart, end: snapshot.beforeEnd };
}

/** Hands a step of the composition to the selection dispatch, which keeps it as the editor's state (the view previews it from there). */
function tellCompositionStep(tab: EditorTab | null, step: CompositionStep): void {
  if (tab) dispatchSelection(tab, { compositionStep: step });
}

// The input line ------------------------------------------------------------------

export function handleInputLineCompositionStart(): void {
  setComposing(inputLineEditor(), true);
  setComposing(editorTextArea(), true);
  tellCompositionStep(getActiveTab(), { kind: "begin", base: startComposition(), area: "input-line" });
}

export function handleInputLineCompositionEnd(): void {
  setComposing(inputLineEditor(), false);
  setComposing(editorTextArea(), false);
  queueMicrotask(restoreEditorFocus);
  const tab = getActiveTab();
  if (!tab) return;
  const base = runningComposition(tab);
  const selection = syncInputLineSelection() ?? { start: tab.selectionStart, end: tab.selectionEnd };
  const change = compositionChange(base, tab.text);
  const before = base?.text ?? "";
  // The tab followed the composition; the whole of it becomes one undo entry, and the view draws it now.
  dispatchEdit(
    tab,
    { changes: [], selection: [selection], cause: "composition" },
    {
      undo: base ? "record" : "none",
      undoBase: base && { text: base.text, start: base.start, end: base.end },
      undoChange: change,
      scan: { from: before, change },
      follow: { source: "input-line", composed: { text: before, change } },
    },
  );
  tellCompositionStep(tab, { kind: "end" });
}

// #editor -------------------------------------------------------------------------

export function handleEditorCompositionStart(): void {
  const editor = editorTextArea();
  setComposing(editor, true);
  const base = startComposition();
  beginAreaComposition();
  const ranges = multiCaretRanges().length >= 2 ? getSortedMultiCursorRanges(base.text.length) : undefined;
  tellCompositionStep(getActiveTab(), { kind: "begin", base, area: "editor", ranges });
}

export function handleEditorCompositionUpdate(event: CompositionEvent): void {
  const composed = event.data ?? "";
  const tab = getActiveTab();
  const composition = runningComposition(tab);
  if (!tab || composition?.area !== "editor") return;
  tellCompositionStep(tab, { kind: "update", composed });
}

export function handleEditorCompositionEnd(event: CompositionEvent): void {
  const editor = editorTextArea();
  setComposing(editor, false);
  queueMicrotask(restoreEditorFocus);
  const tab = getActiveTab();
  if (!tab) return;
  const snapshot = runningComposition(tab);
  const composedText = snapshot?.composed ?? "";

  if (snapshot?.ranges) {
    const { text, ranges } = snapshot;
    const typed = composedText || event.data || "";
    // The document waited for the end at every range: one that moved meanwhile goes back to the text it began over.
    if (tab.text !== text) {
      const selection = [{ start: tab.selectionStart, end: tab.selectionEnd }];
      dispatchEdit(tab, { changes: [replaceAllChange(tab.text, text)], selection, cause: "composition" }, { undo: "none", follow: { source: "command" } });
    }
    // The view discards the web view's own composition in #editor and shows the ranges' rows as the document has them.
    dispatchSelection(tab, { primary: ranges.at(-1), multiCarets: ranges, compositionStep: { kind: "end" } });
    // The edit goes to every range.
    if (typed) applyMultiCaretEdit(typed, "insertCompositionText");
    return;
  }

  // The composition ran in `#editor` alone; the tab takes its result as one undo entry.
  const committed = snapshot ? committedText(snapshot, composedText, event) : null;
  const before = snapshot?.text ?? tab.text;
  const text = committed ?? composedText;
  const change = snapshot ? committedChange(snapshot, text) : null;
  // Without its start the composition is read from the held lines, when `#editor` holds the tab's text.
  const replacement = change
    ? { start: change.beforeStart, end: change.beforeEnd, text }
    : areaSourceText() === before
      ? areaInputChange({ start: tab.selectionStart, end: tab.selectionEnd }, null)
      : { start: 0, end: 0, text: "" };
  const composed = before.slice(0, replacement.start) + replacement.text + before.slice(replacement.end);
  // `#editor` holds what the events said it composed, or it is written anew from the tab.
  const agrees = committed !== null || (!snapshot && areaSourceText() === before);
  const caret = replacement.start + replacement.text.length;
  const composedSelection = agrees ? readAreaSelection() : { start: caret, end: caret };
  // #editor holds the result when the events agree with it; the view draws the rows from the text before.
  dispatchEdit(
    tab,
    {
      changes: [tab.text === before ? replacement : replaceAllChange(tab.text, composed)],
      selection: [{ start: composedSelection.start, end: composedSelection.end }],
      cause: "composition",
    },
    {
      undo: snapshot ? "record" : "none",
      undoBase: snapshot && { text: snapshot.text, start: snapshot.start, end: snapshot.end },
      undoChange: change,
      follow: { source: "editor", typed: agrees, composed: { text: before, change } },
    },
  );
  tellCompositionStep(tab, { kind: "end" });
}

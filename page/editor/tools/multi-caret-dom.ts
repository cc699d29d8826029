// Multi-caret editing in the window: the ranges of the active tab, the one
// edit path for all of them, caret moves and the composition preview. The
// text area holds only the primary range; the others live here and are
// drawn by the renderer.
import { editorHooks, tellViewUpdate } from "../hooks";
import { dispatchEdit } from "../model/dispatch";
import { linesOf, multiCaretRanges } from "../model/editor-model";
import { dispatchNoMultiCarets, dispatchSelection } from "../model/selection-dispatch";
import { editorTextArea } from "../editing/dom";
import { documentText, writeEditorValue } from "../editing/mirror";
import { getEditorSelection, setAreaSelection, setDocumentSelection } from "../editing/selection";
import { isWrapMode } from "../editing/settings-access";
import { collectDocumentDecorations } from "../line-render";
import { cancelDeferredLineRender, cancelScheduledRender } from "../view/render-schedule";
import { getRenderedRowCount, viewState } from "../view/view-state";
import { hideEditingLine } from "../view/editing-line";
import { hideInputLineEditor, releaseInputLine, showInputLineText, syncInputLineEditor } from "../view/input-line";
import { refreshTransientDecorations } from "../view/transient";
import { renderDocument } from "../view/document-render";
import { renderLineCountChange } from "../view/row-splice";
import { renderLineNumbers, updateLineNumberMarks } from "../view/line-numbers";
import { renderLines } from "../view/row-render";
import { scheduleSelectionSync } from "../editing/selection-sync";
import { scrollCaretIntoView } from "../editing/caret";
import type { TextRange } from "../text";
import { currentDecorationSources } from "../view/decoration-sources";
import {
  buildMultiCompositionPreview,
  computeMultiCaretEdit,
  distributePasteText as distributePasteTextPure,
  moveCaretsHorizontally,
  moveCaretsVertically,
  normalizeCaretOffsets,
  sortMultiCursorRanges,
  type MultiCompositionPreviewSource,
} from "./multi-caret";
import { getActiveTab } from "../state";

/** Replaces the multi-caret ranges of the active tab. */
export function setMultiCursorRanges(ranges: readonly TextRange[]): void {
  const tab = getActiveTab();
  if (tab) dispatchSelection(tab, { multiCarets: ranges });
}

/** Leaves multi-caret mode; with `refresh`, the marks are redrawn and the input line comes back. */
export function clearMultiCursor(refresh = true): void {
  const count = multiCaretRanges().length;
  if (count > 0) dispatchNoMultiCarets();
  if (!refresh || count === 0 || !getActiveTab()) return;
  refreshTransientDecorations(documentText());
  // With two or more ranges the input line was hidden; the synchronisation lays it over the primary range.
  if (count >= 2) scheduleSelectionSync();
}

/** The ranges clamped to the text and sorted. */
export function getSortedMultiCursorRanges(textLength: number): TextRange[] {
  return sortMultiCursorRanges(multiCaretRanges(), textLength);
}

/**
 * Carets at the given offsets (clamped, off the middle of surrogate pairs,
 * each once); fewer than two end multi-caret mode with one caret. The text
 * area's caret goes to the last one.
 */
export function setMultiCarets(offsets: readonly number[]): void {
  if (!getActiveTab()) return;
  const text = documentText();
  const carets = normalizeCaretOffsets(text, offsets);
  const primary = carets.length > 0 ? carets[carets.length - 1]! : getEditorSelection().start;
  setMultiCursorRanges(carets.length >= 2 ? carets.map((offset) => ({ start: offset, end: offset })) : []);
  setDocumentSelection(primary, primary);
  scrollCaretIntoView(text, primary);
  syncInputLineEditor(text, primary, primary);
  refreshTransientDecorations(text);
  updateLineNumberMarks(text);
  tellViewUpdate("moved");
}

/** Left or Right with several ranges: selections collapse, carets step one character. */
export function moveMultiCaretsHorizontally(direction: "left" | "right"): void {
  if (multiCaretRanges().length < 2 || !getActiveTab()) return;
  setMultiCarets(moveCaretsHorizontally(documentText(), multiCaretRanges(), direction));
}

/** Up (-1) or Down (1) with several ranges: every caret to the same column of the next line. */
export function moveMultiCaretsVertically(step: -1 | 1): void {
  if (multiCaretRanges().length < 2 || !getActiveTab()) return;
  setMultiCarets(moveCaretsVertically(documentText(), multiCaretRanges(), step));
}

/** One text, or one text per caret when the lines match the carets. */
export function distributePasteText(text: string, caretCount: number): string | string[] {
  return distributePasteTextPure(text, caretCount);
}

/** Draws the rows of a multi-caret edit: spliced when lines came or went, else the caret and comment rows. */
function renderMultiCaretEdit(
  before: string,
  after: string,
  carets: readonly number[],
  lineCountChanged: boolean,
  commentRows: readonly number[],
): void {
  const tab = getActiveTab();
  if (!tab) return;
  const lines = linesOf(after);
  if (lineCountChanged) {
    cancelDeferredLineRender();
    if (!renderLineCountChange(before, after)) {
      cancelScheduledRender();
      renderLineNumbers(after);
      renderDocument(after);
      tellViewUpdate("redrawn", tab);
    }
    return;
  }
  // Same rows in both texts: the carets' rows, rows whose comment state changed and rows that carried marks.
  const rows = new Set([...viewState.transientDecorationRows, ...commentRows, ...carets.map((offset) => lines.lineAt(offset))]);
  refreshTransientDecorations(after, rows);
  updateLineNumberMarks(after);
}

/** One edit at every range as one undo step; the ranges become carets after their replacements. */
export function applyMultiCaretEdit(textOrTexts: string | readonly string[], inputType: string): void {
  const tab = getActiveTab();
  if (!tab || tab.markdownGuide || multiCaretRanges().length < 2) return;
  const before = tab.text;
  releaseInputLine(before);
  const edit = computeMultiCaretEdit(before, multiCaretRanges(), textOrTexts, inputType);
  if (!edit || edit.carets.length === 0) return;
  const primary = edit.carets[edit.carets.length - 1]!;
  const selection = getEditorSelection();
  // Carets that a deletion brought together are one; a single one left ends the mode.
  const carets = [...new Set(edit.carets)];
  editorHooks.clearSearchMatches(false);
  // A deletion with every caret at an edge changes nothing and records nothing.
  const { delta, commentRows } = dispatchEdit(
    tab,
    { changes: edit.changes, selection: carets.map((offset) => ({ start: offset, end: offset })), cause: "multi-caret" },
    { undo: edit.text !== before ? "record" : "none", undoBase: { text: before, start: selection.start, end: selection.end } },
  );
  const after = delta.after.text;
  // Document offsets: `#editor` may hold only the lines around the screen.
  writeEditorValue(after, undefined, primary);
  setAreaSelection(editorTextArea(), primary, primary);
  setMultiCursorRanges(carets.length >= 2 ? carets.map((offset) => ({ start: offset, end: offset })) : []);
  scrollCaretIntoView(after, primary);
  syncInputLineEditor(after);
  renderMultiCaretEdit(before, after, edit.carets, edit.lineBreak || (delta.lines?.countChange ?? 0) !== 0, commentRows);
}

let inputLineInputSuppressed = false;

/** `applyMultiCaretEdit` started by the input line: its own input of this turn is ignored. */
export function applyMultiCaretEditFromInputLine(textOrTexts: string | readonly string[], inputType: string): void {
  inputLineInputSuppressed = true;
  setTimeout(() => {
    inputLineInputSuppressed = false;
  }, 0);
  applyMultiCaretEdit(textOrTexts, inputType);
}

/** True until the next task turn after a multi-caret edit from the input line. */
export function isInputLineInputSuppressed(): boolean {
  return inputLineInputSuppressed;
}

/**
 * Shows a composition that began with several ranges at every one of them.
 * The document is not changed; the rows are drawn from the preview text.
 */
export function showMultiCompositionPreview(state: MultiCompositionPreviewSource, composed: string): void {
  const tab = getActiveTab();
  if (!tab) return;
  const preview = buildMultiCompositionPreview(state, composed);
  const last = preview.ranges[preview.ranges.length - 1];
  if (isWrapMode() || !last) {
    hideInputLineEditor();
  } else {
    const lines = linesOf(preview.text);
    const line = lines.lineRangeAt(last.end);
    showInputLineText(preview.text.slice(line.start, line.end), line.start, lines.lineAt(line.start));
  }
  if (tab.lightweightMode || linesOf(preview.text).lineCount !== getRenderedRowCount()) return;
  const decorations = collectDocumentDecorations(preview.text, {
    ...currentDecorationSources(preview.text),
    multiCursorRanges: preview.ranges,
    selectionClass: "multi-composition-preview",
  });
  renderLines(preview.text, preview.rows, decorations);
  // The editing-line band would cover its row with marks of the old text; the row beneath holds the preview.
  hideEditingLine();
}

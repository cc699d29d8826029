// The view of multi-caret editing, called by the view update and the
// selection follower: after an edit at every caret it writes the text area,
// lays or hides the input line and redraws the rows the edit touched; while
// a composition runs at the carets it draws the composed text at every one
// of them, and the document again once it ends. The carets' marks are drawn
// with the other decorations, from the model's ranges.
import { scrollCaretIntoView } from "./caret-scroll";
import { editorTextArea } from "../dom";
import { lagBehindCarets, writeEditorValue } from "../editing/mirror";
import { setAreaSelection } from "../editing/selection";
import { isWrapMode } from "../settings-access";
import { editingState } from "../editing/state";
import { tellViewUpdate } from "../hooks";
import { collectDocumentDecorations } from "../line-render";
import type { EditorDelta } from "../model/apply-edit";
import { existingModelOf, linesOf, modelOf, type Composition } from "../model/editor-model";
import type { SelectionUpdate } from "../model/selection-dispatch";
import type { EditorTab } from "../tab-record";
import { buildMultiCompositionPreview } from "../tools/multi-caret";
import { currentDecorationSources } from "./decoration-sources";
import { hideEditingLine } from "./editing-line";
import { hideInputLineEditor, releaseInputLine, showInputLineText, syncInputLineEditor } from "./input-line";
import { renderDocument } from "./document-render";
import { renderLineNumbers, updateLineNumberMarks } from "./line-numbers";
import { cancelDeferredLineRender, cancelScheduledRender } from "./render-schedule";
import { renderLines, renderLinesAtOffsets } from "./row-render";
import { renderLineCountChange } from "./row-splice";
import { refreshTransientDecorations } from "./transient";
import { getRenderedRowCount, viewState } from "./view-state";

/** Draws the rows of a multi-caret edit: spliced when lines came or went, else the caret and comment rows. */
function renderMultiCaretEdit(tab: EditorTab, delta: EditorDelta, carets: readonly number[], commentRows: readonly number[]): void {
  const before = delta.before.text;
  const after = delta.after.text;
  const lineBreak = delta.changes.some((change) => change.insertedText.includes("\n") || change.removedText.includes("\n"));
  if (lineBreak || (delta.lines?.countChange ?? 0) !== 0) {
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
  const lines = linesOf(after);
  const rows = new Set([...viewState.transientDecorationRows, ...commentRows, ...carets.map((offset) => lines.lineAt(offset))]);
  refreshTransientDecorations(after, rows, true);
  updateLineNumberMarks(after);
}

/** The view after an edit at every caret of the active tab (the model holds the carets after it). */
export function followMultiCaretEdit(tab: EditorTab, delta: EditorDelta): void {
  const carets = delta.after.selection.map((range) => range.end);
  const primary = carets.at(-1);
  if (primary === undefined) return;
  const after = delta.after.text;
  // `#editor` may hold only the lines around the screen: it takes document offsets.
  // While carets remain it lags (writing it lays out every line it holds) where it shows nothing of them.
  if (carets.length < 2 || !lagBehindCarets()) {
    writeEditorValue(after, undefined, primary);
    setAreaSelection(editorTextArea(), primary, primary);
  }
  scrollCaretIntoView(after, primary);
  syncInputLineEditor(after);
  renderMultiCaretEdit(tab, delta, carets, modelOf(tab).lastCommentRows);
}

/**
 * Draws a composition that runs at several ranges at every one of them,
 * from the preview text; the document is not changed.
 */
function drawMultiComposition(tab: EditorTab, composition: Composition): void {
  // The caret line's pending redraw would draw the text before over the preview.
  cancelDeferredLineRender();
  const preview = buildMultiCompositionPreview({ text: composition.text, ranges: composition.ranges ?? [] }, composition.composed);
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

/** A composition at several ranges runs in `#editor`: the web view composes there at one place, which its end discards. */
let composingAtCarets = false;

/**
 * A composition at the carets ended: `#editor` drops what the web view
 * composed in it, and the rows at the carets show the document again (the
 * edit at every caret that may follow draws its own rows).
 */
function endMultiComposition(tab: EditorTab, primary: number): void {
  composingAtCarets = false;
  writeEditorValue(tab.text, undefined, primary);
  setAreaSelection(editorTextArea(), primary, primary);
  renderLinesAtOffsets(tab.text, (existingModelOf(tab)?.multiCarets ?? []).map((range) => range.end));
  updateLineNumberMarks(tab.text);
  hideInputLineEditor();
}

/**
 * The multi-caret view's part of a selection update of the active tab: a
 * composition at the carets is drawn at every one of them, and its end
 * shows the document again; several carets leave the input line, whose line
 * is drawn again in the highlight layer (the text the scan holds).
 */
export function followMultiCaretSelection(tab: EditorTab, update: SelectionUpdate): void {
  const step = update.compositionStep;
  if (step) {
    const composition = existingModelOf(tab)?.composition;
    if (step.kind === "begin") composingAtCarets = composition?.area === "editor" && composition.ranges !== null;
    else if (step.kind !== "end" && composition?.ranges) drawMultiComposition(tab, composition);
    else if (step.kind === "end" && composingAtCarets) endMultiComposition(tab, update.primary?.end ?? tab.selectionEnd);
  }
  if ((update.multiCarets?.length ?? 0) >= 2 && editingState.inputLineStart !== null) releaseInputLine(tab.text);
}

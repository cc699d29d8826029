// The view update: the one code that follows a dispatched edit of the active
// tab (a selection's view follows in selection-follow.ts; this hands
// multi-caret edits to multi-caret-view.ts). The editing layer turns DOM events into edits
// and hands, with each, only what the view cannot read from the delta
// (`EditFollow`); here the render choice decides what is drawn, and the
// text area, the rows, the input line, the gutter and the scroll follow.
import { tellViewUpdate } from "../hooks";
import type { EditorDelta } from "../model/apply-edit";
import { followEditsInView, type EditFollow, type EditNotice } from "../model/dispatch";
import { activeModel, sourceOf } from "../model/editor-model";
import { chooseRender, type RenderChoice } from "../model/render-choice";
import { carryOffset } from "../model/render-diff";
import { getActiveTab } from "../state";
import type { EditorTab } from "../tab-record";
import { lineCountChange, type TextChange } from "../text";
import { adoptAreaEdit, setAreaDocumentSelection } from "../editing/area-window";
import { scrollCaretIntoView } from "./caret-scroll";
import { editorTextArea, focusQuietly } from "../dom";
import { deferEditorValue, followScreenWithArea, writeEditorValue } from "../editing/mirror";
import { isWrapMode } from "../settings-access";
import { editingState } from "../editing/state";
import { renderDocument } from "./document-render";
import { renderCaretLine } from "./editing-line";
import { hideInputLineEditor, releaseInputLine, syncInputLineEditor } from "./input-line";
import { renderLineNumbers, updateLineNumberMarks } from "./line-numbers";
import { cancelDeferredRowRender } from "./deferred-render";
import { cancelDeferredLineRender, cancelScheduledRender, scheduleCaretLineRender, scheduleRender } from "./render-schedule";
import { renderChangedLines, renderLine, snapshotUnmatchedRows } from "./row-render";
import { renderLineCountChange, renderPasteRows, renderWrappedEditLine } from "./row-splice";
import { refreshMinimapRowTexts } from "./minimap";
import { followMultiCaretEdit } from "./multi-caret-view";
import { followSelectionDispatch } from "./selection-follow";
import { getRenderedRowCount } from "./view-state";
import { afterPaint } from "./after-paint";

/** The lines around the screen that a wide edit left out of `#editor`, written once its frame is painted. */
const areaMargin = afterPaint(followScreenWithArea);

/** Renders line numbers and the whole document now, cancelling the scheduled render. */
function renderWholeDocument(rebuildMinimap = true): void {
  cancelScheduledRender();
  const tab = getActiveTab();
  if (!tab) return;
  renderLineNumbers(tab.text);
  renderDocument(tab.text, rebuildMinimap);
  tellViewUpdate("redrawn", tab);
}

/** How the drawn rows follow the delta, from the render choice table. */
function renderChoiceOf(delta: EditorDelta, notice: EditNotice): RenderChoice {
  return chooseRender(delta, { renderedRows: getRenderedRowCount(), lineCountBefore: notice.lineCountBefore, wrap: isWrapMode() });
}

/**
 * The input line leaves its line, whose row in the highlight layer may lag
 * behind its typing: once the rows follow the text after the edit, that row
 * is drawn again there (nothing is when the rows are drawn anew later).
 */
function releaseInputLineAfter(delta: EditorDelta, rowsFollow: boolean, change: TextChange | null = delta.change): void {
  const start = editingState.inputLineStart;
  if (start === null) return;
  editingState.inputLineRow = null;
  if (!rowsFollow) {
    editingState.inputLineStart = null;
    return;
  }
  editingState.inputLineStart = change ? carryOffset(start, change, delta.after.text.length, false) : start;
  releaseInputLine(delta.after.text);
}

/** A command's edit: nothing shows it yet, so the text area, the rows, the caret and the input line follow. */
function followCommand(delta: EditorDelta, notice: EditNotice): void {
  const before = delta.before.text;
  const after = delta.after.text;
  const { start, end } = delta.after.selection.at(-1)!;
  // A wide edit (replace all) is drawn anew: of a long text only the
  // screen's lines go into `#editor` now, the lines around them after the
  // frame (laying out hundreds of lines nobody sees held that frame).
  writeArea(delta, notice.wide);
  if (notice.wide) {
    areaMargin.request();
    // Every line where it was: the minimap's drawn rows follow only where their texts changed.
    const linesKept = delta.lines?.countChange === 0;
    renderWholeDocument(!linesKept);
    if (linesKept) refreshMinimapRowTexts();
  }
  // Drawn anew, a wide edit needs no render choice (whose list of rows would be every row it spans).
  const choice = notice.wide ? null : renderChoiceOf(delta, notice);
  const drawn = !choice || choice.kind === "none" || (choice.kind !== "redraw" && renderLineCountChange(before, after));
  releaseInputLineAfter(delta, drawn);
  scrollCaretIntoView(after, end);
  syncInputLineEditor(after, start, end);
  if (!drawn) scheduleRender(120, true, "document-change");
}

/** A command's edit under the input line, which stays: its line is drawn now, the rest by the scheduler. */
function followInPlace(delta: EditorDelta): void {
  writeArea(delta);
  renderCaretLine(delta.after.text);
  scheduleRender(120, true, "document-change");
}

/** A key is typed: the caret line's pending redraw and a scheduled render give way to what it draws. */
function cancelTypingRenders(): void {
  cancelDeferredLineRender();
  cancelScheduledRender();
}

/** Writes #editor and its selection anew with the text after the delta (`screenOnly`: see writeEditorValue). */
function writeArea(delta: EditorDelta, screenOnly = false): void {
  const { start, end } = delta.after.selection.at(-1)!;
  writeEditorValue(delta.after.text, undefined, end, screenOnly);
  setAreaDocumentSelection(start, end);
}

/** Rows came or went (or the drawn rows are not the text before): they are spliced or drawn anew, not redrawn in place. */
function movesRows(choice: RenderChoice): boolean {
  return choice.kind === "splice" || choice.kind === "redraw";
}

/** A paste: its rows show plain text at once and are highlighted over frames; the input line goes. */
function followPaste(delta: EditorDelta): void {
  cancelDeferredLineRender();
  cancelDeferredRowRender();
  const drawn = renderPasteRows(delta.before.text, delta.after.text);
  releaseInputLineAfter(delta, drawn);
  scrollCaretIntoView(delta.after.text, delta.after.selection.at(-1)!.end);
  hideInputLineEditor();
  focusQuietly(editorTextArea());
  if (!drawn) renderWholeDocument(true);
}

/**
 * Typed in the input line, which shows the typed line: #editor may lag
 * behind while the line count stays, and the caret's row is drawn after a
 * pause in typing.
 */
function followInputLine(tab: EditorTab, delta: EditorDelta, notice: EditNotice, follow: EditFollow): void {
  const before = delta.before.text;
  const after = delta.after.text;
  const { start, end } = delta.after.selection.at(-1)!;
  const choice = renderChoiceOf(delta, notice);
  const moved = movesRows(choice);
  const unmatched = moved ? null : snapshotUnmatchedRows(delta.before.buffer, delta.after.buffer, delta.change);
  // Within one line #editor may lag behind; a new line count must reach it at once.
  if (moved || !follow.typed || !deferEditorValue()) writeArea(delta);
  const spliced = choice.kind === "splice" && renderLineCountChange(before, after);
  if (moved) releaseInputLineAfter(delta, spliced);
  scrollCaretIntoView(after, end, moved ? null : editingState.inputLineRow);
  if (moved && !spliced && follow.paste) renderWholeDocument(true);
  if (!moved) renderChangedLines(after, [...notice.commentRows, ...(follow.rows ?? [])], unmatched);
  syncInputLineEditor(after, start, end);
  if (moved && !spliced && !follow.paste) {
    cancelDeferredLineRender();
    scheduleRender(40, true, "document-change");
  }
  if (!moved) scheduleCaretLineRender(tab);
}

/** Typed in #editor, which holds the edit unless the typing rules changed more. */
function followEditorInput(tab: EditorTab, delta: EditorDelta, notice: EditNotice, follow: EditFollow): void {
  const before = delta.before.text;
  const after = delta.after.text;
  if (!follow.typed || !adoptAreaEdit(after)) writeArea(delta);
  const choice = renderChoiceOf(delta, notice);
  const moved = movesRows(choice);
  const unmatched = moved ? null : snapshotUnmatchedRows(delta.before.buffer, delta.after.buffer, delta.change);
  let drawn = true;
  if (moved) {
    cancelDeferredLineRender();
    drawn = choice.kind === "splice" && renderLineCountChange(before, after);
    if (!drawn) scheduleRender(80, true, "document-change");
  } else {
    renderChangedLines(after, [...notice.commentRows, ...(follow.rows ?? [])], unmatched);
  }
  releaseInputLineAfter(delta, drawn);
  syncInputLineEditor(after);
  if (moved) return;
  if (isWrapMode()) {
    renderLine(after, activeModel()!.lineRangeAt(tab.selectionEnd).start);
    updateLineNumberMarks(after);
  } else {
    scheduleCaretLineRender(tab);
  }
}

/**
 * A composition step in the input line: the document follows it, drawn when
 * it ends. Rows that came or went reach #editor at once, and the input line
 * leaves the composition to the text area.
 */
function followComposing(delta: EditorDelta, notice: EditNotice, follow: EditFollow): void {
  const moved = movesRows(renderChoiceOf(delta, notice));
  if (moved || !follow.typed || !deferEditorValue()) writeArea(delta);
  if (moved) releaseInputLineAfter(delta, false);
}

/**
 * A composition ended: its rows are drawn from the text they showed, the
 * input line laid over the caret and the caret's row drawn at once. Typed
 * in #editor, the text area is written anew unless it holds the result.
 */
function followComposed(tab: EditorTab, delta: EditorDelta, notice: EditNotice, follow: EditFollow): void {
  const after = delta.after.text;
  const { text: shown, change } = follow.composed!;
  const unmatched = snapshotUnmatchedRows(sourceOf(shown), delta.after.buffer, change);
  if (follow.source === "editor") {
    if (!follow.typed || !adoptAreaEdit(after)) writeArea(delta);
    if (isWrapMode()) renderWrappedEditLine(after);
  }
  if (change && lineCountChange(change) !== 0) {
    const spliced = renderLineCountChange(shown, after);
    releaseInputLineAfter(delta, spliced, change);
    if (!spliced) scheduleRender(40, true, "document-change");
  } else {
    renderChangedLines(after, notice.commentRows, unmatched);
  }
  syncInputLineEditor(after, tab.selectionStart, tab.selectionEnd);
  scheduleCaretLineRender(tab, 0);
}

function followEdit(tab: EditorTab, delta: EditorDelta, notice: EditNotice): void {
  if (delta.cause === "multi-caret") {
    if (notice.active) followMultiCaretEdit(tab, delta);
    return;
  }
  const follow = notice.follow;
  if (!notice.active || !follow) return;
  if (follow.composed) {
    followComposed(tab, delta, notice, follow);
    return;
  }
  switch (follow.source) {
    case "command":
      followCommand(delta, notice);
      return;
    case "in-place":
      followInPlace(delta);
      return;
    case "input-line":
      cancelTypingRenders();
      followInputLine(tab, delta, notice, follow);
      return;
    case "editor":
      cancelTypingRenders();
      followEditorInput(tab, delta, notice, follow);
      return;
    case "paste":
      cancelTypingRenders();
      if (!follow.typed || !adoptAreaEdit(delta.after.text)) writeArea(delta);
      followPaste(delta);
      return;
    case "composing":
      cancelTypingRenders();
      followComposing(delta, notice, follow);
      return;
  }
}

let installed = false;

/** Subscribes the view to the edit and selection dispatches, once (the page's start, a test's page). */
export function installViewUpdate(): void {
  if (installed) return;
  installed = true;
  followEditsInView(followEdit);
  followSelectionDispatch();
}

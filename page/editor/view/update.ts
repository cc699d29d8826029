// The view update: the one code that follows a dispatched edit of the active
// tab (a selection's view follows in selection-follow.ts, multi-caret edits
// in multi-caret-view.ts). The editing layer turns DOM events into edits
// and hands, with each, only what the view cannot read from the delta
// (`EditFollow`); here the render choice decides what is drawn, and the
// text area, the rows, the input line, the gutter and the scroll follow.
import { el } from "../../ui";
import { editorHooks, tellViewUpdate } from "../hooks";
import type { EditorDelta } from "../model/apply-edit";
import { onDocumentEdit, type EditNotice } from "../model/dispatch";
import { chooseRender, type RenderChoice } from "../model/render-choice";
import { getActiveTab } from "../state";
import type { EditorTab } from "../tab-record";
import { setAreaDocumentSelection } from "../editing/area-window";
import { scrollCaretIntoView } from "../editing/caret";
import { focusQuietly } from "../editing/dom";
import { writeEditorValue } from "../editing/mirror";
import { isWrapMode } from "../editing/settings-access";
import { editingState } from "../editing/state";
import { renderDocument } from "./document-render";
import { renderCaretLine } from "./editing-line";
import { hideInputLineEditor, isInputLineShowing, releaseInputLine, syncInputLineEditor } from "./input-line";
import { renderLineNumbers, revealRange, updateLineNumberMarks } from "./line-numbers";
import { cancelScheduledRender, scheduleRender } from "./render-schedule";
import { renderLineCountChange } from "./row-splice";
import { followMultiCaretDispatches } from "./multi-caret-view";
import { followSelectionDispatch } from "./selection-follow";
import { scheduleTransientDecorationRefresh } from "./transient";
import { getRenderedRowCount } from "./view-state";

/** Renders line numbers and the whole document now, cancelling the scheduled render. */
export function renderWholeDocument(rebuildMinimap = true): void {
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

/** Where an offset of the text before the delta lies in the text after. */
function offsetAfter(delta: EditorDelta, offset: number): number {
  const change = delta.change;
  if (!change || offset <= change.beforeStart) return offset;
  if (offset >= change.beforeEnd) return offset + change.nextEnd - change.beforeEnd;
  return change.nextStart;
}

/**
 * The input line leaves its line, whose row in the highlight layer may lag
 * behind its typing: once the rows follow the text after the edit, that row
 * is drawn again there (nothing is when the rows are drawn anew later).
 */
function releaseInputLineAfter(delta: EditorDelta, rowsFollow: boolean): void {
  const start = editingState.inputLineStart;
  if (start === null) return;
  editingState.inputLineRow = null;
  if (!rowsFollow) {
    editingState.inputLineStart = null;
    return;
  }
  editingState.inputLineStart = offsetAfter(delta, start);
  releaseInputLine(delta.after.text);
}

/** The Markdown preview follows a command's edit, keeping the focus it had. */
function followInPreview(tab: EditorTab): void {
  if (!tab.markdownView?.preview) return;
  const focused = document.activeElement;
  const focusInPreview = focused !== null && el("markdown-preview").contains(focused);
  editorHooks.updateMarkdownPreview();
  if (focusInPreview) focusQuietly(el("markdown-document"));
}

/** A command's edit: nothing shows it yet, so the text area, the rows, the caret and the input line follow. */
function followCommand(tab: EditorTab, delta: EditorDelta, notice: EditNotice): void {
  const before = delta.before.text;
  const after = delta.after.text;
  const { start, end } = delta.after.selection.at(-1)!;
  writeEditorValue(after, undefined, end);
  setAreaDocumentSelection(start, end);
  const choice = renderChoiceOf(delta, notice);
  if (notice.wide) renderWholeDocument();
  const drawn = notice.wide || choice.kind === "none" || (choice.kind !== "redraw" && renderLineCountChange(before, after));
  releaseInputLineAfter(delta, drawn);
  scrollCaretIntoView(after, end);
  syncInputLineEditor(after, start, end);
  if (!drawn) scheduleRender(120, true, "document-change");
  followInPreview(tab);
}

/** A command's edit under the input line, which stays: its line is drawn now, the rest by the scheduler. */
function followInPlace(delta: EditorDelta): void {
  const { start, end } = delta.after.selection.at(-1)!;
  writeEditorValue(delta.after.text, undefined, end);
  setAreaDocumentSelection(start, end);
  renderCaretLine(delta.after.text);
  scheduleRender(120, true, "document-change");
}

function followEdit(tab: EditorTab, delta: EditorDelta, notice: EditNotice): void {
  const follow = notice.follow;
  if (!notice.active || !follow) return;
  switch (follow.source) {
    case "command":
      followCommand(tab, delta, notice);
      return;
    case "in-place":
      followInPlace(delta);
      return;
  }
}

let installed = false;

/** Subscribes the view to the edit and selection dispatches, once (the page's start, a test's page). */
export function installViewUpdate(): void {
  if (installed) return;
  installed = true;
  onDocumentEdit(followEdit);
  followMultiCaretDispatches();
  followSelectionDispatch();
}

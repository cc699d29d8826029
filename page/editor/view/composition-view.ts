// The view of a composition over the primary selection, following its steps
// through the selection dispatch: the pending renders give way as it begins;
// while it runs in `#editor` (the document waiting for its end) the text
// composed so far is previewed in place of the selection it began over, on
// the input line laid over its line or, in wrap mode, in the drawn rows. Its
// result is drawn by the view update once it ends.
import { getLineRangeAt } from "../text";
import { existingModelOf, linesOf, type Composition } from "../model/editor-model";
import type { CompositionStep } from "../model/selection-dispatch";
import type { SelectionRange } from "../model/apply-edit";
import type { EditorTab } from "../tab-record";
import { isWrapMode } from "../settings-access";
import { hideInputLineEditor, showInputLineText, syncInputLineEditor } from "./input-line";
import { cancelDeferredLineRender, cancelScheduledRender } from "./render-schedule";
import { renderWrappedEditLine } from "./row-splice";

/** The line a composition in `#editor` runs on without wrapping. */
interface CompositionLine {
  lineStart: number;
  row: number;
  /** The line's text before the replaced selection. */
  before: string;
  /** The line's text after it. */
  after: string;
}

/** The line of the running composition, found as it began. */
let line: CompositionLine | null = null;

/** The composed text takes the selection's place: on the line where it starts, before what follows its end. */
function compositionLineOf({ text, start, end }: Composition): CompositionLine {
  const first = getLineRangeAt(text, start);
  return {
    lineStart: first.start,
    row: linesOf(text).lineAt(first.start),
    before: text.slice(first.start, start),
    after: text.slice(end, getLineRangeAt(text, end).end),
  };
}

/** The document as the composition has it so far: the composed text in place of the selection it began over. */
function composedDocument(composition: Composition): string {
  return composition.text.slice(0, composition.start) + composition.composed + composition.text.slice(composition.end);
}

function previewBegin(composition: Composition): void {
  line = compositionLineOf(composition);
  if (isWrapMode()) hideInputLineEditor();
  else showInputLineText(line.before + line.after, line.lineStart, line.row);
}

/** A composition update: the composed text is drawn at once, the caret after it. */
function previewUpdate(composition: Composition): void {
  const { start, end, composed } = composition;
  if (isWrapMode()) {
    renderWrappedEditLine(composedDocument(composition), start + composed.length);
    return;
  }
  if (composed === "" && start !== end) {
    // The selection went and nothing is composed yet.
    syncInputLineEditor(composedDocument(composition));
    return;
  }
  if (line) showInputLineText(line.before + composed + line.after, line.lineStart, line.row);
}

/** An input of the composition: the input line follows the text area's selection. */
function previewInput(composition: Composition, selection: SelectionRange): void {
  const value = composedDocument(composition);
  if (isWrapMode()) {
    renderWrappedEditLine(value);
    return;
  }
  if (value !== composition.text) syncInputLineEditor(value, selection.start, selection.end);
}

/** The view of the active tab after a composition step; `primary` is the selection the update carried. */
export function followCompositionStep(tab: EditorTab, step: CompositionStep, primary: SelectionRange | undefined): void {
  const composition = existingModelOf(tab)?.composition ?? null;
  const inEditor = composition?.area === "editor" ? composition : null;
  // One at several ranges is previewed at each of them by the multi-caret view.
  const atOneRange = inEditor?.ranges === null ? inEditor : null;
  switch (step.kind) {
    case "begin":
      cancelDeferredLineRender();
      if (inEditor) previewBegin(inEditor);
      cancelScheduledRender();
      return;
    case "update":
      cancelDeferredLineRender();
      if (atOneRange) previewUpdate(atOneRange);
      return;
    case "input":
      if (atOneRange) previewInput(atOneRange, primary ?? { start: tab.selectionStart, end: tab.selectionEnd });
      return;
    case "end":
      line = null;
      return;
  }
}

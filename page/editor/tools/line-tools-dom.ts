// The line tools wired to the page: Ctrl+/ comments, Ctrl+Shift+A alignment
// and the indentation conversion panel. Each change goes through
// `applyTextEdit`, so it is one undo step.
import { settingsState, el } from "../../ui";
import { getEditorSelection, tellEditWithoutChange } from "../editing/selection";
import { applyTextEdit } from "../editing/document";
import { clearMultiCursor } from "./multi-caret-dom";
import { documentText } from "../editing/mirror";
import { computeAlignOperators } from "./align-operators";
import { computeConvertIndentation, parseIndentWidth, type IndentStyle } from "./indent-convert";
import { getIndentConvertText } from "./indent-convert-texts";
import type { LineBlockEdit } from "./line-block";
import { computeToggleLineComments, getLineCommentStyle } from "./line-comments";
import { getActiveTab } from "../state";
import type { EditorTab } from "../tab-record";

function focusEditor(): void {
  el("editor").focus();
}

/** The command's edit; one that finds nothing to change still ran (see `tellEditWithoutChange`). */
function applyBlockEdit(tab: EditorTab, edit: LineBlockEdit | null): void {
  if (edit) applyTextEdit(edit.start, edit.end, edit.text, edit.selectionStart, edit.selectionEnd);
  else tellEditWithoutChange(tab);
}

function currentSelection(): { text: string; start: number; end: number } {
  const { start, end } = getEditorSelection();
  return { text: documentText(), start: Math.min(start, end), end: Math.max(start, end) };
}

export function toggleLineComments(): void {
  const tab = getActiveTab();
  if (!tab) return;
  const { text, start, end } = currentSelection();
  applyBlockEdit(tab, computeToggleLineComments(text, start, end, getLineCommentStyle(tab)));
  focusEditor();
}

export function alignSelectedOperators(): void {
  const tab = getActiveTab();
  if (!tab) return;
  clearMultiCursor(false);
  const { text, start, end } = currentSelection();
  applyBlockEdit(tab, computeAlignOperators(text, start, end));
  focusEditor();
}

function hideIndentConvertPanel(): void {
  el("indent-convert-panel").hidden = true;
  el("indent-convert-button").dataset.active = "false";
}

export function convertSelectionIndentation(style: IndentStyle): void {
  const tab = getActiveTab();
  if (!tab) {
    hideIndentConvertPanel();
    return;
  }
  clearMultiCursor(false);
  const { text, start, end } = currentSelection();
  const width = parseIndentWidth((el("indent-convert-width") as HTMLSelectElement).value);
  applyBlockEdit(tab, computeConvertIndentation(text, start, end, width, style));
  hideIndentConvertPanel();
  focusEditor();
}

export function applyIndentConvertTexts(): void {
  const language = settingsState.uiLanguage;
  el("indent-convert-title").textContent = getIndentConvertText(language, "title");
  el("indent-convert-width-label").textContent = getIndentConvertText(language, "width");
  el("indent-convert-scope").textContent = getIndentConvertText(language, "scope");
  el("indent-convert-to-tabs").textContent = getIndentConvertText(language, "toTabs");
  el("indent-convert-to-spaces").textContent = getIndentConvertText(language, "toSpaces");
  const button = el("indent-convert-button");
  button.setAttribute("aria-label", getIndentConvertText(language, "title"));
  button.removeAttribute("title");
}

// Where the keyboard focus is, as the page-wide handlers need to know it.
import { el } from "../ui";
import { getActiveTab } from "./state";

/** The focus is in the document text area or the input-line editor. */
export function isEditorFocused(): boolean {
  const focused = document.activeElement;
  return focused !== null && (focused === el("editor") || focused === el("input-line-editor"));
}

export function isInputLineFocused(): boolean {
  return document.activeElement === el("input-line-editor");
}

/** The active tab shows its Markdown preview and the focus lies inside it. */
export function isPreviewFocused(): boolean {
  const focused = document.activeElement;
  return getActiveTab()?.markdownView?.preview === true && focused !== null && el("markdown-preview").contains(focused);
}

// The editor's text areas, pane and scroller, held by the page's element
// registry; every layer of the editor finds them here.
import { el, part } from "../ui";

export function editorTextArea(): HTMLTextAreaElement {
  return el<HTMLTextAreaElement>("editor");
}

export function inputLineEditor(): HTMLTextAreaElement {
  return el<HTMLTextAreaElement>("input-line-editor");
}

export function editorPane(): HTMLElement {
  return part("editor-pane");
}

/** `#editor` or `#input-line-editor` carries `data-composing` "true". */
export function isEditorComposing(): boolean {
  return editorTextArea().dataset.composing === "true" || inputLineEditor().dataset.composing === "true";
}

/** Writes the composition state of a text area (and, for `#editor`, of the pane). */
export function setComposing(target: HTMLTextAreaElement, composing: boolean): void {
  const value = String(composing);
  target.dataset.composing = value;
  if (target === editorTextArea()) editorPane().dataset.composing = value;
}

/** Focuses without letting the web view scroll anything. */
export function focusQuietly(element: HTMLElement): void {
  element.focus({ preventScroll: true });
}

/**
 * The element that scrolls the document vertically: its scroll position,
 * scroll height, view height and box on screen are the editor's (`#editor`
 * sits in it, holding the lines around the screen). Every reader and writer
 * of the editor's vertical scroll goes through here (the horizontal scroll
 * is the text area's own, see view/scroll-sync.ts).
 */
export function documentScroller(): HTMLElement {
  return el("editor-scroller");
}

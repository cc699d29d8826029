// The editor's scroll, selection and focus kept across a save, and put back
// afterwards unless the person has moved on since the save began.
import { el, settingsState } from "../ui";
import {
  documentScroller,
  editorState,
  type EditorTab,
  getEditorSelection,
  getHorizontalScroll,
  setDocumentSelection,
  setHorizontalScroll,
  syncEditorScroll,
  syncLineNumberScroll,
  writeTabSelection,
} from "../editor";
import type { MarkdownEditorView } from "../editor";

let userActivity = 0;

/** Counts keys, presses and wheel turns; a kept view is stale once it moved. */
export function watchUserActivity(target: Window = window): void {
  const bump = (): void => {
    userActivity += 1;
  };
  target.addEventListener(
    "keydown",
    (event) => {
      if (!["Control", "Shift", "Alt", "Meta"].includes(event.key)) bump();
    },
    { capture: true },
  );
  for (const type of ["pointerdown", "wheel", "compositionstart"]) {
    target.addEventListener(type, bump, { capture: true, passive: true });
  }
}

export type KeptEditorView = { view: MarkdownEditorView; text: string; activity: number };

function focusTargetOf(focused: Element | null): MarkdownEditorView["focusTarget"] {
  if (focused === el("input-line-editor")) return "input-line";
  if (focused === el("editor")) return "editor";
  return "other";
}

export function captureEditorView(): MarkdownEditorView {
  const editor = el<HTMLTextAreaElement>("editor");
  const focusTarget = focusTargetOf(document.activeElement);
  const directionSource = focusTarget === "input-line" ? el<HTMLTextAreaElement>("input-line-editor") : editor;
  const selection = getEditorSelection();
  return {
    scrollTop: documentScroller().scrollTop,
    scrollLeft: getHorizontalScroll(),
    selectionStart: selection.start,
    selectionEnd: selection.end,
    selectionDirection: directionSource.selectionDirection ?? "none",
    focusTarget,
  };
}

/** The view with what is needed to tell later whether it is still current. */
export function keepEditorView(tab: EditorTab): KeptEditorView {
  return { view: captureEditorView(), text: tab.text, activity: userActivity };
}

function applyEditorView(tab: EditorTab, view: MarkdownEditorView): void {
  if (editorState.activeTabId !== tab.id || tab.markdownView?.preview === true) return;
  tab.scrollTop = view.scrollTop;
  tab.scrollLeft = view.scrollLeft;
  setDocumentSelection(view.selectionStart, view.selectionEnd, view.selectionDirection);
  documentScroller().scrollTop = view.scrollTop;
  setHorizontalScroll(view.scrollLeft);
  if (view.focusTarget !== "other") el<HTMLTextAreaElement>("editor").focus({ preventScroll: true });
  // Once scrolled back, the view lays the input line over the selection, and it takes the focus from #editor.
  if (view.focusTarget === "input-line" && settingsState.behaviorSettings.lineWrap !== "wrap") {
    writeTabSelection(tab, view.selectionStart, view.selectionEnd, "show");
  }
  syncLineNumberScroll();
  syncEditorScroll();
}

/**
 * Puts the view back now, after 0 ms, on the two frames after that and after
 * 180 ms, each time only while nobody has typed, pressed or scrolled and the
 * text is the one the view belongs to.
 */
export function restoreEditorView(tab: EditorTab, kept: KeptEditorView): void {
  const apply = (): boolean => {
    if (userActivity !== kept.activity || tab.text !== kept.text) return false;
    applyEditorView(tab, kept.view);
    return true;
  };
  if (!apply()) return;
  setTimeout(() => {
    if (!apply()) return;
    requestAnimationFrame(() => {
      if (!apply()) return;
      requestAnimationFrame(() => void apply());
    });
  }, 0);
  setTimeout(() => void apply(), 180);
}

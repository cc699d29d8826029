// The editing core's listeners on the two text areas: input, keys, the
// clipboard and what schedules the selection synchronisation. Registered
// once by the frame and never removed; what the input line shows as it is
// focused, scrolled or wheeled over is the view's (view/input-line-listeners.ts).
import { clearMultiCursor } from "../tools/multi-caret-dom";
import {
  handleEditorCompositionEnd,
  handleEditorCompositionStart,
  handleEditorCompositionUpdate,
  handleInputLineCompositionEnd,
  handleInputLineCompositionStart,
} from "./composition";
import { editorTextArea, inputLineEditor } from "../dom";
import {
  handleEditorBeforeInput,
  handleEditorInput,
  handleEditorPaste,
  handleInputLineBeforeInput,
  handleInputLineInput,
  handleInputLinePaste,
} from "./input-pipeline";
import { handleEditorKeydown, handleInputLineKeydown } from "./keys";
import { flushEditorMirror } from "./mirror";
import { catchUpArea } from "./area-window";
import { isNavigationKey, scheduleSelectionSync } from "./selection-sync";
import { copyPastHeldArea, editPastHeldArea, handleHeldAreaKeydown, pastePastHeldArea } from "./area-edits";
import { pageWrappedArea } from "./wrap-paging";

function wireInputLine(input: HTMLTextAreaElement): void {
  input.addEventListener("beforeinput", handleInputLineBeforeInput);
  input.addEventListener("input", (event) => handleInputLineInput(event as InputEvent));
  input.addEventListener("paste", handleInputLinePaste);
  input.addEventListener("compositionstart", handleInputLineCompositionStart);
  input.addEventListener("compositionend", handleInputLineCompositionEnd);
  input.addEventListener("keydown", handleInputLineKeydown);
  input.addEventListener("blur", () => flushEditorMirror());
  input.addEventListener("select", () => scheduleSelectionSync());
  input.addEventListener("click", () => scheduleSelectionSync());
  input.addEventListener("keyup", (event) => {
    if (isNavigationKey(event)) scheduleSelectionSync();
  });
}

function wireEditor(editor: HTMLTextAreaElement): void {
  editor.addEventListener("beforeinput", (event) => {
    if (!editPastHeldArea(event)) handleEditorBeforeInput(event);
  });
  editor.addEventListener("input", (event) => handleEditorInput(event as InputEvent));
  editor.addEventListener("paste", (event) => {
    if (!pastePastHeldArea(event)) handleEditorPaste(event);
  });
  editor.addEventListener("copy", (event) => copyPastHeldArea(event, false));
  editor.addEventListener("cut", (event) => copyPastHeldArea(event, true));
  editor.addEventListener("compositionstart", handleEditorCompositionStart);
  editor.addEventListener("compositionupdate", handleEditorCompositionUpdate);
  editor.addEventListener("compositionend", handleEditorCompositionEnd);
  editor.addEventListener("keydown", (event) => {
    if (!pageWrappedArea(event) && !handleHeldAreaKeydown(event)) handleEditorKeydown(event);
  });
  for (const type of ["click", "mouseup", "pointerup", "focus"]) {
    editor.addEventListener(type, scheduleSelectionSync);
  }
  editor.addEventListener("keyup", (event) => {
    if (isNavigationKey(event)) scheduleSelectionSync();
  });
  editor.addEventListener("pointerdown", () => clearMultiCursor());
}

/** A key that an edit at several carets takes whole (a character, a deletion, a line break, a tab): #editor has no part in it. */
function typedAtCarets(event: KeyboardEvent): boolean {
  if (event.ctrlKey || event.metaKey || event.altKey || event.isComposing) return false;
  return [...event.key].length === 1 || (!event.shiftKey && ["Backspace", "Delete", "Enter", "Tab"].includes(event.key));
}

export function registerEditingCoreListeners(): void {
  // Before the page's shortcuts (document, capture): they may use #editor's text and selection.
  // Any other key but one typed at the carets may act in #editor natively: it catches up first.
  window.addEventListener(
    "keydown",
    (event) => {
      if (event.ctrlKey || event.metaKey) flushEditorMirror();
      else if (!typedAtCarets(event)) catchUpArea();
    },
    { capture: true },
  );
  wireInputLine(inputLineEditor());
  wireEditor(editorTextArea());
}

// The editing core's listeners on the two text areas.
// Registered once by the frame and never removed.
import { el } from "../../ui";
import { clearMultiCursor } from "../tools/multi-caret-dom";
import { setHorizontalScroll, syncEditorScroll, syncLineNumberScroll } from "../view/scroll-sync";
import { getHorizontalScroll } from "../layout/horizontal-scroll";
import { scrollCaretIntoView } from "./caret";
import {
  handleEditorCompositionEnd,
  handleEditorCompositionStart,
  handleEditorCompositionUpdate,
  handleInputLineCompositionEnd,
  handleInputLineCompositionStart,
} from "./composition";
import { documentScroller, editorTextArea, inputLineEditor } from "./dom";
import {
  handleEditorBeforeInput,
  handleEditorInput,
  handleEditorPaste,
  handleInputLineBeforeInput,
  handleInputLineInput,
  handleInputLinePaste,
} from "./input-pipeline";
import { placeInputLineHorizontally, refreshInputLineSelection, renderInputLineSelection, scheduleInputLineSelectionRefresh, syncInputLineEditor, syncHorizontalOverlays } from "../view/input-line";
import { handleEditorKeydown, handleInputLineKeydown } from "./keys";
import { flushEditorMirror } from "./mirror";
import { isNavigationKey, scheduleSelectionSync } from "./selection-sync";
import { getActiveTab } from "../state";
import { copyPastHeldArea, editPastHeldArea, handleHeldAreaKeydown, pastePastHeldArea } from "./area-edits";
import { pageWrappedArea } from "./wrap-paging";

function wireInputLine(input: HTMLTextAreaElement): void {
  input.addEventListener("beforeinput", handleInputLineBeforeInput);
  input.addEventListener("input", (event) => handleInputLineInput(event as InputEvent));
  input.addEventListener("paste", handleInputLinePaste);
  input.addEventListener("compositionstart", handleInputLineCompositionStart);
  input.addEventListener("compositionend", handleInputLineCompositionEnd);
  input.addEventListener("keydown", handleInputLineKeydown);
  input.addEventListener("focus", () => renderInputLineSelection());
  input.addEventListener("blur", () => {
    el("input-line-selection-surface").hidden = true;
    flushEditorMirror();
  });
  input.addEventListener("scroll", () => {
    placeInputLineHorizontally();
    refreshInputLineSelection();
    scheduleInputLineSelectionRefresh();
  });
  input.addEventListener(
    "wheel",
    (event) => {
      // The wheel over the input line scrolls the editor.
      documentScroller().scrollTop += event.deltaY;
      setHorizontalScroll(getHorizontalScroll() + event.deltaX);
      syncLineNumberScroll();
      syncEditorScroll();
      const tab = getActiveTab();
      if (tab) syncInputLineEditor(tab.text);
      event.preventDefault();
    },
    { passive: false },
  );
  const refreshAndSync = (): void => {
    refreshInputLineSelection();
    scheduleInputLineSelectionRefresh();
    scheduleSelectionSync();
  };
  input.addEventListener("select", refreshAndSync);
  input.addEventListener("click", refreshAndSync);
  input.addEventListener("keyup", (event) => {
    if (!isNavigationKey(event)) return;
    const tab = getActiveTab();
    if (tab) {
      scrollCaretIntoView(tab.text, tab.selectionEnd);
      syncHorizontalOverlays();
    }
    scheduleSelectionSync();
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

export function registerEditingCoreListeners(): void {
  // Before the page's shortcuts (document, capture): they may use #editor's text and selection.
  window.addEventListener(
    "keydown",
    (event) => {
      if (event.ctrlKey || event.metaKey) flushEditorMirror();
    },
    { capture: true },
  );
  wireInputLine(inputLineEditor());
  wireEditor(editorTextArea());
}

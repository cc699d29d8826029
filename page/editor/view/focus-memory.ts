// The editor's selection, direction and scroll kept across window resizes
// and moves, and put back with the focus: the shell's window changes may
// take the focus away or let the web view move the selection meanwhile.
// What the event layers report of the focus coming back (a composition
// ended) reaches this module through tools/focus-memory.
import { documentScroller, editorTextArea, focusQuietly, inputLineEditor, isEditorComposing } from "../dom";
import { hideInputLineEditor, syncInputLineEditor } from "./input-line";
import { flushEditorMirror } from "../editing/mirror";
import {
  getEditorSelection,
  getEditorSelectionDirection,
  setAreaSelection,
  writeTabSelection,
  type SelectionDirection,
} from "../editing/selection";
import { editingState } from "../editing/state";
import { isEditorFocused, isInputLineFocused } from "../focus";
import { applyHighlightLayerWidth } from "./layer-width";
import { cancelDeferredLineRender, cancelScheduledRender } from "./render-schedule";
import { setHorizontalScroll, syncEditorScroll, syncLineNumberScroll } from "./scroll-sync";
import { getHorizontalScroll } from "../layout/horizontal-scroll";
import { getActiveTab } from "../state";
import { onEditorFocusReturn } from "../tools/focus-memory";

interface SavedEditorFocus {
  tabId: string;
  selectionStart: number;
  selectionEnd: number;
  selectionDirection: SelectionDirection;
  scrollTop: number;
  scrollLeft: number;
}

type FocusValues = Omit<SavedEditorFocus, "tabId">;

let savedEditorFocus: SavedEditorFocus | null = null;
let focusRestoreTimer: ReturnType<typeof setTimeout> | null = null;
/** The last element that received the focus in the document was an editor text area. */
let editorHadFocus = false;

/** The values of the focused editor text area. */
function currentValues(): FocusValues {
  const selection = getEditorSelection();
  return {
    selectionStart: selection.start,
    selectionEnd: selection.end,
    selectionDirection: getEditorSelectionDirection(),
    scrollTop: documentScroller().scrollTop,
    scrollLeft: getHorizontalScroll(),
  };
}

function cancelFocusRestore(): void {
  if (focusRestoreTimer !== null) clearTimeout(focusRestoreTimer);
  focusRestoreTimer = null;
}

function scheduleFocusRestore(delay: number): void {
  cancelFocusRestore();
  if (isEditorComposing()) return;
  focusRestoreTimer = setTimeout(runFocusRestore, delay);
}

/** Remembers the editor's state when it has or last had the focus; restored after `delay` ms. */
export function rememberEditorFocus(delay = 180): void {
  const focused = isEditorFocused();
  if (!focused && !editorHadFocus) return;
  const tab = getActiveTab();
  if (!tab) return;
  let values: FocusValues;
  if (focused) {
    values = currentValues();
  } else if (savedEditorFocus && savedEditorFocus.tabId === tab.id) {
    // The focus already went away with an earlier change of the burst.
    const { tabId: _tabId, ...kept } = savedEditorFocus;
    values = kept;
  } else {
    const editor = editorTextArea();
    values = {
      selectionStart: tab.selectionStart,
      selectionEnd: tab.selectionEnd,
      selectionDirection: (editor.selectionDirection as SelectionDirection | null) ?? "none",
      scrollTop: documentScroller().scrollTop,
      scrollLeft: getHorizontalScroll(),
    };
  }
  savedEditorFocus = { tabId: tab.id, ...values };
  scheduleFocusRestore(delay);
}

/** Puts the remembered editor focus back soon (the window has the focus again, a composition ended). */
function restoreEditorFocus(): void {
  if (savedEditorFocus && !isEditorComposing()) scheduleFocusRestore(0);
}

/** Forgets the remembered editor focus and cancels its pending restore. */
export function forgetSavedEditorFocus(): void {
  cancelFocusRestore();
  savedEditorFocus = null;
}

function applyScroll(values: FocusValues, applyLayerWidth = false): void {
  documentScroller().scrollTop = values.scrollTop;
  setHorizontalScroll(values.scrollLeft);
  if (applyLayerWidth) applyHighlightLayerWidth();
  syncLineNumberScroll();
  syncEditorScroll();
}

function runFocusRestore(): void {
  focusRestoreTimer = null;
  const saved = savedEditorFocus;
  if (!saved || isEditorComposing()) return;
  const tab = getActiveTab();
  if (!tab || tab.id !== saved.tabId) {
    forgetSavedEditorFocus();
    return;
  }
  // The window is in the background: wait for its focus event.
  if (!document.hasFocus()) return;
  const focused = isEditorFocused();
  if (!focused && !editorHadFocus) {
    forgetSavedEditorFocus();
    return;
  }
  const values = focused ? currentValues() : saved;
  const { selectionStart: start, selectionEnd: end, selectionDirection: direction } = values;
  const editor = editorTextArea();
  flushEditorMirror();
  writeTabSelection(tab, start, end);
  setAreaSelection(editor, start, end, direction);
  cancelDeferredLineRender();
  cancelScheduledRender();
  if (focused && document.activeElement instanceof HTMLElement) document.activeElement.blur();
  hideInputLineEditor();
  requestAnimationFrame(() => {
    if (savedEditorFocus !== saved || getActiveTab() !== tab) return;
    if (!document.hasFocus()) return;
    setAreaSelection(editor, start, end, direction);
    applyScroll(values, true);
    focusQuietly(editor);
    syncInputLineEditor(tab.text, start, end);
    const lineStart = editingState.inputLineStart;
    if (lineStart !== null && isInputLineFocused()) {
      setAreaSelection(inputLineEditor(), start - lineStart, end - lineStart, direction);
    }
    applyScroll(values);
    forgetSavedEditorFocus();
  });
}

/** The document's focusin and the window's focus. Registered once. */
export function registerFocusMemoryListeners(): void {
  onEditorFocusReturn(restoreEditorFocus);
  document.addEventListener("focusin", (event) => {
    editorHadFocus = event.target === editorTextArea() || event.target === inputLineEditor();
  });
  window.addEventListener("focus", () => {
    if (savedEditorFocus) setTimeout(restoreEditorFocus, 0);
  });
}

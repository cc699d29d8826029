// What the input line shows as it is focused, scrolled and wheeled over:
// its selection surface follows its focus, scroll, select and click; the
// wheel over it scrolls the editor beneath; a navigation key's release keeps
// the caret in view. Registered once with the viewport's listeners (the
// editing core's own listeners on it turn its input into edits).
import { el } from "../../ui";
import { getActiveTab } from "../state";
import { getHorizontalScroll } from "../layout/horizontal-scroll";
import { documentScroller, inputLineEditor } from "../dom";
import { isNavigationKey } from "../editing/selection-sync";
import { scrollCaretIntoView } from "./caret-scroll";
import {
  placeInputLineHorizontally,
  refreshInputLineSelection,
  renderInputLineSelection,
  scheduleInputLineSelectionRefresh,
  syncHorizontalOverlays,
  syncInputLineEditor,
} from "./input-line";
import { setHorizontalScroll, syncEditorScroll, syncLineNumberScroll } from "./scroll-sync";

function refreshSelectionSurface(): void {
  refreshInputLineSelection();
  scheduleInputLineSelectionRefresh();
}

/** The wheel over the input line scrolls the editor. */
function onInputLineWheel(event: WheelEvent): void {
  documentScroller().scrollTop += event.deltaY;
  setHorizontalScroll(getHorizontalScroll() + event.deltaX);
  syncLineNumberScroll();
  syncEditorScroll();
  const tab = getActiveTab();
  if (tab) syncInputLineEditor(tab.text);
  event.preventDefault();
}

export function registerInputLineListeners(): void {
  const input = inputLineEditor();
  input.addEventListener("focus", () => renderInputLineSelection());
  input.addEventListener("blur", () => {
    el("input-line-selection-surface").hidden = true;
  });
  input.addEventListener("scroll", () => {
    placeInputLineHorizontally();
    refreshSelectionSurface();
  });
  input.addEventListener("wheel", onInputLineWheel, { passive: false });
  input.addEventListener("select", refreshSelectionSurface);
  input.addEventListener("click", refreshSelectionSurface);
  input.addEventListener("keyup", (event) => {
    if (!isNavigationKey(event)) return;
    const tab = getActiveTab();
    if (!tab) return;
    scrollCaretIntoView(tab.text, tab.selectionEnd);
    syncHorizontalOverlays();
  });
}

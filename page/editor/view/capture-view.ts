// The editor's scroll and selection, copied into the active tab's record
// before the tab is left, saved or handed over.
import { getEditorSelection } from "../editing/selection";
import { dispatchSelection } from "../model/selection-dispatch";
import { editorState } from "../state";
import { getHorizontalScroll } from "../layout/horizontal-scroll";
import { documentScroller } from "../dom";
import { viewState } from "./view-state";
import { keepWrapTop } from "./wrap-tops";

/** Copies the editor's scroll and selection into the active tab's record (never the guide's). */
export function captureTabViewState(): void {
  const tab = editorState.openTabs.find((candidate) => candidate.id === editorState.activeTabId);
  if (!tab || tab.markdownGuide) return;
  // While a tab is being shown its record holds the scroll position it is
  // shown at, which the editor takes only once the tab's rows are drawn.
  if (!editorState.tabSwitchInProgress) {
    tab.scrollTop = documentScroller().scrollTop;
    keepWrapTop(tab);
  }
  tab.scrollLeft = getHorizontalScroll();
  dispatchSelection(tab, { primary: getEditorSelection() });
}

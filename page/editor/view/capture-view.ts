// The editor's scroll and selection, copied into the active tab's record
// before the tab is left, saved or handed over.
import { getEditorSelection } from "../editing/selection";
import { editorState } from "../state";
import { getHorizontalScroll } from "./scroll-sync";
import { documentScroller } from "../editing/dom";

/** Copies the editor's scroll and selection into the active tab's record (never the guide's). */
export function captureTabViewState(): void {
  const tab = editorState.openTabs.find((candidate) => candidate.id === editorState.activeTabId);
  if (!tab || tab.markdownGuide) return;
  tab.scrollTop = documentScroller().scrollTop;
  tab.scrollLeft = getHorizontalScroll();
  const selection = getEditorSelection();
  tab.selectionStart = selection.start;
  tab.selectionEnd = selection.end;
}

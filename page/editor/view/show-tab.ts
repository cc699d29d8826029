// Loading a tab into the editor, leaving the active tab, forgetting the
// tabs that left the window, and the empty editor when none is left.
import { el, part, setAttr } from "../../ui";
import { clearHighlightCaches } from "../highlight";
import { hideInputLineEditor } from "./input-line";
import { cancelScheduledSelectionSync, syncSelectionFromEditor } from "../editing/selection-sync";
import { resetEditingSnapshots } from "../editing/state";
import { forgetUndoHistory } from "../editing/undo";
import { clearMultiCursor } from "../tools/multi-caret-dom";
import { editorHooks, tellViewUpdate } from "../hooks";
import { cancelRenderLoading, hideRenderLoading, showRenderLoading } from "../render-loader";
import { scanCache } from "../scan-cache";
import { tabSource } from "../model/editor-model";
import { editorState, getActiveTab } from "../state";
import type { EditorTab } from "../tab-record";
import { captureTabViewState } from "./capture-view";
import { finishFindingRows, noteShownFindings } from "./findings-view";
import { renderDocument } from "./document-render";
import { cancelDeferredRowRender, isDeferredRowRenderActive } from "./deferred-render";
import { cancelDeferredHighlight, resumeDeferredHighlight } from "./deferred-highlight";
import { getScanLanguage } from "../languages";
import { hideEditingLine } from "./editing-line";
import { renderCurrentLineHighlight, renderLineNumbers } from "./line-numbers";
import { applyMinimapVisibility, finishMinimapRowTexts, layoutMinimap } from "./minimap";
import { cancelDeferredLineRender, cancelScheduledRender, pendingRenderReason } from "./render-schedule";
import { setHorizontalScroll, syncEditorScroll } from "./scroll-sync";
import {
  detachTabView,
  dropDetachedTabView,
  dropPersistentTabView,
  getPersistentTabView,
  keepPersistentTabView,
  restoreDetachedTabView,
  stampTabView,
  takePersistentTabView,
} from "./tab-views";
import { lineNumbersList, viewState } from "./view-state";
import { isWrapMode } from "../settings-access";
import { clearEditorText, followScreenWithArea, writeEditorValue } from "../editing/mirror";
import { afterPaint } from "./after-paint";
import { wrapTopOf } from "./wrap-tops";
import { setDocumentSelection } from "../editing/selection";
import { documentScroller } from "../dom";

/** The lines around the screen that a show left out of `#editor`, written once its frame is painted. */
const areaMargin = afterPaint(followScreenWithArea);

/** Each show counts up; only the newest show's frames end the switch. */
let showGeneration = 0;
/** The tab the editor shows: the one shown last, until it is closed. */
let shownTabId: string | null = null;

function afterTwoFrames(run: () => void): void {
  requestAnimationFrame(() => requestAnimationFrame(run));
}

/**
 * Notes whether a key or a press reached the page from now until `stop`: a
 * caret the user moved while a show's frames were pending is theirs.
 */
function watchUserActs(): { acted: () => boolean; stop: () => void } {
  let acted = false;
  const note = (): void => {
    acted = true;
  };
  window.addEventListener("keydown", note, true);
  window.addEventListener("pointerdown", note, true);
  return {
    acted: () => acted,
    stop: () => {
      window.removeEventListener("keydown", note, true);
      window.removeEventListener("pointerdown", note, true);
    },
  };
}

export function showTabInEditor(tab: EditorTab): void {
  // The editor is laid out before the tab is drawn into it: drawing into the
  // hidden empty-state editor and showing it afterwards costs many times more.
  setAttr(part("editor-area"), "data-empty", "false");
  const editor = el<HTMLTextAreaElement>("editor");
  if (editor.disabled) editor.disabled = false;
  const preview = editorHooks.markdownViewOf(tab)?.preview;
  const { scrollLeft, selectionStart, selectionEnd } = tab;
  // A wrapped tab comes back to the line that was at its top, wherever the heights held now put it.
  const scrollTop = wrapTopOf(tab) ?? tab.scrollTop;
  cancelDeferredRowRender();
  // The slices of the tab left stop here; a kept view of this tab resumes its own.
  cancelDeferredHighlight();
  clearMultiCursor(false);
  cancelScheduledRender();
  cancelDeferredLineRender();
  cancelScheduledSelectionSync();
  editorState.tabSwitchInProgress = true;
  shownTabId = tab.id;
  const generation = ++showGeneration;
  hideInputLineEditor();
  hideEditingLine();

  const outcome = takePersistentTabView(tab);
  // Written for the scroll position the tab returns to, which `restore` sets;
  // of a long text only the screen's lines, the rest after the first paint.
  writeEditorValue(tab.text, scrollTop, selectionEnd, true);
  // Writing the value put the caret at its end: a key typed before the
  // frames must land at the tab's caret.
  setDocumentSelection(selectionStart, selectionEnd);
  tellViewUpdate("shown", tab);
  let loaderToken: number | null = null;
  if (outcome === "hit") cancelRenderLoading();
  else loaderToken = showRenderLoading();
  applyMinimapVisibility(outcome !== "hit");
  const restored = outcome !== "hit" && restoreDetachedTabView(tab);
  part("editor-area").dataset.tabRenderCache = outcome === "hit" ? "persistent-hit" : restored ? "hit" : "miss";
  if (outcome !== "hit" && !restored) {
    renderLineNumbers(tab.text);
    renderDocument(tab.text, true, { screenFirst: true });
  }
  noteShownFindings(tab);
  const view = outcome === "shared" ? undefined : getPersistentTabView(tab.id);
  if (outcome === "hit" && view?.highlightPending) resumeDeferredHighlight(tab);
  if (view) stampTabView(tab, view);

  const shownText = tab.text;
  const userActs = watchUserActs();
  const restore = () => {
    userActs.stop();
    const current = generation === showGeneration;
    // A later show, or a toggled Markdown preview, owns the view now.
    if (current && editorState.activeTabId === tab.id && tab.markdownView?.preview === preview) {
      editor.focus({ preventScroll: true });
      // A key typed or a caret moved since the show (a caret key, a click)
      // put the caret where the user sees it.
      if (tab.text === shownText && !userActs.acted()) setDocumentSelection(selectionStart, selectionEnd);
      // The rows drawn since were measured: the kept line is found with their heights.
      const top = wrapTopOf(tab) ?? scrollTop;
      documentScroller().scrollTop = top;
      setHorizontalScroll(scrollLeft);
      lineNumbersList().scrollTop = top;
      syncEditorScroll(false);
      layoutMinimap();
      renderCurrentLineHighlight(tab.text);
    }
    if (current) {
      editorState.tabSwitchInProgress = false;
      syncSelectionFromEditor();
      areaMargin.request();
    }
    if (loaderToken !== null) hideRenderLoading(loaderToken);
  };
  // A kept view is complete: its scroll, selection and focus come back at
  // once (in wrap mode the top line is found once its rows are measured).
  if (outcome === "hit" && !isWrapMode()) restore();
  else afterTwoFrames(restore);
}

export function parkActiveTabView(): void {
  // Rows still waiting for the tab's findings, or the minimap's for their texts, are drawn before its view is kept.
  finishFindingRows();
  finishMinimapRowTexts();
  captureTabViewState();
  const tab = getActiveTab();
  if (!tab || tab.markdownGuide) return;
  // Its scan waits for its return (one under way goes on from where it stopped).
  if (!tab.lightweightMode) scanCache.keepScan(tabSource(tab), getScanLanguage(tab));
  const rowsBehind = pendingRenderReason() !== null && pendingRenderReason() !== "theme-change";
  if (isDeferredRowRenderActive(tab.id) || rowsBehind) {
    // Half-drawn pasted rows, or rows an edit has not drawn again yet, are
    // never kept; rows still waiting for their highlighting are.
    dropPersistentTabView(tab.id);
    dropDetachedTabView(tab.id);
    return;
  }
  if (keepPersistentTabView(tab)) return;
  // The refused view is still mounted: its rows may be detached before it goes.
  detachTabView(tab);
  dropPersistentTabView(tab.id);
}

export function discardTabEditorState(closedTabs: readonly EditorTab[]): void {
  if (closedTabs.length === 0) return;
  const closedIds = new Set(closedTabs.map((tab) => tab.id));
  // The closed tabs have left the list already: the one shown is known by the view, not by the active tab.
  const shownClosed = shownTabId !== null && closedIds.has(shownTabId);
  forgetUndoHistory(closedIds);
  for (const tab of closedTabs) {
    dropDetachedTabView(tab.id);
    dropPersistentTabView(tab.id);
    scanCache.forgetKeptScan(tabSource(tab), getScanLanguage(tab));
  }
  if (!shownClosed) return;
  shownTabId = null;
  cancelDeferredLineRender();
  resetEditingSnapshots();
  scanCache.clear();
  clearHighlightCaches();
  clearMultiCursor(false);
  viewState.transientDecorationRows = new Set();
  viewState.renderedSelectedMatchQuery = "";
  viewState.minimapSearchRows = [];
  if (editorState.activeTabId !== null) return;
  // No tab is left to show: the editor empties, and what follows a tab shown lets go of the closed one.
  showNoTabInEditor();
  tellViewUpdate("shown", null);
}

/** The editor without a tab: an empty, disabled text area, no rows, and its area in the empty state. */
export function showNoTabInEditor(): void {
  setAttr(part("editor-area"), "data-empty", "true");
  const editor = el<HTMLTextAreaElement>("editor");
  if (!editor.disabled) editor.disabled = true;
  clearEditorText();
  renderLineNumbers("");
  renderCurrentLineHighlight("");
  renderDocument("");
}

// Editor functions that the frame calls but that are not built yet. Each one
// does nothing (or answers "nothing done") until its real module replaces it
// here, so callers keep one import site.
import type { RenderReason } from "./render-diff";
import type { EditorTab } from "./tab-record";
import type { TextChange } from "./text";

export type TabViewTargets = {
  highlightLayer: HTMLElement;
  lineNumbers: HTMLElement;
  minimapContent: HTMLElement;
};

export type SelectionRange = { start: number; end: number };

/** Registers the highlighting grammars. Built with the viewport/editing work. */
export function buildHighlightRegistry(): void {}

export { initSharedTabView } from "./view/setup";

export { publishPersistentViewStats } from "./view/tab-views";

export { showTabInEditor } from "./view/show-tab";

export { parkActiveTabView } from "./view/show-tab";

export { applyLineWrapMode } from "./view/wrap";

export { applyMinimapVisibility } from "./view/minimap";

export { registerEditingCoreListeners } from "./editing/listeners";

export { syncInputLineSelection } from "./editing/selection";

export { hideInputLineEditor } from "./editing/input-line";

export { scheduleSelectionSync } from "./editing/selection-sync";

export { alignSelectedOperators } from "./tools/line-tools-dom";

export { undoLastEdit } from "./editing/undo";

export { redoLastEdit } from "./editing/undo";

export { goToLineEnd } from "./editing/caret";

export { goToFileEnd } from "./editing/caret";

export { toggleLineComments } from "./tools/line-tools-dom";

export { addNextMatchSelection, selectWordAtCaret } from "./tools/next-match-dom";

export { applyIndentConvertTexts } from "./tools/line-tools-dom";

// Editing core surface used by other subsystems.
export { setDocumentText } from "./editing/document";
export { replaceTabText } from "./editing/document";
export { applyTextEdit } from "./editing/document";
export { insertTextAtSelection } from "./editing/document";
export { applyTextEditInPlace } from "./editing/document";
export { renderWholeDocument } from "./editing/document";
export { captureEditSnapshot } from "./editing/undo";
export { releaseInputLine } from "./editing/input-line";
export { showInputLineText } from "./editing/input-line";
export { renderInputLineSelection } from "./editing/input-line";
export { scrollCaretIntoView } from "./editing/caret";
export { moveCaretTo } from "./editing/caret";
export { selectLine } from "./editing/caret";
export { isEditorComposing } from "./editing/dom";
export { documentText } from "./editing/mirror";
export { flushEditorMirror } from "./editing/mirror";
export { getSelectedLineBlock } from "./editing/text-rules";
export { previousCodePointOffset } from "./editing/text-rules";
export { nextCodePointOffset } from "./editing/text-rules";
export { isMultiLineSelection } from "./editing/indentation";
export { indentSelectedLines } from "./editing/indentation";
export { getIndentUnit } from "./editing/settings-access";
export { isNavigationKey } from "./editing/selection-sync";
export { clearSearchHighlightFlag } from "./editing/selection-sync";
export { bracketPairs } from "./editing/pairing";
export { moveInputLineCaret } from "./editing/keys";

// ---- Needed by the editing core (page/editor/editing/), built by others ----

// Rendering and viewport, built in page/editor/view/.

export { scheduleRender } from "./view/render-schedule";
export { cancelScheduledRender } from "./view/render-schedule";
export { scheduleCaretLineRender } from "./view/render-schedule";
export { cancelDeferredLineRender } from "./view/render-schedule";
export { renderCaretLine } from "./view/editing-line";
export { renderEditingLine } from "./view/editing-line";
export { hideEditingLine } from "./view/editing-line";
export { renderLine } from "./view/row-render";
export { renderLinesAtOffsets } from "./view/row-render";
export { snapshotUnmatchedRows } from "./view/row-render";
export { renderChangedLines } from "./view/row-render";
export { renderLineCountChange } from "./view/row-splice";
export { renderPasteRows } from "./view/row-splice";
export { cancelDeferredRowRender } from "./view/deferred-render";
export { isDeferredRenderActive } from "./view/deferred-render";
export { renderWrappedEditLine } from "./view/row-splice";
export { getRenderedRowCount } from "./view/view-state";
export { getRowGeometry } from "./view/line-numbers";
export { getHorizontalScroll } from "./view/scroll-sync";
export { setHorizontalScroll } from "./view/scroll-sync";
export { sizeHorizontalScrollbar } from "./view/scroll-sync";
export { syncLineNumberScroll } from "./view/scroll-sync";
export { syncEditorScroll } from "./view/scroll-sync";
export { syncHorizontalOverlays } from "./view/scroll-sync";
export { updateLineNumberMarks } from "./view/line-numbers";
export { renderLineNumbers } from "./view/line-numbers";
export { renderDocument } from "./view/document-render";
export { revealRange } from "./view/scroll-sync";
export { scheduleTransientDecorationRefresh } from "./view/transient";
export { isTabSwitchInProgress } from "./view/view-state";
// More of the viewport for other subsystems (find, multi-caret, theme, editing core).
export { refreshTransientDecorations, getMarkedSelectionText, findTransientDecorationRows } from "./view/transient";
export { renderLines } from "./view/row-render";
export { forgetWrappedEditText } from "./view/row-splice";
export {
  applyMinimapTextContrast,
  buildMinimapRows,
  isMinimapShown,
  layoutMinimap,
  markMinimapSearchRows,
  refreshMinimap,
  setMinimapWanted,
} from "./view/minimap";
export { measureCharWidth, findTextPosition } from "./view/measure";
export { measureRowBox, renderCurrentLineHighlight, syncLineNumberHeights } from "./view/line-numbers";
export { applyHighlightLayerWidth } from "./view/layer-width";
export { clampEditorScrollLeft, forgetHorizontalMeasure } from "./view/scroll-sync";

// Multi-caret editing, mouse selection and focus memory.

export {
  multiCursorRanges,
  clearMultiCursor,
  getSortedMultiCursorRanges,
  applyMultiCaretEdit,
  applyMultiCaretEditFromInputLine,
  distributePasteText,
  moveMultiCaretsHorizontally,
  moveMultiCaretsVertically,
  showMultiCompositionPreview,
  isInputLineInputSuppressed,
  setMultiCarets,
} from "./tools/multi-caret-dom";
export { isMouseSelectionActive } from "./tools/mouse-selection-dom";
export { rememberEditorFocus, restoreEditorFocus, forgetSavedEditorFocus } from "./tools/focus-memory";

// Other subsystems' surfaces that are not built yet.

export { updateDirtyDot } from "../documents";
export { updateStatusBar } from "../explorer";
/** Forgets the find matches (explorer). */
export function clearSearchMatches(_refresh = true): void {}
/** Hides the suggestion list (explorer). */
export function hideSuggestions(): void {}
/** Computes and shows suggestions after 0 ms (explorer). */
export function scheduleSuggestions(): void {}
/** Whether an input event should open suggestions (explorer). */
export function isSuggestTrigger(_event: InputEvent): boolean {
  return false;
}
/** Keys taken by an open suggestion list; true when it took this one (explorer). */
export function handleSuggestionKey(_event: KeyboardEvent): boolean {
  return false;
}
/** Completes a closing tag after "/"; true when it did (explorer). */
export function autoCloseTag(): boolean {
  return false;
}
/** Page-clock time of the last suggestion request or list move (`suggestNavigatedAt`, explorer). */
export function getSuggestNavigatedAt(): number {
  return 0;
}
/** Places the suggestion list at the caret (explorer). */
export function positionSuggestPanel(_selection: SelectionRange): void {}
/** Forgets the language-server findings of a tab (language servers). */
export function dropDiagnostics(_tab: EditorTab): void {}
/** Renders the active tab's Markdown preview when it shows one (Markdown). */
export function updateMarkdownPreview(): void {}

// ---- Needed by the viewport (page/editor/view/), built by others ----

// Editing core (page/editor/editing/).

export { getEditorSelection } from "./editing/selection";
export { syncInputLineEditor } from "./editing/input-line";
export { renderCaretLineNow } from "./editing/input-line";
export { placeInputLineHorizontally } from "./editing/input-line";
export { refreshInputLineSelection } from "./editing/input-line";
export { scheduleInputLineSelectionRefresh } from "./editing/input-line";
export { getCompositionBaseText } from "./editing/state";
export { forgetUndoHistory } from "./editing/undo";
export { resetEditingSnapshots } from "./editing/state";

// Mouse selection and focus memory, built later.

export { syncSelectionFromEditor } from "./editing/selection-sync";
export { cancelScheduledSelectionSync } from "./editing/selection-sync";

// Bracket and tag matching, built later.

export { findMatchLines } from "./tools/tag-match";

// Other subsystems' surfaces that are not built yet.

/** One finding of a language server in a tab's text (language servers). */
export type EditorDiagnostic = {
  start: number;
  end: number;
  className: string;
  severity: number | null;
  message: string;
  source: string | null;
};
/** The tab's entry of `diagnosticsByTab`, compared by identity (language servers). */
export function getTabDiagnostics(_tabId: string): readonly EditorDiagnostic[] | undefined {
  return undefined;
}
/** Rows of the start offsets of the tab's diagnostics (language servers). */
export function getDiagnosticLineNumbers(_tab: EditorTab, _text: string): ReadonlySet<number> {
  return new Set();
}
/** Drops the `diagnosticsByTab` entries of closed tabs (language servers). */
export function forgetTabDiagnostics(_tabIds: ReadonlySet<string>): void {}
/** The find panel's matches, sorted by start (explorer). */
export function getSearchMatches(): readonly SelectionRange[] {
  return [];
}
/** The find panel's current match, or null (explorer). */
export function getActiveSearchMatch(): SelectionRange | null {
  return null;
}
/** Marks a button busy or releases it (explorer). */
export function setButtonBusy(button: HTMLButtonElement, busy: boolean): void {
  button.disabled = busy;
  button.dataset.loading = String(busy);
  button.setAttribute("aria-busy", String(busy));
}
/** True while the compare view is shown (`compareViewOpen`, documents). */
export function isCompareViewOpen(): boolean {
  return false;
}
/** Gives a `.md` tab its Markdown view state (Markdown). */
export function ensureMarkdownView(_tab: EditorTab): void {}
/** Stores `behaviorSettings` (settings). */
export function saveBehaviorSettings(): void {}

// ---- Needed by the documents work (page/documents/), built by others ----

export { commitEditorToTab } from "./editing/document";
export { hasReusableTabView } from "./view/tab-views";
export { discardTabEditorState } from "./view/show-tab";
export { scheduleWrapMetricsRender } from "./view/wrap";

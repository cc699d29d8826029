// The editor's surface: what the code outside page/editor uses of it, and
// the only way in (the editor's own modules import each other directly).
export { applyTextEdit, commitEditorToTab, replaceTabText } from "./editing/document";
export { documentText } from "./editing/mirror";
export { getEditorSelection, setDocumentSelection, writeTabSelection } from "./editing/selection";
export { clearEditorText } from "./editing/mirror";
export { captureTabViewState } from "./view/capture-view";
export { rememberEditorFocus } from "./view/focus-memory";
export { restoreEditorFocus } from "./tools/focus-memory";
export { renderDocument } from "./view/document-render";
export { continueCoveredHighlight } from "./view/deferred-highlight";
export { highlighter } from "./grammars";
export { renderCurrentLineHighlight, renderLineNumbers, updateLineNumberMarks } from "./view/line-numbers";
export { applyMinimapTextContrast, applyMinimapVisibility, buildMinimapRows, layoutMinimap } from "./view/minimap";
export { scheduleRender } from "./view/render-schedule";
export { setHorizontalScroll, syncEditorScroll, syncLineNumberScroll } from "./view/scroll-sync";
export { getHorizontalScroll } from "./layout/horizontal-scroll";
export { discardTabEditorState, parkActiveTabView, showNoTabInEditor, showTabInEditor } from "./view/show-tab";
export { hasReusableTabView } from "./view/tab-views";
export { scheduleWrapMetricsRender } from "./view/wrap";
export {
  alignSelectedOperators,
  applyIndentConvertTexts,
  convertSelectionIndentation,
  toggleLineComments,
} from "./tools/line-tools-dom";
export { initSharedTabView } from "./view/setup";
export { publishPersistentViewStats } from "./view/tab-views";
export { editorState, getActiveTab } from "./state";
export { isDetachedWindowAddress, readMinimapVisible, readShowIgnoredFolders } from "./stored-flags";
export { isEditorFocused, isInputLineFocused, isPreviewFocused } from "./focus";
export { goToFileEnd, goToLineEnd } from "./editing/caret";
export { syncInputLineSelection } from "./editing/selection";
export type { SelectionRange, TextReplacement } from "./model/apply-edit";
export { scheduleSelectionSync } from "./editing/selection-sync";
export { redoLastEdit, undoLastEdit } from "./editing/undo";
export { addNextMatchSelection } from "./tools/next-match-dom";
export { applyLineWrapMode } from "./view/wrap";
export { horizontalWheelDelta, toolbarScrollButtonsState, toolbarScrollStep } from "./scroll-math";
export { getFileExtension } from "./languages";
export { createUntitledTab } from "./tabs";
export { refreshMinimap, setMinimapWanted } from "./view/minimap";
export { registerEditingCoreListeners } from "./editing/listeners";
export { registerFocusMemoryListeners } from "./view/focus-memory";
export { registerToolListeners } from "./tools/listeners";
export { registerMouseSelectionListeners } from "./view/mouse-selection";
export { onPaneResize, onWindowResize, registerViewportListeners } from "./view/listeners";
export { connectEditorHooks, onViewUpdate } from "./hooks";
export { ListenerList } from "./listener-list";
export type { EditorDiagnostic } from "./hooks";
export { linesOf, modelOf, multiCaretRanges } from "./model/editor-model";
export { insertTextAtSelection } from "./editing/document";
export { applyMultiCaretEdit } from "./tools/multi-caret-dom";
export { refreshTransientDecorations, scheduleTransientDecorationRefresh } from "./view/transient";
export { followFindingsChange } from "./view/findings-view";
export { endMinimapDrag } from "./view/minimap-drag";
export { insertOpenTab, removeOpenTabs, setActiveTabId, setOpenTabs, setTabOrder } from "./tab-list";
export { isTabDirty, makeUntitledTab } from "./tab-record";
export type { DocumentEncoding, EditorTab, FileFingerprint, LineEnding, MarkdownEditorView } from "./tab-record";
export { documentScroller, focusQuietly, isEditorComposing } from "./dom";
export { onDocumentEdit } from "./model/dispatch";
export type { TypedInput } from "./model/dispatch";
export { onSelectionDispatch } from "./model/selection-dispatch";
export { cancelRenderLoading, hideRenderLoading, showRenderLoading } from "./render-loader";
export { clamp, getLineNumberAt, getLineStartOffset } from "./text";
export { LineIndex } from "./model/line-index";
export { offerFoundText } from "./model/editor-model";
export type { LineLookup } from "./model/line-index";
export type { TextReader } from "./text-buffer";
export { adoptRecordScrollTop, recordScrollTopOf, wrapTopOf } from "./view/wrap-tops";
export {
  accessibleHighlightColors,
  formatRgbHex,
  hsvToRgb,
  parseHexColor,
  relativeLuminance,
  rgbToHsv,
  toValidHexColor,
} from "./colors";
export { flushEditorMirror } from "./editing/mirror";
export { revealRange } from "./view/line-numbers";
export { cssNumber } from "./css-number";
export { findTextPosition, measureCharWidth } from "./layout/measure";
export { isWrapMode } from "./settings-access";
export { renderCaretLine } from "./view/editing-line";
export { applyTextEdits } from "./editing/document";

// The editor: what the subsystems above it call. Its modules import each
// other directly; only the documents, explorer, settings, language-server and
// Markdown code comes in through here.
export { applyTextEdit, commitEditorToTab, replaceTabText, setDocumentText } from "./editing/document";
export { syncInputLineEditor } from "./view/input-line";
export { documentText } from "./editing/mirror";
export { getEditorSelection, setDocumentSelection, writeTabSelection } from "./editing/selection";
export { syncSelectionFromEditor } from "./editing/selection-sync";
export { clearEditorText } from "./editing/mirror";
export { captureEditSnapshot } from "./editing/undo";
export { captureTabViewState } from "./view/capture-view";
export { rememberEditorFocus, restoreEditorFocus } from "./tools/focus-memory";
export { renderDocument } from "./view/document-render";
export { renderCurrentLineHighlight, renderLineNumbers, updateLineNumberMarks } from "./view/line-numbers";
export { applyMinimapTextContrast, applyMinimapVisibility, buildMinimapRows, layoutMinimap } from "./view/minimap";
export { scheduleRender } from "./view/render-schedule";
export { getHorizontalScroll, setHorizontalScroll, syncEditorScroll, syncLineNumberScroll } from "./view/scroll-sync";
export { discardTabEditorState, parkActiveTabView, showTabInEditor } from "./view/show-tab";
export { hasReusableTabView } from "./view/tab-views";
export { scheduleWrapMetricsRender } from "./view/wrap";

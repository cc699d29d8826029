// The status bar at the bottom of the window: the active document's path,
// the syntax-check button with its error count, the row and character count,
// the encoding and the line ending, and its empty texts when no tab is
// open. Every text is written as text content.
import { getEncodingLabel, getLineEndingName, getTabTitle } from "../documents";
import { el, setAttr, setHidden, setText, uiText } from "../ui";
import {
  applyMinimapVisibility,
  editorState,
  type EditorTab,
  getActiveTab,
  getFileExtension,
  layoutMinimap,
  linesOf,
  modelOf,
  onDocumentEdit,
  onViewUpdate,
  updateLineNumberMarks,
} from "../editor";
import { getDiagnosticLines, getDiagnosticsTool, getLspToolForTab, getTabDiagnostics } from "../lsp";
import { getGuideDocument, getMarkdownGuideLabel } from "../markdown";
import { renderSymbolsPanel } from "../tools";
import { formatStatusText } from "./status-texts";

let minimapLayoutFrame = 0;

/**
 * The minimap is laid out in the next frame: measuring it now would make the
 * web view lay out a large document that is still being drawn, once more.
 */
function layoutMinimapNextFrame(): void {
  if (minimapLayoutFrame !== 0) return;
  minimapLayoutFrame = requestAnimationFrame(() => {
    minimapLayoutFrame = 0;
    layoutMinimap();
  });
}

function setDisabled(button: HTMLButtonElement, disabled: boolean): void {
  if (button.disabled !== disabled) button.disabled = disabled;
}

/** "N rows / M chars", with the light-mode label for a lightweight tab. */
export function getDocumentCountText(tab: EditorTab): string {
  const text = tab.markdownGuide ? getGuideDocument() : tab.text;
  // The tab's line index knows its rows; the guide's text is counted once and kept.
  const rows = tab.markdownGuide ? linesOf(text).lineCount : modelOf(tab).lineCount;
  const values = { rows, chars: text.length };
  if (!tab.lightweightMode) return formatStatusText("rowsChars", values);
  return formatStatusText("rowsCharsLight", { ...values, mode: uiText("lightweightModeStatus") });
}

/** Saving and the format panel need a tab that is not the built-in guide. */
function updateDocumentButtons(tab: EditorTab | null): void {
  const usable = tab !== null && !tab.markdownGuide;
  for (const id of ["save-file", "save-file-as", "format-status-button"]) {
    setDisabled(el<HTMLButtonElement>(id), !usable);
  }
  if (tab?.markdownGuide) el("format-panel").hidden = true;
}

/** The check button's text, state and `data-action` for the tab. */
export function updateSyntaxCheckButton(tab: EditorTab | null): void {
  const button = el<HTMLButtonElement>("syntax-check-button");
  const guide = tab?.markdownGuide !== undefined;
  if (tab && (guide || getFileExtension(tab.path) === "md")) {
    setText(button, getMarkdownGuideLabel("open"));
    setDisabled(button, guide);
    setAttr(button, "aria-disabled", String(guide));
    setAttr(button, "data-action", guide ? "unavailable" : "markdown-guide");
    return;
  }
  setText(button, formatStatusText("button"));
  setDisabled(button, false);
  const runnable = tab !== null && getDiagnosticsTool(tab) !== null;
  setAttr(button, "aria-disabled", String(!runnable));
  const idle = tab !== null && getLspToolForTab(tab) !== null ? "open-tools" : "unavailable";
  setAttr(button, "data-action", runnable ? "run" : idle);
}

function hideErrorCount(counter: HTMLElement): void {
  setHidden(counter, true);
  setText(counter, "");
  setAttr(counter, "data-status", "");
}

/** The lines of the tab's findings; nothing at all for a tab never checked. */
export function renderSyntaxErrorCount(tab: EditorTab | null): void {
  const counter = el("syntax-error-count");
  if (!tab || getTabDiagnostics(tab.id) === undefined) {
    hideErrorCount(counter);
    return;
  }
  const lines = [...getDiagnosticLines(tab, tab.text)].sort((a, b) => a - b);
  setHidden(counter, false);
  setAttr(counter, "data-status", lines.length > 0 ? "error" : "success");
  setText(counter, lines.length > 0 ? formatStatusText("errors", { rows: lines.join(" / ") }) : formatStatusText("noErrors"));
}

/** The active tab's findings changed: their count is written again. */
export function refreshErrorCount(): void {
  renderSyntaxErrorCount(getActiveTab());
}

function writePathField(tab: EditorTab): void {
  const path = tab.markdownGuide ? getTabTitle(tab) : (tab.path ?? formatStatusText("noFileSelected"));
  setText(el("file-path"), path);
}

function writeFormatLabels(tab: EditorTab | null): void {
  setText(el("document-encoding"), getEncodingLabel(tab?.encoding ?? "utf-8"));
  setText(el("document-line-ending"), getLineEndingName(tab?.lineEnding ?? "\n").toUpperCase());
}

function writeFormatSelects(tab: EditorTab | null): void {
  el<HTMLSelectElement>("encoding-select").value = tab?.encoding ?? "utf-8";
  el<HTMLSelectElement>("line-ending-select").value = getLineEndingName(tab?.lineEnding ?? "\n");
}

/** No tab open: the bar's empty texts. */
function showEmptyState(): void {
  setText(el("file-path"), formatStatusText("openOrDrop"));
  hideErrorCount(el("syntax-error-count"));
  setText(el("document-count"), formatStatusText("rowsChars", { rows: 0, chars: 0 }));
  writeFormatLabels(null);
  writeFormatSelects(null);
  el("format-panel").hidden = true;
}

/** Redraws the whole bar and the format selects for the active tab, or its empty texts. */
export function refreshStatusBar(): void {
  cancelStatusBarUpdate();
  const tab = getActiveTab();
  updateDocumentButtons(tab);
  updateSyntaxCheckButton(tab);
  applyMinimapVisibility(false);
  layoutMinimapNextFrame();
  if (!tab) {
    showEmptyState();
    return;
  }
  writePathField(tab);
  renderSyntaxErrorCount(tab);
  setText(el("document-count"), getDocumentCountText(tab));
  writeFormatLabels(tab);
  writeFormatSelects(tab);
  updateLineNumberMarks(tab.text);
  if (!el("symbols-panel").hidden) renderSymbolsPanel();
}

/** The fields of one tab when it is the active one; the selects stay. Follows every edit. */
export function updateStatusBar(tab: EditorTab): void {
  if (editorState.activeTabId !== tab.id) return;
  updateDocumentButtons(tab);
  writePathField(tab);
  updateSyntaxCheckButton(tab);
  renderSyntaxErrorCount(tab);
  setText(el("document-count"), getDocumentCountText(tab));
  writeFormatLabels(tab);
}

let pendingTab: EditorTab | null = null;
let updateFrame = 0;

function cancelStatusBarUpdate(): void {
  if (updateFrame !== 0) cancelAnimationFrame(updateFrame);
  updateFrame = 0;
  pendingTab = null;
}

function flushStatusBarUpdate(): void {
  const tab = pendingTab;
  updateFrame = 0;
  pendingTab = null;
  if (tab) updateStatusBar(tab);
}

/**
 * The bar's update for an edit, written in the frame after the one that
 * draws the edited row: the key's own frame then paints that row alone, and
 * a run of keys costs the bar one write.
 */
export function scheduleStatusBarUpdate(tab: EditorTab): void {
  pendingTab = tab;
  if (updateFrame !== 0) return;
  updateFrame = requestAnimationFrame(() => {
    updateFrame = requestAnimationFrame(flushStatusBarUpdate);
  });
}

/** The bar follows every edit of the active tab, and every redraw or restyle of it. */
export function followEditsInStatusBar(): () => void {
  const stopEdits = onDocumentEdit((tab) => scheduleStatusBarUpdate(tab));
  const stopViews = onViewUpdate((update, tab) => {
    if (update !== "moved" && tab) scheduleStatusBarUpdate(tab);
  });
  return () => {
    stopEdits();
    stopViews();
  };
}

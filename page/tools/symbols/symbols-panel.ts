// The symbols panel of the active tab: the list with its filter, and the
// jump to a symbol's line. The list is rebuilt only when the tab, its text
// or its extension changed; lightweight tabs are never scanned.
import {
  cssNumber,
  documentScroller,
  type EditorTab,
  flushEditorMirror,
  focusQuietly,
  getActiveTab,
  getFileExtension,
  getLineStartOffset,
  onDocumentEdit,
  onViewUpdate,
  scheduleSelectionSync,
  setDocumentSelection,
  syncEditorScroll,
  syncLineNumberScroll,
  writeTabSelection,
} from "../../editor";
import { el, settingsState, formatUiText, uiText } from "../../ui";
import { toolsState } from "../state";
import { toolsPageHooks } from "../page-hooks";
import { extractTextSymbols } from "./extract-symbols";
import { symbolKindLabels } from "./kind-labels";
import type { SymbolEntry } from "./symbol-entry";

let cached: { tabId: string; text: string; extension: string | null; symbols: SymbolEntry[] } | null = null;

/** The first 700 symbols of the tab; none for a lightweight tab. */
export function extractSymbols(tab: EditorTab | null): SymbolEntry[] {
  if (!tab || tab.lightweightMode) return [];
  const extension = getFileExtension(tab.path ?? tab.title);
  if (cached && cached.tabId === tab.id && cached.text === tab.text && cached.extension === extension) return cached.symbols;
  const symbols = extractTextSymbols(tab.text, extension);
  cached = { tabId: tab.id, text: tab.text, extension, symbols };
  return symbols;
}

function symbolSearchText(symbol: SymbolEntry): string {
  return `${symbol.name} ${symbol.kind} ${symbol.detail ?? ""}`.toLowerCase();
}

function emptyLine(key: "symbolsNoActiveFile" | "symbolsEmpty"): HTMLElement {
  const line = document.createElement("div");
  line.className = "symbols-empty";
  line.textContent = uiText(key);
  return line;
}

function symbolRow(symbol: SymbolEntry): HTMLButtonElement {
  const row = document.createElement("button");
  row.type = "button";
  row.className = "symbol-row";
  const badge = document.createElement("span");
  badge.className = `symbol-kind symbol-kind-${symbol.kind}`;
  badge.textContent = symbolKindLabels[settingsState.uiLanguage][symbol.kind];
  const body = document.createElement("span");
  body.className = "symbol-body";
  const name = document.createElement("span");
  name.className = "symbol-name";
  name.textContent = symbol.name;
  const detail = document.createElement("span");
  detail.className = "symbol-detail";
  detail.textContent = symbol.detail ? `${symbol.detail} / line ${symbol.line}` : `line ${symbol.line}`;
  body.append(name, detail);
  const line = document.createElement("span");
  line.className = "symbol-line";
  line.textContent = String(symbol.line);
  row.append(badge, body, line);
  row.addEventListener("click", () => {
    jumpToSymbol(symbol);
    el("symbols-panel").hidden = true;
  });
  return row;
}

export function renderSymbolsPanel(): void {
  el("symbols-title").textContent = uiText("symbolsTitle");
  el("symbols-description").textContent = uiText("symbolsDescription");
  el("symbols-search").setAttribute("placeholder", uiText("symbolsSearchPlaceholder"));
  const list = el("symbols-list");
  const tab = getActiveTab();
  const filter = toolsState.symbolsFilter.trim().toLowerCase();
  const all = extractSymbols(tab);
  const kept = filter === "" ? all : all.filter((symbol) => symbolSearchText(symbol).includes(filter));
  el("symbols-count").textContent = formatUiText("symbolsCount", { count: kept.length });
  if (!tab) list.replaceChildren(emptyLine("symbolsNoActiveFile"));
  else if (kept.length === 0) list.replaceChildren(emptyLine("symbolsEmpty"));
  else list.replaceChildren(...kept.map(symbolRow));
}

export function toggleSymbolsPanel(): void {
  const panel = el("symbols-panel");
  panel.hidden = !panel.hidden;
  if (panel.hidden) return;
  toolsPageHooks.placePopoverBelow(el("symbols-button"), panel);
  renderSymbolsPanel();
  const field = el<HTMLInputElement>("symbols-search");
  field.focus();
  field.select();
}

/** Puts the caret at the start of the symbol's line, that line a quarter of the view below the top. */
export function jumpToSymbol(symbol: SymbolEntry): void {
  const tab = getActiveTab();
  if (!tab) return;
  const editor = el<HTMLTextAreaElement>("editor");
  const offset = getLineStartOffset(tab.text, symbol.line);
  flushEditorMirror();
  focusQuietly(editor);
  setDocumentSelection(offset, offset);
  const style = getComputedStyle(editor);
  const lineHeight = cssNumber(style.lineHeight, 24);
  const paddingTop = cssNumber(style.paddingTop, 0);
  const scroller = documentScroller();
  scroller.scrollTop = Math.max(0, (symbol.line - 1) * lineHeight - paddingTop - 0.25 * scroller.clientHeight);
  syncLineNumberScroll();
  syncEditorScroll();
  // Once the line is scrolled to, the view draws the caret there (the session follows the move).
  writeTabSelection(tab, offset, offset, "later");
  scheduleSelectionSync();
}

let refreshTimer: ReturnType<typeof setTimeout> | null = null;

const symbolsPanelShown = (): boolean => document.getElementById("symbols-panel")?.hidden === false;

/**
 * While the panel shows, an edit of the active tab rebuilds it a moment
 * later (once per pause in typing), and a redraw of the tab at once.
 */
export function followEditsInSymbolsPanel(): () => void {
  const stopEdits = onDocumentEdit((tab) => {
    if (tab.id !== getActiveTab()?.id || !symbolsPanelShown() || refreshTimer !== null) return;
    refreshTimer = setTimeout(() => {
      refreshTimer = null;
      if (symbolsPanelShown()) renderSymbolsPanel();
    }, 120);
  });
  const stopViews = onViewUpdate((update) => {
    if (update === "redrawn" && symbolsPanelShown()) renderSymbolsPanel();
  });
  return () => {
    stopEdits();
    stopViews();
  };
}

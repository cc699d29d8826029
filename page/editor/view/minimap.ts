// The minimap: one plain-text row per line squeezed into the track, the
// viewport box, search marks, visibility and refresh.
import { editorHooks } from "../hooks";
import { settingsState, el, part, setButtonBusy, setText, writeStoredText } from "../../ui";
import { escapeHtml, minimapRowTextOf } from "../line-render";
import { editorState, getActiveTab } from "../state";
import {
  computeMinimapGeometry,
  findMinimapSearchRows,
  maximumCompressedRows,
  minimapRowCharacters,
  minimapRowHeight,
  minimapTextColor,
} from "./minimap-geometry";
import { linesOf, readersOf } from "../model/editor-model";
import { applyWindowPadding, drawnChild, drawnRangeOf, reconcileRows, uniformRowSpace } from "./row-window";
import type { RowRange } from "../layout/visible-rows";
import { isActiveTabLightweight, minimapContent, viewState } from "./view-state";
import { documentScroller } from "../dom";
import { afterPaint } from "./after-paint";

/** Stylesheet defaults, used until a theme is loaded. */
const defaultMinimapBackground = "#2b3440";
const defaultMinimapText = "#7d7d7d";

let refreshing = false;

/** The minimap is wanted and the active tab is not lightweight. */
export function isMinimapShown(): boolean {
  return editorState.minimapVisible && !isActiveTabLightweight();
}

/** Rows of the active document: the minimap draws only those its track shows, plus a margin. */
function documentRows(): number {
  const tab = getActiveTab();
  return tab ? linesOf(tab.text).lineCount : Math.max(1, minimapContent().childElementCount);
}

/** Rows of the active search marks that rows drawn later take too. */
let activeSearchRows: readonly number[] = [];

/** The search rows as a set, made again when they change (a row drawn asks it, and there can be thousands). */
let searchRowSet: { rows: readonly number[]; set: ReadonlySet<number> } | null = null;

function isSearchRow(row: number): boolean {
  const rows = viewState.minimapSearchRows;
  if (searchRowSet?.rows !== rows) searchRowSet = { rows, set: new Set(rows) };
  return searchRowSet.set.has(row);
}

function rowClass(row: number): string {
  if (!isSearchRow(row)) return "minimap-line";
  return activeSearchRows.includes(row) ? "minimap-line is-search-result is-active-search-result" : "minimap-line is-search-result";
}

/** Markup of minimap rows of the text: each line's first 240 characters, escaped; " " for an empty line. */
function minimapRowsHtml(text: string, rows: readonly number[]): string {
  const { lines, source } = readersOf(text);
  let html = "";
  for (const row of rows) {
    const start = lines.lineStart(row);
    const line = source.slice(start, Math.min(lines.lineEnd(row), start + minimapRowCharacters));
    html += `<span class="${rowClass(row)}" data-line="${row}">${escapeHtml(line) || " "}</span>`;
  }
  return html;
}

/** The rows the track shows at a scale and scroll, grown by a margin; every row of a short document. */
function minimapRowsToDraw(rows: number, scale: number, trackScrollTop: number, trackHeight: number): RowRange {
  if (rows <= minimapWholeDocumentRows) return { first: 1, last: Math.max(1, rows) };
  const pitch = minimapRowHeight * Math.max(0.01, scale);
  const first = Math.floor(trackScrollTop / pitch) + 1;
  const last = Math.ceil((trackScrollTop + trackHeight) / pitch);
  return { first: Math.max(1, first - minimapRowMargin), last: Math.min(rows, last + minimapRowMargin) };
}

/** Documents up to this many rows keep every minimap row drawn. */
const minimapWholeDocumentRows = 3000;
const minimapRowMargin = 300;

/** Draws the rows of `range` of the text, keeping those drawn already (mapped through `moved` after an edit). */
export function drawMinimapRows(text: string, range: RowRange, moved?: (oldRow: number) => number | null): void {
  const content = minimapContent();
  reconcileRows(content, range, (rows) => minimapRowsHtml(text, rows), moved);
  applyWindowPadding(content, uniformRowSpace(range, linesOf(text).lineCount, minimapRowHeight));
}

/** While set, the minimap's rows are drawn a part at a time (`growMinimapRows`), not all at once by the layout. */
let rowsGrowing = false;

/** Empties the minimap's rows; they are then drawn a part at a time with `growMinimapRows`. */
export function startGrowingMinimapRows(text: string): void {
  minimapContent().replaceChildren();
  applyWindowPadding(minimapContent(), uniformRowSpace(null, linesOf(text).lineCount, minimapRowHeight));
  markMinimapSearchRows(text);
  rowsGrowing = isMinimapShown();
}

/** Goes on drawing a kept view's minimap rows a part at a time, from those it holds. */
export function resumeGrowingMinimapRows(): void {
  rowsGrowing = isMinimapShown();
}

export function isGrowingMinimapRows(): boolean {
  return rowsGrowing;
}

/** Ends the drawing a part at a time; the next layout draws what is missing. */
export function stopGrowingMinimapRows(): void {
  rowsGrowing = false;
}

/**
 * Draws up to `count` more of the rows the track shows (with its margin),
 * next to the rows drawn already: from the top of the track's view
 * downwards, then upwards. The first call draws `count` rows from the top
 * of the view too: the view alone can hold a thousand rows, and laying out
 * and painting that many in one frame held the window for hundreds of ms.
 * False once they are all drawn, which ends the growing.
 */
export function growMinimapRows(text: string, count: number): boolean {
  if (!rowsGrowing || !isMinimapShown()) {
    rowsGrowing = false;
    return false;
  }
  const content = minimapContent();
  const track = el("minimap-track");
  const rows = linesOf(text).lineCount;
  const scale = Number(track.dataset.contentScale) || 1;
  const wanted = minimapRowsToDraw(rows, scale, track.scrollTop, track.clientHeight);
  const drawn = drawnRangeOf(content);
  if (!drawn || drawn.last > rows || drawn.last < wanted.first || drawn.first > wanted.last) {
    // The top of the track's view first, as plain text: the rest of the view and the margins follow.
    const seed = wanted.first === 1 ? 1 : Math.min(wanted.last, wanted.first + minimapRowMargin);
    drawMinimapRows(text, { first: seed, last: Math.min(wanted.last, seed + count - 1) });
    return true;
  }
  let next = drawn;
  if (drawn.last < wanted.last) {
    next = { first: drawn.first, last: Math.min(wanted.last, drawn.last + count) };
    content.insertAdjacentHTML("beforeend", minimapRowsHtml(text, rangeRows(drawn.last + 1, next.last)));
  } else if (drawn.first > wanted.first) {
    next = { first: Math.max(wanted.first, drawn.first - count), last: drawn.last };
    content.insertAdjacentHTML("afterbegin", minimapRowsHtml(text, rangeRows(next.first, drawn.first - 1)));
  } else {
    rowsGrowing = false;
    return false;
  }
  applyWindowPadding(content, uniformRowSpace(next, rows, minimapRowHeight));
  return true;
}

function rangeRows(first: number, last: number): number[] {
  return Array.from({ length: Math.max(0, last - first + 1) }, (_, index) => first + index);
}

/** The minimap row element of a line, or null when it is not drawn. */
export function minimapRowElement(row: number): HTMLElement | null {
  return drawnChild(minimapContent(), row);
}

// After an edit that kept every line where it was (replace all within
// lines), the drawn rows take their lines' texts where those changed,
// instead of being drawn again from nothing (the track's view alone can be
// over a thousand rows): a part of them after each paint, from the first
// drawn row on, since laying out the new texts of every drawn row held the
// edit's frame.

/** Script time a part takes: the layout of the rows it wrote follows in the same frame, several times longer. */
const minimapPartBudgetMs = 3;
const staleRowTexts = { tabId: null as string | null, next: 0 };
const staleRowTextsAfterPaint = afterPaint(() => writeStaleRowTexts());

function writeStaleRowTexts(budgetMs = minimapPartBudgetMs): void {
  const tab = getActiveTab();
  const content = minimapContent();
  const drawn = tab && tab.id === staleRowTexts.tabId && isMinimapShown() ? drawnRangeOf(content) : null;
  const { lines, source } = readersOf(tab?.text ?? "");
  const last = drawn ? Math.min(drawn.last, lines.lineCount) : 0;
  let row = drawn ? Math.max(drawn.first, staleRowTexts.next) : 0;
  // Row after row by the next sibling: an index into the children may walk them.
  let element = drawn && row <= last ? content.children[row - drawn.first] : undefined;
  if (!element) {
    staleRowTexts.tabId = null;
    return;
  }
  const deadline = performance.now() + budgetMs;
  do {
    setText(element as HTMLElement, minimapRowTextOf(source, lines.lineStart(row), lines.lineEnd(row)));
    row += 1;
    element = element.nextElementSibling ?? undefined;
  } while (element && row <= last && performance.now() < deadline);
  staleRowTexts.next = row;
  if (element && row <= last) staleRowTextsAfterPaint.request();
  else staleRowTexts.tabId = null;
}

/** The drawn minimap rows still waiting for their texts take them now: the tab's view is about to be kept as it is. */
export function finishMinimapRowTexts(): void {
  if (staleRowTexts.tabId === null) return;
  staleRowTextsAfterPaint.cancel();
  writeStaleRowTexts(Infinity);
}

/** The drawn minimap rows take their lines' texts of the active tab, a part after each paint. */
export function refreshMinimapRowTexts(): void {
  const tab = getActiveTab();
  if (!tab || !isMinimapShown()) return;
  staleRowTexts.tabId = tab.id;
  staleRowTexts.next = 0;
  staleRowTextsAfterPaint.cancel();
  staleRowTextsAfterPaint.request();
}

export function buildMinimapRows(text: string): void {
  rowsGrowing = false;
  const rows = minimapContent();
  if (!isMinimapShown()) {
    rows.replaceChildren();
    markMinimapSearchRows(text);
    return;
  }
  markMinimapSearchRows(text);
  const track = el("minimap-track");
  const scale = Number(track.dataset.contentScale) || 1;
  drawMinimapRows(text, minimapRowsToDraw(linesOf(text).lineCount, scale, track.scrollTop, track.clientHeight), () => null);
  layoutMinimap();
}

export function markMinimapSearchRows(text: string): void {
  const old = viewState.minimapSearchRows;
  viewState.minimapSearchRows = [];
  activeSearchRows = [];
  // Only the drawn rows are looked at: the rows of every match can be thousands.
  const drawnRows = (rows: readonly number[]): readonly number[] => {
    const drawn = rows.length > 0 ? drawnRangeOf(minimapContent()) : null;
    return drawn ? rows.filter((row) => row >= drawn.first && row <= drawn.last) : [];
  };
  for (const row of drawnRows(old)) minimapRowElement(row)?.classList.remove("is-search-result", "is-active-search-result");
  const matches = editorHooks.getSearchMatches();
  if (!isMinimapShown() || matches.length === 0) return;
  const marks = findMinimapSearchRows(linesOf(text), matches, editorHooks.getActiveSearchMatch());
  viewState.minimapSearchRows = marks.rows;
  activeSearchRows = marks.activeRows;
  for (const row of drawnRows(marks.rows)) minimapRowElement(row)?.classList.add("is-search-result");
  for (const row of drawnRows(marks.activeRows)) minimapRowElement(row)?.classList.add("is-active-search-result");
}

/** Sets the rendered minimap text colour for a vertical scale. */
export function applyMinimapTextContrast(scale: number): void {
  const theme = settingsState.themeColors;
  const { color, multiplier } = minimapTextColor(
    theme?.minimapBackground ?? defaultMinimapBackground,
    theme?.minimapText ?? defaultMinimapText,
    scale,
  );
  // Written on the minimap, not the root: a root variable restyles every drawn row of every tab view.
  const minimap = el("minimap").style;
  if (minimap.getPropertyValue("--minimap-rendered-text-color") !== color) minimap.setProperty("--minimap-rendered-text-color", color);
  el("minimap-track").dataset.textContrastMultiplier = String(multiplier);
}

export function layoutMinimap(): void {
  const track = el("minimap-track");
  if (!editorState.minimapVisible || track.clientHeight <= 0) return;
  const rows = minimapContent();
  const scroller = documentScroller();
  const documentRowCount = documentRows();
  const geometry = computeMinimapGeometry({
    rows: Math.max(1, documentRowCount),
    rowHeight: minimapRowHeight,
    trackHeight: track.clientHeight,
    scrollHeight: scroller.scrollHeight,
    clientHeight: scroller.clientHeight,
    scrollTop: scroller.scrollTop,
    maximumCompressedRows,
  });
  el("minimap-scroll-content").style.height = `${Math.max(track.clientHeight, geometry.contentHeight)}px`;
  const scale = String(geometry.contentScale);
  // Each tab view keeps its own transform; the track's scale is the shown one's.
  const transform = `scaleY(${scale})`;
  if (rows.style.transform !== transform) rows.style.transform = transform;
  if (scale !== track.dataset.contentScale) {
    applyMinimapTextContrast(geometry.contentScale);
    track.dataset.contentScale = scale;
  }
  const viewport = el("minimap-viewport");
  viewport.style.height = `${geometry.viewportHeight}px`;
  viewport.style.transform = `translateY(${geometry.viewportTop}px)`;
  track.dataset.contentHeight = String(geometry.contentHeight);
  track.dataset.maximumCompressedRows = String(maximumCompressedRows);
  track.dataset.maxScrollTop = String(geometry.maxTrackScrollTop);
  if (!viewState.minimapDragging) track.scrollTop = geometry.trackScrollTop;
  // The rows the track now shows are drawn (the rows element is empty while the minimap is not shown).
  const tab = getActiveTab();
  const drawn = drawnRangeOf(rows);
  if (tab && drawn && isMinimapShown() && !rowsGrowing) {
    const wanted = minimapRowsToDraw(documentRowCount, geometry.contentScale, track.scrollTop, track.clientHeight);
    const slack = minimapRowMargin / 3;
    const inside = drawn.first <= Math.max(1, wanted.first + slack) && drawn.last >= Math.min(documentRowCount, wanted.last - slack) && drawn.last <= documentRowCount;
    if (!inside) drawMinimapRows(tab.text, wanted);
  }
}

/** Shows or hides the minimap for the active tab. Stores nothing: only the open and close buttons store the choice. */
export function applyMinimapVisibility(layout = true): void {
  const lightweight = isActiveTabLightweight();
  const shown = editorState.minimapVisible && !lightweight;
  const area = part("editor-area");
  area.dataset.minimapVisible = String(shown);
  area.dataset.lightweightMode = String(lightweight);
  el("minimap-open").hidden = shown || lightweight;
  el("minimap-close").hidden = !shown;
  if (!shown) minimapContent().replaceChildren();
  if (layout) layoutMinimap();
}

/** The user's choice from the open and close buttons: stored at once. */
export function setMinimapWanted(visible: boolean): void {
  editorState.minimapVisible = visible;
  writeStoredText("editor.minimapVisible", String(visible));
  applyMinimapVisibility();
  if (visible) buildMinimapRows(getActiveTab()?.text ?? "");
}

function nextFrame(): Promise<void> {
  return new Promise((resolve) => requestAnimationFrame(() => resolve()));
}

/** The refresh button: rebuilds the rows, then lays them out, one frame each. */
export async function refreshMinimap(): Promise<void> {
  if (refreshing || !editorState.minimapVisible || isActiveTabLightweight()) return;
  refreshing = true;
  const button = el<HTMLButtonElement>("refresh-minimap");
  setButtonBusy(button, true);
  try {
    await nextFrame();
    buildMinimapRows(getActiveTab()?.text ?? "");
    await nextFrame();
    layoutMinimap();
  } catch (error) {
    console.warn("Failed to refresh the minimap.", error);
  } finally {
    refreshing = false;
    setButtonBusy(button, false);
  }
}

// Highlighting a long document after its first screen is painted: the rows
// near the screen are drawn as plain text first (`is-pending-highlight`),
// then, one slice per animation frame of at most `highlightSliceBudgetMs`,
// the whole-text scan walks on and every pending row that it has passed is
// highlighted with its comment state, the rows on screen first; the
// minimap's rows grow a part at a time ahead of the scan. An edit goes through the scan
// cache, which walks on or starts the scan again; after a new start every
// drawn row is drawn again once the scan has passed it, so no row keeps a
// state from before the edit. When the scan is done, the rows that show
// unmatched pairs or PHP tags are drawn again with them. While the tab's
// Markdown preview covers the editor the slices wait: nobody sees the rows,
// and each slice laid out the whole page beside the preview's build.
import { part } from "../../ui";
import { editorHooks } from "../hooks";
import { readyHighlighterFor } from "../grammars";
import { getHighlightLanguage, getScanLanguage } from "../languages";
import { linesOf, tabSource } from "../model/editor-model";
import { scanCache } from "../scan-cache";
import { editorState, getActiveTab } from "../state";
import type { EditorTab } from "../tab-record";
import { collectScannedLineDecorations } from "./decoration-sources";
import { growMinimapRows, isGrowingMinimapRows, resumeGrowingMinimapRows, stopGrowingMinimapRows } from "./minimap";
import { renderLines } from "./row-render";
import { lineOfElement, rowElement, viewportMetrics } from "./row-window";
import { HeightIndex } from "../layout/height-index";
import { rowsOnScreen, type RowRange } from "../layout/visible-rows";
import { highlightLayer, viewState } from "./view-state";
import { pendingHighlightClass } from "./pending-highlight";

/** Script time one frame may give to the scan and the rows. */
const highlightSliceBudgetMs = 8;
/** Minimap rows drawn per frame while they grow. */
const minimapRowsPerFrame = 120;

const slices = {
  frame: 0,
  tabId: null as string | null,
  scanGeneration: -1,
  finalPass: false,
  /** The slices wait for the tab's source to show. */
  waiting: false,
  clock: (): number => performance.now(),
};

/** The clock the slices are timed with (tests give their own). */
export function setHighlightClock(clock: () => number): void {
  slices.clock = clock;
}

export function isDeferredHighlightActive(tabId: string): boolean {
  return slices.tabId === tabId;
}

/** True while pasted rows or the highlighting after the first screen are still being drawn for the tab. */
export function isDeferredRenderActive(tabId: string): boolean {
  return viewState.deferredRowTabId === tabId || isDeferredHighlightActive(tabId);
}

/** Published on `.editor-area` while the slices run. */
function setMark(on: boolean): void {
  const area = part("editor-area");
  if (on) area.dataset.deferredHighlight = "true";
  else delete area.dataset.deferredHighlight;
}

export function cancelDeferredHighlight(): void {
  if (slices.frame !== 0) cancelAnimationFrame(slices.frame);
  slices.frame = 0;
  slices.tabId = null;
  slices.waiting = false;
  stopGrowingMinimapRows();
  setMark(false);
}

/**
 * Goes on with the highlighting of a kept view that was left while it ran:
 * its scan, kept or begun again for the same text, walks on, and the rows
 * and minimap rows still waiting follow.
 */
export function resumeDeferredHighlight(tab: EditorTab): void {
  scanCache.beginScan(tabSource(tab), getScanLanguage(tab));
  resumeGrowingMinimapRows();
  startDeferredHighlight(tab.id);
}

/** Starts (or restarts) the slices for the active tab, whose window was just drawn. */
export function startDeferredHighlight(tabId: string): void {
  if (slices.frame !== 0) cancelAnimationFrame(slices.frame);
  slices.tabId = tabId;
  slices.finalPass = false;
  slices.waiting = false;
  slices.scanGeneration = scanCache.scanGeneration();
  setMark(true);
  slices.frame = requestAnimationFrame(step);
}

/**
 * The active tab's source may show again: slices that waited for it go on,
 * the first one once the task that showed it is done (its scroll position
 * set), so that the rows on screen are highlighted before it is painted.
 */
export function continueCoveredHighlight(): void {
  if (!slices.waiting || slices.frame !== 0) return;
  slices.waiting = false;
  queueMicrotask(() => {
    if (slices.frame === 0 && !slices.waiting && slices.tabId !== null) step();
  });
}

function pendingRows(): HTMLElement[] {
  return [...highlightLayer().querySelectorAll<HTMLElement>(`.${pendingHighlightClass}`)];
}

/** Marks the drawn rows (all, or those holding one of the ranges) as waiting for their highlighting. */
function markPending(ranges?: readonly { start: number }[]): void {
  const layer = highlightLayer();
  if (!ranges) {
    for (const row of layer.children) row.classList.add(pendingHighlightClass);
    return;
  }
  const tab = getActiveTab();
  if (!tab) return;
  const lines = linesOf(tab.text);
  for (const range of ranges) rowElement(lines.lineAt(range.start))?.classList.add(pendingHighlightClass);
}

/** The 1-based rows on screen now in a document of `rows` lines. */
export function screenRows(rows: number): RowRange {
  const metrics = viewportMetrics();
  return rowsOnScreen(new HeightIndex(rows, metrics.rowHeight), metrics);
}

/** Highlights pending rows the scan has passed, those on screen (`screen`) first, until the deadline; true when none waits. */
function drawPassedRows(text: string, frontier: number, deadline: number, screen: RowRange): boolean {
  const lines = linesOf(text);
  const waiting = pendingRows()
    .map((element) => ({ element, row: lineOfElement(element) }))
    .filter((entry): entry is { element: HTMLElement; row: number } => entry.row !== null);
  const onScreen = (row: number) => row >= screen.first && row <= screen.last;
  waiting.sort((a, b) => Number(onScreen(b.row)) - Number(onScreen(a.row)) || a.row - b.row);
  let left = 0;
  for (const { element, row } of waiting) {
    if (row > lines.lineCount || lines.lineEnd(row) > frontier) {
      left += 1;
      continue;
    }
    if (slices.clock() >= deadline) return false;
    renderLines(text, [row], collectScannedLineDecorations(text, lines.lineStart(row), lines.lineEnd(row)));
    element.classList.remove(pendingHighlightClass);
  }
  return left === 0;
}

function step(): void {
  slices.frame = 0;
  const tab = getActiveTab();
  if (!tab || tab.id !== slices.tabId || tab.lightweightMode) {
    cancelDeferredHighlight();
    return;
  }
  // Still under way for the tab (its kept view resumes them), but nothing is drawn until its source shows.
  if (editorHooks.markdownViewOf(tab)?.preview === true) {
    slices.waiting = true;
    return;
  }
  const deadline = slices.clock() + highlightSliceBudgetMs;
  const text = tab.text;
  // The scan is asked about by the tab's buffer: asking by the string compares it with the scan's.
  const source = tabSource(tab);
  const language = getScanLanguage(tab);
  // Measured before this step writes any row: a measure after the writes
  // would lay the whole page out again within the step.
  const screen = screenRows(linesOf(text).lineCount);
  // The minimap's rows are plain text and cheap: they grow before the scan
  // takes the frame, once the minimap is laid out for this tab (two frames
  // after a switch), so its track is not left empty while a long scan runs.
  const minimapLeft =
    isGrowingMinimapRows() && !editorState.tabSwitchInProgress ? growMinimapRows(text, minimapRowsPerFrame) : isGrowingMinimapRows();
  scanCache.beginScan(source, language);
  const generation = scanCache.scanGeneration();
  if (generation !== slices.scanGeneration) {
    slices.scanGeneration = generation;
    slices.finalPass = false;
    markPending();
  }
  // No row is drawn in a slice that readied the highlighter: the scan may walk on in what is left of it.
  const ready = readyHighlighterFor(getHighlightLanguage(tab), deadline, slices.clock);
  if (ready) drawPassedRows(text, scanCache.scanFrontier(source, language), deadline, screen);
  const scanned = slices.clock() < deadline ? scanCache.advanceScan(source, language, deadline, slices.clock) : !scanCache.isScanning(source, language);
  if (scanned && !slices.finalPass) {
    slices.finalPass = true;
    const result = scanCache.getScanResult(source, language);
    markPending(result.unmatchedRanges);
    markPending(result.phpTags);
  }
  const rowsDone = ready && drawPassedRows(text, scanCache.scanFrontier(source, language), deadline, screen);
  if (scanned && rowsDone && !minimapLeft) {
    slices.tabId = null;
    setMark(false);
    return;
  }
  slices.frame = requestAnimationFrame(step);
}

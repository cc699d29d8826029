// Drawing pasted rows a slice at a time: about 7 ms of rows per animation
// frame, at least one. A generation counter stops stale frames; each frame
// checks that its tab is still active and its text the one it planned for.
import { tellViewUpdate } from "../hooks";
import { el, part } from "../../ui";
import {
  indentGuideColumnsInText,
  renderIndentGuides,
  renderLineHtml,
  type LineDecoration,
} from "../line-render";
import { syncInputLineEditor } from "./input-line";
import { viewState } from "./view-state";
import { editorState } from "../state";
import { linesOf, readersOf } from "../model/editor-model";
import { decorationsOfRows, getVisibleTextRangeNow, lineRenderContext } from "./decoration-sources";
import { syncLineNumberHeights, updateLineNumberMarks } from "./line-numbers";
import { measureCharWidth } from "../layout/measure";
import { markMinimapSearchRows } from "./minimap";
import { currentRowsOf, findChangedLines, unmatchedDecorationRows } from "./row-render";
import { syncEditorScroll } from "./scroll-sync";
import { takeTransientState } from "./transient";
import { rowElement } from "./row-window";

const deferredFrameBudgetMs = 7;

const deferred = {
  generation: 0,
  frame: 0,
};

function setMark(on: boolean): void {
  const area = part("editor-area");
  if (on) area.dataset.deferredPasteRender = "true";
  else delete area.dataset.deferredPasteRender;
}

export function cancelDeferredRowRender(): void {
  deferred.generation += 1;
  if (deferred.frame !== 0) cancelAnimationFrame(deferred.frame);
  deferred.frame = 0;
  viewState.deferredRowTabId = null;
  setMark(false);
}

/** True while pasted rows are still being drawn for the tab. */
export function isDeferredRowRenderActive(tabId: string): boolean {
  return viewState.deferredRowTabId !== null && viewState.deferredRowTabId === tabId;
}


function activeTabText(tabId: string): string | null {
  if (editorState.activeTabId !== tabId) return null;
  return editorState.openTabs.find((tab) => tab.id === tabId)?.text ?? null;
}

function allRows(text: string): number[] {
  return Array.from({ length: linesOf(text).lineCount }, (_, index) => index + 1);
}

/** Draws one row fully in place (the element stays, so its style is kept) and clears its pending mark. */
function drawRow(text: string, row: number, byLine: ReadonlyMap<number, readonly LineDecoration[]>, charWidth: number): boolean {
  const element = rowElement(row);
  if (!element) return false;
  const { lines, source } = readersOf(text);
  const start = lines.lineStart(row);
  const end = lines.lineEnd(row);
  element.innerHTML =
    renderLineHtml(source.slice(start, end), start, end, byLine.get(row) ?? [], lineRenderContext(text)) +
    renderIndentGuides(indentGuideColumnsInText(source, start, end), charWidth);
  element.classList.remove("is-pending-paste-render");
  return true;
}

function finish(tabId: string, text: string): void {
  viewState.deferredRowTabId = null;
  deferred.frame = 0;
  setMark(false);
  takeTransientState(text);
  updateLineNumberMarks(text);
  markMinimapSearchRows(text);
  syncEditorScroll();
  tellViewUpdate("moved");
  const editor = el<HTMLTextAreaElement>("editor");
  // The input line follows the selection the user has now (the tab's may lag a frame).
  if (tabId === editorState.activeTabId && document.activeElement === editor) syncInputLineEditor(text);
}

/**
 * Draws `rows` of the new text (plus rows whose comment state changed and
 * the remembered decorated rows) over animation frames.
 */
export function renderRowsInFrames(
  tabId: string,
  oldText: string,
  newText: string,
  rows: readonly number[],
  remembered: readonly Element[],
): void {
  cancelDeferredRowRender();
  const generation = deferred.generation;
  viewState.deferredRowTabId = tabId;
  setMark(true);
  let queue: number[] | null = null;
  let byLine: Map<number, LineDecoration[]> | null = null;
  let next = 0;

  const restart = (current: string) => renderRowsInFrames(tabId, newText, current, allRows(current), []);

  const plan = (): boolean => {
    const count = linesOf(newText).lineCount;
    const wanted = new Set<number>([
      ...rows,
      ...findChangedLines(oldText, newText),
      ...currentRowsOf(remembered),
      ...unmatchedDecorationRows(newText),
    ]);
    const sorted = [...wanted].filter((row) => row >= 1 && row <= count).sort((a, b) => a - b);
    byLine = decorationsOfRows(newText, sorted);
    // The rows on screen first, so what the person looks at is highlighted in the first frames.
    const visible = getVisibleTextRangeNow(newText);
    const firstVisible = linesOf(newText).lineAt(visible.start);
    const lastVisible = linesOf(newText).lineAt(visible.end);
    const onScreen = (row: number) => row >= firstVisible && row <= lastVisible;
    queue = [...sorted.filter(onScreen), ...sorted.filter((row) => !onScreen(row))];
    return queue.length > 0;
  };

  const step = (): void => {
    deferred.frame = 0;
    if (generation !== deferred.generation) return;
    const current = activeTabText(tabId);
    if (current === null) return;
    if (current !== newText) {
      restart(current);
      return;
    }
    if (!queue && !plan()) {
      viewState.deferredRowTabId = null;
      setMark(false);
      return;
    }
    const sliceStart = performance.now();
    const charWidth = measureCharWidth();
    const drawn: number[] = [];
    let attempted = 0;
    while (next < queue!.length && (attempted === 0 || performance.now() - sliceStart < deferredFrameBudgetMs)) {
      const row = queue![next]!;
      next += 1;
      attempted += 1;
      if (drawRow(newText, row, byLine!, charWidth)) drawn.push(row);
    }
    syncLineNumberHeights(drawn);
    if (next < queue!.length) deferred.frame = requestAnimationFrame(step);
    else finish(tabId, newText);
  };

  deferred.frame = requestAnimationFrame(step);
}

// A tab's findings (a language server's diagnostics) are decorations of its
// rows. When the active tab's findings change, only the drawn rows whose
// findings changed are drawn again, with the gutter's marks: those on screen
// at once, the others of the drawn window after that frame is painted (a
// thousand findings over a long file changed a few dozen drawn rows at once,
// most of them below the screen). A row drawn later (scrolled into the
// window) takes the findings as they are then.
import { editorHooks, type EditorDiagnostic } from "../hooks";
import { linesOf } from "../model/editor-model";
import type { LineLookup } from "../model/line-index";
import { rangesTouching } from "../ranges-touching";
import { getActiveTab } from "../state";
import type { EditorTab } from "../tab-record";
import { afterPaint } from "./after-paint";
import { drawnRangeOf, lineOfElement, linesOnScreenNow } from "./row-window";
import { gutterMarks, setGutterMarks } from "./gutter-window";
import { renderRowDecorations } from "./row-render";
import { highlightLayer, viewState } from "./view-state";

/** The findings the drawn rows show: the tab's, for the text they were drawn for. */
let drawn: { tabId: string; text: string; findings: readonly EditorDiagnostic[] } | null = null;
/** The classes of every finding drawn so far: the marks a row may show. */
const findingClasses = new Set<string>();
/** The class attributes of the findings drawn so far, each split into `findingClasses` once. */
const classNamesSeen = new Set<string>();
/**
 * Drawn rows below or above the screen that still show findings from
 * before `drawn`'s: drawn after the paint of the frame that drew the screen.
 */
let behind: { tabId: string; text: string; rows: readonly number[] } | null = null;
const rowsBehind = afterPaint(drawRowsBehind);

const noFindings: readonly EditorDiagnostic[] = [];

function noteDrawn(tab: EditorTab, findings: readonly EditorDiagnostic[]): void {
  drawn = { tabId: tab.id, text: tab.text, findings };
  for (const { className } of findings) {
    if (classNamesSeen.has(className)) continue;
    classNamesSeen.add(className);
    for (const name of className.split(/\s+/)) if (name) findingClasses.add(name);
  }
}

function findingsOf(tab: EditorTab): readonly EditorDiagnostic[] {
  return editorHooks.getTabDiagnostics(tab.id) ?? noFindings;
}

function forgetRowsBehind(): void {
  behind = null;
  rowsBehind.cancel();
}

/** A tab was put into the editor: its rows show its findings as they are now. */
export function noteShownFindings(tab: EditorTab): void {
  // Rows left waiting are drawn when they are still this tab's.
  rowsBehind.flush();
  noteDrawn(tab, findingsOf(tab));
}

/** The active tab is left: the drawn rows still waiting for its findings are drawn now, before its view is kept. */
export function finishFindingRows(): void {
  rowsBehind.flush();
}

/** What one row shows of a list of findings: their places, kinds and messages. */
function rowFindings(findings: readonly EditorDiagnostic[], start: number, end: number, length: number): string {
  // A finding ending right at the row's start is drawn on it too, as the row's decorations take it.
  return rangesTouching(findings, start - 1, end + 1, length)
    .map((finding) => `${finding.start}:${finding.end}:${finding.className}:${finding.message}`)
    .join("\n");
}

/**
 * The rows of [first, last] that a finding of the list may be drawn on: each
 * touching finding's rows and one row on either side, in one pass over the
 * findings that touch the stretch instead of a look-up per row.
 */
function rowsNearFindings(findings: readonly EditorDiagnostic[], lines: LineLookup, length: number, first: number, last: number): Set<number> {
  const rows = new Set<number>();
  for (const finding of rangesTouching(findings, lines.lineStart(first) - 1, lines.lineEnd(last) + 1, length)) {
    const start = Math.min(Math.max(0, finding.start), length);
    const from = Math.max(first, lines.lineAt(start) - 1);
    const to = Math.min(last, lines.lineAt(Math.min(Math.max(start, finding.end), length)) + 1);
    for (let row = from; row <= to; row += 1) rows.add(row);
  }
  return rows;
}

/** Drawn rows holding a finding's mark, whatever text they were drawn for. */
function markedRows(): Set<number> {
  const rows = new Set<number>();
  for (const name of findingClasses) {
    for (const mark of highlightLayer().getElementsByClassName(name)) {
      const row = mark.closest("[data-line]");
      const line = row ? lineOfElement(row) : null;
      if (line !== null) rows.add(line);
    }
  }
  return rows;
}

/** The drawn rows whose findings differ between what they show and `findings`, sorted. */
function changedRows(tab: EditorTab, findings: readonly EditorDiagnostic[], before: typeof drawn, waiting: typeof behind): number[] {
  const window = drawnRangeOf(highlightLayer());
  if (!window) return [];
  const text = tab.text;
  const lines = linesOf(text);
  const last = Math.min(window.last, lines.lineCount);
  if (last < window.first) return [];
  const now = (row: number) => rowFindings(findings, lines.lineStart(row), lines.lineEnd(row), text.length);
  const candidates = rowsNearFindings(findings, lines, text.length, window.first, last);
  const changed = new Set<number>();
  if (before && before.tabId === tab.id && before.text === text) {
    // Rows still waiting for the findings before these show older ones: drawn whatever they show.
    if (waiting && waiting.tabId === tab.id && waiting.text === text) for (const row of waiting.rows) changed.add(row);
    for (const row of rowsNearFindings(before.findings, lines, text.length, window.first, last)) candidates.add(row);
    const shown = (row: number) => rowFindings(before.findings, lines.lineStart(row), lines.lineEnd(row), text.length);
    for (const row of candidates) if (!changed.has(row) && shown(row) !== now(row)) changed.add(row);
  } else {
    // Drawn for another text: their places are not this text's, so every row showing a mark goes with them.
    for (const row of markedRows()) if (row >= window.first && row <= last) changed.add(row);
    for (const row of candidates) if (now(row) !== "") changed.add(row);
  }
  return [...changed].filter((row) => row >= window.first && row <= last).sort((a, b) => a - b);
}

/** The rows left from the last change are drawn, for the findings as they are now. */
function drawRowsBehind(): void {
  const waiting = behind;
  behind = null;
  const tab = getActiveTab();
  if (!waiting || !tab || tab.id !== waiting.tabId || !viewState.targets || tab.lightweightMode) return;
  // Edited since: which rows show what is found again from their marks, and drawn now, the screen painted.
  if (tab.text !== waiting.text || drawn?.tabId !== tab.id || drawn.text !== tab.text) {
    drawFindingsChange(false);
    return;
  }
  renderRowDecorations(tab.text, waiting.rows);
}

/**
 * The active tab's findings changed (came, or went with an edit): the drawn
 * rows whose findings differ are drawn again, those on screen now and the
 * rest after this frame's paint, and the gutter marks the lines of the
 * findings as they are now.
 */
export function followFindingsChange(): void {
  drawFindingsChange(true);
}

function drawFindingsChange(screenFirst: boolean): void {
  const waiting = behind;
  forgetRowsBehind();
  const tab = getActiveTab();
  if (!tab) {
    drawn = null;
    return;
  }
  // No view mounted yet: nothing is drawn, so the next change draws every row that has a finding then.
  if (!viewState.targets) {
    drawn = null;
    return;
  }
  const findings = findingsOf(tab);
  const before = drawn;
  noteDrawn(tab, findings);
  if (tab.lightweightMode) return;
  const rows = changedRows(tab, findings, before, waiting);
  const screen = screenFirst && rows.length > 0 ? linesOnScreenNow(tab.text) : null;
  const onScreen = (row: number) => screen === null || (row >= screen.first && row <= screen.last);
  const later = rows.filter((row) => !onScreen(row));
  renderRowDecorations(tab.text, rows.filter(onScreen));
  if (later.length > 0) {
    behind = { tabId: tab.id, text: tab.text, rows: later };
    rowsBehind.request();
  }
  const marks = gutterMarks();
  setGutterMarks(marks.active, marks.bracketRows, new Set(editorHooks.getDiagnosticLineNumbers(tab, tab.text)));
}

// What `#editor` holds of the active document. A short document is held
// whole. Of a long one `#editor` holds the lines around the screen and the
// caret, placed at their offset in a scroller as tall as the document (see
// area-place.ts): the rows above and below are space there, one row per
// line, or in wrap mode one per row the lines above and below are estimated
// or measured to wrap into. Without wrapping the document's longest line,
// when it is not held, stands in for itself on the row next to the held
// lines, so the text area is as wide as the document. Offsets of `#editor`
// are document offsets moved to what it holds; every reader and writer of
// its value or selection goes through here. A selection reaching past what it holds is
// kept here and shown clamped (the part past the held lines is off screen);
// keys that extend it keep its anchor. A line too long to hold whole (no
// wrap) is never held with other lines: while the caret is on it (or, without
// a caret, the screen starts on it) `#editor` holds only a window of its
// columns around the caret, shifted by a text indent to where that window
// stands on the cell grid (see layout/column-window.ts), with the other lines'
// rows as space around it; else the lines it holds stop short of it, and its
// row is space. Caret moves off such a line go through the input line. In
// wrap mode a line that wraps on the cell grid is held alike, by a window of
// its whole rows, the rows before and after it as space (see
// layout/wrap-window.ts).
import { cssNumber } from "../css-number";
import { linesOf, readersOf, sourceOf, type TextReaders } from "../model/editor-model";
import type { LineLookup } from "../model/line-index";
import { textPaddingTop } from "./metrics";
import { documentScroller, editorTextArea, isEditorComposing } from "../dom";
import { placeArea, refitAreaHeight, rowsAboveArea } from "./area-place";
import { areaSpanServes, chooseAreaSpan, type AreaSpan } from "./area-span";
import { isWrapMode } from "../settings-access";
import { replaceAllChange, type SelectionRange, type TextReplacement } from "../model/apply-edit";
import { changeFromInput } from "./input-change";
import type { SelectionDirection } from "./selection";
import { anchorWrapView, cellRowTopAt, chooseWrapSpan, wrapLineTop, wrapRowScreenAt, wrapScreenLines, wrapSpanServes, wrapStandIns } from "../layout/wrap-layout";
import { cellsBefore, chooseColumnSlice, columnWindowMaxSelection, columnWindowMinLength, sliceHoldsSelection } from "../layout/column-window";
import { cellRowCount, cellRowOf, chooseRowWindow, rowWindowServes, wrapsOnCells } from "../layout/wrap-window";
import { screenColumns } from "../layout/column-screen";
import { getActiveTab } from "../state";

interface HeldText {
  /** The document text the held part was cut from. */
  source: string;
  /** Document offsets of the held part. */
  start: number;
  end: number;
  span: AreaSpan;
  /** The length of the stand-ins (the longest line) before and after the held part. */
  lead: number;
  trail: number;
  /** The rows of `#editor` the stand-ins take. */
  standInRows: number;
  /** Whether the rows around it count wrapped rows (wrap mode) or lines. */
  wrap: boolean;
  /**
   * True once a composition replaced a selection reaching past the held
   * lines: the rows around it no longer match the document's lines.
   */
  reshaped: boolean;
  /** True when it holds a window of columns of one very long line. */
  windowed: boolean;
  /** In wrap mode, the rows of that line before and after the window (it holds whole rows). */
  rowsBefore: number;
  rowsAfter: number;
}

const nothingHeld = (): HeldText => ({ source: "", start: 0, end: 0, span: { firstLine: 1, lastLine: 1 }, lead: 0, trail: 0, standInRows: 0, wrap: false, reshaped: false, windowed: false, rowsBefore: 0, rowsAfter: 0 });
let held: HeldText = nothingHeld();

interface ClampedSelection {
  document: SelectionRange;
  direction: SelectionDirection;
  /** The area offsets it is shown at. */
  area: SelectionRange;
  /** A key is extending it: while the area's anchor stays, so does the document's. */
  extending: boolean;
}

/** A document selection that `#editor` shows clamped. */
let clampedSelection: ClampedSelection | null = null;

/**
 * Set while `#editor` lags the document (it showed nothing of the edits
 * since): what brings it up to date, and the selection it will then hold,
 * which its readers get meanwhile. Its writers and native input run the
 * catch-up first.
 */
let lag: { follow: () => void; selection: () => SelectionRange } | null = null;

/** `#editor` lags the document until `follow` writes it with `selection` (or it is written anew). */
export function letAreaLag(follow: () => void, selection: () => SelectionRange): void {
  lag = { follow, selection };
}

export function isAreaLagging(): boolean {
  return lag !== null;
}

/** Brings a lagging `#editor` up to date; nothing when it is. */
export function catchUpArea(): void {
  const follow = lag?.follow;
  lag = null;
  follow?.();
}

function lineHeightOf(editor: HTMLTextAreaElement): number {
  const height = cssNumber(getComputedStyle(editor).lineHeight, 24);
  return height > 0 ? height : 24;
}

/** The lines of `text` on screen at a scroll position. */
function screenSpan(editor: HTMLTextAreaElement, scrollTop: number, text: string): AreaSpan {
  if (isWrapMode()) return wrapScreenLines(text, scrollTop);
  const lineHeight = lineHeightOf(editor);
  const first = Math.max(1, Math.floor(scrollTop / lineHeight) + 1);
  const rows = Math.max(1, Math.ceil((documentScroller().clientHeight || 800) / lineHeight));
  return { firstLine: first, lastLine: first + rows };
}

export function holdsWholeDocument(): boolean {
  return held.lead === 0 && held.trail === 0 && held.start === 0 && held.end === held.source.length;
}

/** The length of the held part as `#editor` has it now (native input may have changed it). */
function heldLength(): number {
  return Math.max(0, editorTextArea().value.length - held.lead - held.trail);
}

/** The document offset of an offset of `#editor` (a stand-in line counts as the held part's edge). */
export function toDocumentOffset(offset: number): number {
  return held.start + Math.min(Math.max(offset - held.lead, 0), heldLength());
}

/** The offset of `#editor` for a document offset, clamped into what it holds. */
export function toAreaOffset(offset: number): number {
  return held.lead + Math.min(Math.max(offset - held.start, 0), heldLength());
}

/** The document text `#editor` was last written with or took an edit of. */
export function areaSourceText(): string {
  return held.source;
}

/** [start, end) of the document as `#editor` has it now, or null when that is not all held. */
function readHeld(start: number, end: number): string | null {
  const heldEnd = held.start + heldLength();
  if (start < held.start || end > heldEnd || start > end) return null;
  return editorTextArea().value.slice(held.lead + start - held.start, held.lead + end - held.start);
}

/**
 * The change a native input made to what `#editor` holds, as a replacement
 * of `areaSourceText()`: from the event (see input-change.ts), or when the
 * event leaves it open, from comparing the held lines before and after
 * (never the whole document). `before` is the selection before the input,
 * `inserted` what the event says it inserted.
 */
export function areaInputChange(before: SelectionRange, inserted: string | null): TextReplacement {
  catchUpArea();
  const after = readAreaSelection();
  const heldBefore = held.end - held.start;
  const lengthBefore = held.source.length;
  const lengthAfter = lengthBefore - heldBefore + heldLength();
  const derived = changeFromInput({ before, after, lengthBefore, lengthAfter, inserted }, readHeld);
  if (derived) return derived;
  const oldPart = sourceOf(held.source).slice(held.start, held.end);
  const newPart = readHeld(held.start, held.start + heldLength()) ?? "";
  const part = replaceAllChange(oldPart, newPart);
  return { start: held.start + part.start, end: held.start + part.end, text: part.text };
}

/**
 * True when the document as `#editor` has it now is `length` long and holds
 * `text` at offset `start` (the text a composition committed there).
 */
export function areaHoldsTextAt(start: number, text: string, length: number): boolean {
  catchUpArea();
  const areaLength = held.source.length - (held.end - held.start) + heldLength();
  return areaLength === length && readHeld(start, start + text.length) === text;
}

/** The anchor of a selection: where it started, the caret being at its other end. */
function anchorOf(range: SelectionRange, direction: SelectionDirection): number {
  return direction === "backward" ? range.end : range.start;
}

function areaDirection(editor: HTMLTextAreaElement): SelectionDirection {
  return (editor.selectionDirection as SelectionDirection | null) ?? "none";
}

/**
 * A clamped selection that a key extended: the area kept its anchor and
 * moved its caret, so the document keeps its anchor and takes the caret.
 */
function extendedSelection(kept: ClampedSelection, editor: HTMLTextAreaElement): ClampedSelection | null {
  const area = { start: editor.selectionStart, end: editor.selectionEnd };
  const direction = areaDirection(editor);
  if (!kept.extending || anchorOf(area, direction) !== anchorOf(kept.area, kept.direction)) return null;
  const anchor = anchorOf(kept.document, kept.direction);
  const caret = toDocumentOffset(direction === "backward" ? area.start : area.end);
  const document = { start: Math.min(anchor, caret), end: Math.max(anchor, caret) };
  return { document, direction: caret < anchor ? "backward" : "forward", area, extending: true };
}

/** `#editor`'s selection in document offsets (a clamped one as it was set, or as a key extended it). */
export function readAreaSelection(): SelectionRange {
  if (lag) return { ...lag.selection() };
  const editor = editorTextArea();
  if (clampedSelection && editor.selectionStart === clampedSelection.area.start && editor.selectionEnd === clampedSelection.area.end) {
    return { ...clampedSelection.document };
  }
  clampedSelection = clampedSelection && extendedSelection(clampedSelection, editor);
  if (clampedSelection) return { ...clampedSelection.document };
  return { start: toDocumentOffset(editor.selectionStart), end: toDocumentOffset(editor.selectionEnd) };
}

/** The direction of `#editor`'s selection (a clamped one's as it was set or extended). */
export function readAreaSelectionDirection(): SelectionDirection {
  if (lag) return "none";
  readAreaSelection();
  return clampedSelection?.direction ?? areaDirection(editorTextArea());
}

/** A key is about to extend the selection natively: a clamped selection keeps its anchor. */
export function keepAnchorWhileExtending(): void {
  if (isSelectionClamped()) clampedSelection!.extending = true;
}

/** True when the document selection reaches past what `#editor` holds. */
export function isSelectionClamped(): boolean {
  if (!clampedSelection || lag) return false;
  const editor = editorTextArea();
  return editor.selectionStart === clampedSelection.area.start && editor.selectionEnd === clampedSelection.area.end;
}

/** Sets `#editor`'s selection from document offsets, only when it differs (every set raises a selection change). */
export function setAreaDocumentSelection(start: number, end: number, direction: SelectionDirection = "none"): void {
  catchUpArea();
  const editor = editorTextArea();
  const areaStart = toAreaOffset(start);
  const areaEnd = toAreaOffset(end);
  const clamped = toDocumentOffset(areaStart) !== start || toDocumentOffset(areaEnd) !== end;
  clampedSelection = clamped ? { document: { start, end }, direction, area: { start: areaStart, end: areaEnd }, extending: false } : null;
  const current = areaDirection(editor);
  const sameDirection = current === direction || (areaStart === areaEnd && direction === "none");
  if (editor.selectionStart === areaStart && editor.selectionEnd === areaEnd && sameDirection) return;
  editor.setSelectionRange(areaStart, areaEnd, direction);
}

/** How near the screen the caret's line is held (outside it, the screen's lines are). */
const caretLineReach = 50;

/** A window of line `line` still serves the screen while that line is near enough to be the one held for its caret. */
function windowServesScreen(line: number, screen: AreaSpan): boolean {
  return line >= screen.firstLine - caretLineReach && line <= screen.lastLine + caretLineReach;
}

function neededSpan(text: string, scrollTop: number, caret: number | null): AreaSpan {
  const editor = editorTextArea();
  const screen = screenSpan(editor, scrollTop, text);
  if (caret === null) return screen;
  const caretLine = lineOfOffset(text, caret);
  // The caret's line joins the screen's only when it is near; far off, the screen wins.
  if (caretLine < screen.firstLine - caretLineReach || caretLine > screen.lastLine + caretLineReach) return screen;
  return { firstLine: Math.min(screen.firstLine, caretLine), lastLine: Math.max(screen.lastLine, caretLine) };
}

function lineOfOffset(text: string, offset: number): number {
  return linesOf(text).lineAt(Math.min(Math.max(offset, 0), text.length));
}

interface StandIns {
  /** The text of `#editor` before and after the held part. */
  above: string;
  below: string;
  /** The rows of space above and below `#editor`. */
  rowsAbove: number;
  rowsBelow: number;
}

/** The text of a 1-based line, read through the text's own reader: a slice of a text just joined from its parts would copy it whole. */
function lineText({ lines, source }: TextReaders, line: number): string {
  return source.slice(lines.lineStart(line), lines.lineEnd(line));
}

/** What stands in for the lines above and below the held `span` of `text`. */
function standInsAround(text: string, span: AreaSpan, wrap: boolean): StandIns {
  if (wrap) {
    const { lead, trail } = wrapStandIns(text, span);
    return { above: "", below: "", rowsAbove: lead, rowsBelow: trail };
  }
  const readers = readersOf(text);
  const lines = readers.lines;
  const longest = lines.longestLine();
  // A line too long to hold counts in the scroll range by its cells (see view/scroll-sync.ts), not by a stand-in.
  const standsIn = !tooLongToHold(lineLength(lines, longest));
  const above = standsIn && longest < span.firstLine ? `${lineText(readers, longest)}\n` : "";
  const below = standsIn && longest > span.lastLine ? `\n${lineText(readers, longest)}` : "";
  return {
    above,
    below,
    rowsAbove: span.firstLine - 1 - (above ? 1 : 0),
    rowsBelow: lines.lineCount - span.lastLine - (below ? 1 : 0),
  };
}

/** The rows `#editor` holds without wrapping, or null in wrap mode (its height is measured). */
function heldRows(): number | null {
  return held.wrap ? null : held.span.lastLine - held.span.firstLine + 1 + held.standInRows;
}

function lineLength(lines: LineLookup, line: number): number {
  return lines.lineEnd(line) - lines.lineStart(line);
}

/**
 * True when a line of this length is never held whole: in wrap mode one
 * that wraps on the cell grid (see layout/wrap-window.ts), as the drawn row
 * does, which only a text area holding nothing else can.
 */
function tooLongToHold(length: number): boolean {
  return isWrapMode() ? wrapsOnCells(length) : length > columnWindowMaxSelection;
}

/** A window of one line held alone: document offsets, the line, and the text indent that places it. */
interface LineWindow {
  line: number;
  start: number;
  end: number;
  indent: number;
  /** In wrap mode, the rows of the line before and after the window; null without wrapping. */
  rows: { before: number; after: number } | null;
}

/**
 * The window to hold of line `line` when it is too long to hold whole:
 * around `caret` (a document offset on it), or the screen's columns
 * without one. Null when the line is held as lines are.
 */
function lineWindow(text: string, line: number, caret: number | null, scrollTop: number): LineWindow | null {
  // A lightweight tab's text is what `#editor` shows: it stays whole.
  const wrap = isWrapMode();
  if (text.length <= (wrap ? columnWindowMinLength : columnWindowMaxSelection) || getActiveTab()?.lightweightMode) return null;
  const readers = readersOf(text);
  const lines = readers.lines;
  if (!tooLongToHold(lineLength(lines, line))) return null;
  const lineStart = lines.lineStart(line);
  const whole = lineText(readers, line);
  const at = caret === null ? null : Math.min(Math.max(caret - lineStart, 0), whole.length);
  if (wrap) {
    // The caret's rows, and the screen's when near.
    const rows = wrapRowScreenAt(text, lineStart, scrollTop);
    const window = rows && chooseRowWindow(whole, rows, at);
    if (!window) return null;
    return { line, start: lineStart + window.start, end: lineStart + window.end, indent: 0, rows: { before: window.rowsBefore, after: window.rowsAfter } };
  }
  const screen = screenColumns();
  const slice = screen && chooseColumnSlice(whole, screen, at, true);
  if (!screen || !slice) return null;
  const indent = cellsBefore(whole, slice.start, screen.tabSize) * screen.charWidth;
  return { line, start: lineStart + slice.start, end: lineStart + slice.end, indent, rows: null };
}

function setTextIndent(editor: HTMLTextAreaElement, px: number): void {
  const value = px > 0 ? `${px}px` : "";
  if (editor.style.textIndent !== value) editor.style.textIndent = value;
}

/** `#editor` wraps on the cell grid while it holds a window of a very long line's rows. */
function setCellWrap(editor: HTMLTextAreaElement, on: boolean): void {
  if (on) editor.dataset.cellWrap = "true";
  else delete editor.dataset.cellWrap;
}

/** Places a held window of a wrapped line's rows: the rows around it as space, its own height measured. */
function placeRowWindow(text: string): void {
  const { lead, trail } = wrapStandIns(text, held.span);
  placeArea({ rowsAbove: lead + held.rowsBefore, rowsBelow: trail + held.rowsAfter, rows: null });
}

/** Writes a window of one line into `#editor`, the rows of the lines around it as space. */
function writeLineWindow(editor: HTMLTextAreaElement, text: string, window: LineWindow): void {
  const span = { firstLine: window.line, lastLine: window.line };
  const wrap = window.rows !== null;
  const rowsBefore = window.rows?.before ?? 0;
  const rowsAfter = window.rows?.after ?? 0;
  held = { source: text, start: window.start, end: window.end, span, lead: 0, trail: 0, standInRows: 0, wrap, reshaped: false, windowed: true, rowsBefore, rowsAfter };
  clampedSelection = null;
  const value = sourceOf(text).slice(window.start, window.end);
  setTextIndent(editor, window.indent);
  setCellWrap(editor, wrap);
  if (editor.value !== value) editor.value = value;
  if (wrap) placeRowWindow(text);
  else placeArea({ rowsAbove: window.line - 1, rowsBelow: linesOf(text).lineCount - window.line, rows: 1 });
}

/** The line the held part is chosen around: the caret's when it is needed, else the screen's first. */
function anchorLine(text: string, needed: AreaSpan, caret: number | null): number {
  const caretLine = caret === null ? null : lineOfOffset(text, caret);
  return caretLine !== null && caretLine >= needed.firstLine && caretLine <= needed.lastLine ? caretLine : needed.firstLine;
}

/** `span` cut to the lines around `anchor` (inside it) that are not too long to hold whole. */
function spanWithoutLongLines(lines: LineLookup, span: AreaSpan, anchor: number): AreaSpan {
  const holdable = (line: number) => !tooLongToHold(lineLength(lines, line));
  const at = Math.min(Math.max(anchor, span.firstLine), span.lastLine);
  let first = at;
  let last = at;
  while (first > span.firstLine && holdable(first - 1)) first -= 1;
  while (last < span.lastLine && holdable(last + 1)) last += 1;
  return { firstLine: first, lastLine: last };
}

/**
 * Writes `text` into `#editor`: whole when short, else the lines around the
 * screen at `scrollTop` (the current one by default) and around `caret`
 * when that is near. The selection is not set here. In wrap mode the line
 * at `scrollTop` is kept on screen once the new lines have been measured.
 * `screenOnly`: without wrapping, a long text's margin around them is left
 * out (it no longer serves the screen, so the next follow of the screen
 * writes it), which keeps a tab's first frame from laying out hundreds of
 * lines nobody sees yet.
 */
export function writeAreaText(text: string, scrollTop?: number, caret: number | null = null, screenOnly = false): void {
  lag = null;
  const editor = editorTextArea();
  const lines = linesOf(text);
  const top = scrollTop ?? documentScroller().scrollTop;
  const wrap = isWrapMode();
  const needed = neededSpan(text, top, caret);
  let span = wrap ? chooseWrapSpan(lines.lineCount, needed) : chooseAreaSpan(lines.lineCount, needed, screenOnly ? 0 : undefined);
  // Wrapped, a lightweight tab's lines are all held as they are (its text area is what shows them).
  if (tooLongToHold(lineLength(lines, lines.longestLine())) && !(wrap && getActiveTab()?.lightweightMode)) {
    const anchor = anchorLine(text, needed, caret);
    const window = lineWindow(text, anchor, caret !== null && lineOfOffset(text, caret) === anchor ? caret : null, top);
    if (window) {
      writeLineWindow(editor, text, window);
      return;
    }
    span = spanWithoutLongLines(lines, span, anchor);
  }
  const start = lines.lineStart(span.firstLine);
  const end = span.lastLine >= lines.lineCount ? text.length : lines.lineEnd(span.lastLine);
  setTextIndent(editor, 0);
  setCellWrap(editor, false);
  const whole = start === 0 && end === text.length;
  const around = whole ? { above: "", below: "", rowsAbove: 0, rowsBelow: 0 } : standInsAround(text, span, wrap);
  const { above, below } = around;
  const standInRows = (above ? 1 : 0) + (below ? 1 : 0);
  held = { ...nothingHeld(), source: text, start, end, span, lead: above.length, trail: below.length, standInRows, wrap };
  clampedSelection = null;
  // The held lines through the buffer: a slice of the text itself would copy a text just joined from its parts.
  const value = whole ? text : above + sourceOf(text).slice(start, end) + below;
  if (editor.value !== value) {
    if (wrap) anchorWrapView(text, top);
    editor.value = value;
  }
  placeArea({ rowsAbove: around.rowsAbove, rowsBelow: around.rowsBelow, rows: heldRows() });
}

/** The document lines `#editor` holds of `text`, or null when it holds another text. */
export function heldLineSpan(text: string): AreaSpan | null {
  return held.source === text ? { ...held.span } : null;
}

/**
 * In wrap mode, after heights changed (lines measured, another width): the
 * space around the held part becomes as many rows as the lines there are
 * estimated or measured to wrap into, and `#editor` as tall as it wraps
 * what it holds. True when the held lines moved in the scroller.
 */
export function refitWrapStandIns(text: string): boolean {
  if (!isWrapMode() || !held.wrap || held.source !== text || isEditorComposing()) return false;
  if (holdsWholeDocument()) {
    placeArea({ rowsAbove: 0, rowsBelow: 0, rows: null });
    return false;
  }
  const around = wrapStandIns(text, held.span);
  const lead = around.lead + held.rowsBefore;
  const trail = around.trail + held.rowsAfter;
  const before = rowsAboveArea();
  // The held lines keep their place on screen: the scroll moves with the space above them.
  const scroller = documentScroller();
  const scrollTop = scroller.scrollTop + (lead - before) * lineHeightOf(editorTextArea());
  placeArea({ rowsAbove: lead, rowsBelow: trail, rows: null });
  if (lead === before) return false;
  scroller.scrollTop = Math.max(0, scrollTop);
  return true;
}

/** True when `#editor` holds `text`'s lines for the screen at the current scroll position. */
export function areaServesScreen(text: string): boolean {
  if (held.source !== text || held.wrap !== isWrapMode()) return false;
  const editor = editorTextArea();
  const lineCount = linesOf(text).lineCount;
  const scrollTop = documentScroller().scrollTop;
  if (held.wrap && held.windowed) return windowServesScreen(held.span.firstLine, screenSpan(editor, scrollTop, text)) && rowWindowServesScreen(text, scrollTop);
  if (held.wrap) return wrapSpanServes(lineCount, held.span, screenSpan(editor, scrollTop, text));
  if (holdsWholeDocument()) return true;
  if (held.windowed) return windowServesScreen(held.span.firstLine, screenSpan(editor, scrollTop, text));
  return areaSpanServes(lineCount, held.span, screenSpan(editor, scrollTop, text));
}

/** A held window of a wrapped line's rows still holds the screen's rows of that line at `scrollTop`. */
function rowWindowServesScreen(text: string, scrollTop: number): boolean {
  const readers = readersOf(text);
  const lines = readers.lines;
  const line = held.span.firstLine;
  if (line > lines.lineCount) return false;
  const lineStart = lines.lineStart(line);
  const rows = wrapRowScreenAt(text, lineStart, scrollTop);
  const slice = { start: held.start - lineStart, end: held.start - lineStart + heldLength() };
  if (!rows) return false;
  const whole = lineText(readers, line);
  const total = cellRowCount(whole, rows.columns, rows.tabSize);
  if (rowWindowServes(whole, slice, rows, total)) return true;
  // Far from the screen the window is the caret's: it serves while writing it anew would hold the same.
  const caret = getActiveTab()?.selectionEnd ?? null;
  const chosen = chooseRowWindow(whole, rows, caret !== null && lineOfOffset(text, caret) === line ? caret - lineStart : null, total);
  return chosen !== null && chosen.start === slice.start && chosen.end === slice.end;
}

/** True when `#editor` holds the lines of both ends of a document selection. */
export function areaHoldsSelection(text: string, start: number, end: number): boolean {
  if (held.source !== text) return false;
  if (holdsWholeDocument()) return true;
  const low = Math.min(start, end);
  const high = Math.max(start, end);
  if (held.windowed) return low >= held.start && high <= held.end;
  return (low >= held.start || held.start === 0) && (high <= held.end || held.end === text.length);
}

/** A held window of a one-line document serves `offset` when it holds it with room for a key to move. */
function heldWindowServes(text: string, offset: number): boolean {
  const readers = readersOf(text);
  const lines = readers.lines;
  const line = held.span.firstLine;
  if (line > lines.lineCount || lineOfOffset(text, offset) !== line) return false;
  const lineStart = lines.lineStart(line);
  const slice = { start: held.start - lineStart, end: held.start - lineStart + heldLength() };
  const at = offset - lineStart;
  return sliceHoldsSelection(lineText(readers, line), slice, at, at, at);
}

/** True when `#editor` holds the line of `offset` and enough lines around it for a key to move within them. */
export function areaHoldsLinesAround(text: string, offset: number): boolean {
  if (held.source !== text) return false;
  if (holdsWholeDocument()) return true;
  if (held.windowed) return heldWindowServes(text, offset);
  const line = lineOfOffset(text, offset);
  const needed = { firstLine: line, lastLine: line };
  const lineCount = linesOf(text).lineCount;
  return held.wrap ? wrapSpanServes(lineCount, held.span, needed) : areaSpanServes(lineCount, held.span, needed);
}

/** Forgets what `#editor` holds (it was emptied). */
export function forgetAreaText(): void {
  lag = null;
  held = nothingHeld();
  clampedSelection = null;
}

/**
 * `#editor` took an edit of its held part natively (typing, composition):
 * `text` is the document with it. False when `#editor` must be written anew
 * (a composition replaced a selection past the held lines).
 */
export function adoptAreaEdit(text: string): boolean {
  catchUpArea();
  if (held.reshaped) return false;
  // A window holds one line: an edit that adds or joins lines writes `#editor` anew.
  if (held.windowed && linesOf(text).lineCount !== linesOf(held.source).lineCount) return false;
  if (holdsWholeDocument() || held.source === "") {
    held = { ...nothingHeld(), source: text, end: text.length, span: { firstLine: 1, lastLine: linesOf(text).lineCount }, wrap: held.wrap };
  } else {
    const end = held.start + heldLength();
    held = { ...held, source: text, end, span: { firstLine: held.span.firstLine, lastLine: linesOf(text).lineAt(end) } };
  }
  if (held.windowed && held.wrap) {
    followRowWindowEdit(text);
    return true;
  }
  refitAreaHeight(heldRows());
  return true;
}

/**
 * A held window of a wrapped line's rows took an edit: the rows after it
 * are the line's rows past the one its last character is now on (its start
 * stays a row start, as the text before it is unchanged).
 */
function followRowWindowEdit(text: string): void {
  const readers = readersOf(text);
  const line = held.span.firstLine;
  const lineStart = readers.lines.lineStart(line);
  const rows = wrapRowScreenAt(text, lineStart);
  const end = held.end - lineStart;
  if (!rows || end <= 0) return;
  const whole = lineText(readers, line);
  const total = cellRowCount(whole, rows.columns, rows.tabSize);
  const last = end >= whole.length ? total - 1 : cellRowOf(whole, end - 1, rows.columns, rows.tabSize);
  held = { ...held, rowsAfter: Math.max(0, total - 1 - last) };
  placeRowWindow(text);
}

/**
 * A composition starts over `#editor`'s selection. When that reaches past
 * the held lines, the text area replaces only its held part: from here on
 * the document it stands for is the one without the selected parts it does
 * not hold, so the composed text takes the place of the whole selection.
 */
export function beginAreaComposition(): void {
  catchUpArea();
  if (!isSelectionClamped()) return;
  const { start: low, end: high } = clampedSelection!.document;
  const source = held.source;
  const before = source.slice(0, Math.min(low, held.start));
  const after = source.slice(Math.max(high, held.end));
  const part = source.slice(held.start, held.end);
  held = { ...held, source: before + part + after, start: before.length, end: before.length + part.length, reshaped: true };
  clampedSelection = null;
}

/** A scroll position that puts the line of `offset` mid-screen (for holding the lines around it). */
export function scrollTopAround(text: string, offset: number): number {
  const editor = editorTextArea();
  const line = lineOfOffset(text, offset);
  const top = isWrapMode() ? textPaddingTop(getComputedStyle(editor)) + wrapLineTop(text, line) + cellRowTopAt(text, offset) : (line - 1) * lineHeightOf(editor);
  return Math.max(0, top - (documentScroller().clientHeight || 800) / 2);
}

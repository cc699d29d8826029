// The input line: a one-line text area laid exactly over the line that holds
// the selection. It shows the caret and takes the keystrokes; its text and
// native selection are transparent, so the editing-line layer beneath draws
// the line and the selection surface paints its selection.
import { el, setHidden, setMarkup } from "../../ui";
import { isEditorFocused } from "../focus";
import { renderLineWhitespaceMarks } from "../line-render";
import { sizeHorizontalScrollbar, syncEditorScroll } from "./scroll-sync";
import { getHorizontalScroll } from "../layout/horizontal-scroll";
import { getRowGeometry, updateLineNumberMarks } from "./line-numbers";
import { measureCharWidth } from "../layout/measure";
import { hideEditingLine, renderEditingLine, type EditingLineFrame } from "./editing-line";
import { isDeferredRenderActive } from "./deferred-highlight";
import { renderLine } from "./row-render";
import { clamp, getLineRangeAt } from "../text";
import { linesOf, modelHolding, multiCaretRanges, sourceOf } from "../model/editor-model";
import type { TextBuffer } from "../text-buffer";
import { editorPane, documentScroller, editorTextArea, focusQuietly, inputLineEditor, isEditorComposing } from "../dom";
import { getTextRightPadding, measureLineX, readEditorMetrics } from "../editing/metrics";
import { isAreaLagging } from "../editing/area-window";
import { flushEditorMirror } from "../editing/mirror";
import { getEditorSelection, setAreaSelection, type SelectionDirection } from "../editing/selection";
import { isWrapMode } from "../settings-access";
import { editingState, inputLineInset } from "../editing/state";
import { getActiveTab } from "../state";
import { cssNumber } from "../css-number";
import { cellsBefore, chooseInputSlice, columnWindowMinLength, sliceHoldsSelection } from "../layout/column-window";
import { cellTabSize, screenColumns } from "../layout/column-screen";
import { lineCells } from "../layout/wrap-heights";
import { redrawColumnWindows } from "./column-redraw";

function whitespaceLayer(): HTMLElement {
  return el("input-line-whitespace-layer");
}

function selectionSurface(): HTMLElement {
  return el("input-line-selection-surface");
}

function editorStyle(): CSSStyleDeclaration {
  return getComputedStyle(editorTextArea());
}

function getInputLineRightPadding(style: CSSStyleDeclaration): number {
  return getTextRightPadding(style);
}

/**
 * The horizontal scroll of the editor and of the input line, when a placement
 * knows both without laying out the page again: both are 0 and the input
 * line's text fits in it, so nothing it is given can scroll it; or it holds
 * a window of a long line, whose scroll follows from the cell grid (see
 * `windowScroll`).
 */
interface KnownScroll {
  paddingLeft: number;
  /** The editor's scroll past the start of what the input line holds on the cell grid. */
  editor: number;
  input: number;
}

/**
 * The input line's scroll for the editor's `editorScroll` while it holds a
 * window of a long line (null while it holds a whole line): the editor's
 * minus the window's place on the grid, within the input line's own range.
 * Its text is on the cell grid, so that range is known without reading it
 * back, which would lay out the page (a keystroke at the end of such a line
 * read it twice).
 */
function windowScroll(editorScroll: number, style: CSSStyleDeclaration): number | null {
  if (editingState.inputLineEnd === null) return null;
  const input = inputLineEditor();
  const textWidth = lineCells(input.value, 0, input.value.length, cellTabSize(style)) * measureCharWidth(style);
  const most = Math.max(0, Math.round(inputLineInset + textWidth - cssNumber(input.style.width, 0)));
  return clamp(editorScroll - editingState.inputLineShift, 0, most);
}

/**
 * Whether the input line's caret lies inside its visible part at its scroll
 * `scroll` (while it holds a window): setting its selection scrolled it
 * only when not.
 */
function caretInView(scroll: number, style: CSSStyleDeclaration): boolean {
  const input = inputLineEditor();
  const caret = input.selectionDirection === "backward" ? input.selectionStart : input.selectionEnd;
  const x = inputLineInset + lineCells(input.value, 0, caret, cellTabSize(style)) * measureCharWidth(style);
  return x >= scroll && x <= scroll + cssNumber(input.style.width, 0);
}

/** Writes the input line's scroll for the editor's `editorScroll`; answers what is known of both scrolls after it. */
function scrollInputLine(editorScroll: number, paddingLeft: number, style: CSSStyleDeclaration): KnownScroll | undefined {
  const input = inputLineEditor();
  const windowed = windowScroll(editorScroll, style);
  input.scrollLeft = windowed ?? Math.max(0, editorScroll - editingState.inputLineShift);
  return windowed === null ? undefined : { paddingLeft, editor: editorScroll - editingState.inputLineShift, input: windowed };
}

/**
 * Moves the whitespace marks as the input line's text is scrolled: by a
 * text indent inside the clipping layer, which (unlike writing a scroll
 * offset) lays nothing out at once.
 */
function shiftWhitespaceLayer(layer: HTMLElement, scroll: number): void {
  const indent = `${-scroll}px`;
  if (layer.style.textIndent !== indent) layer.style.textIndent = indent;
}

export function placeInputLineHorizontally(style: CSSStyleDeclaration = editorStyle(), known?: KnownScroll): void {
  const input = inputLineEditor();
  if (input.hidden) return;
  const paddingLeft = known?.paddingLeft ?? readEditorMetrics(style).paddingLeft;
  const inputScroll = known ? known.input : input.scrollLeft;
  const x = isWrapMode()
    ? paddingLeft - inputLineInset
    : paddingLeft - inputLineInset - (known ? known.editor : getHorizontalScroll() - editingState.inputLineShift) + inputScroll;
  input.style.left = `${x}px`;
  const layer = whitespaceLayer();
  layer.style.left = `${x + inputLineInset}px`;
  shiftWhitespaceLayer(layer, inputScroll);
}

/**
 * `inputWidth`: the input line's width just set, so that reading it back does
 * not lay out the page mid-keystroke; `lineHeight` and `known`: what the
 * placement already read.
 */
/** Draws the input line's whitespace marks and sizes their layer; its place across and its scroll come with the input line's (`placeInputLineHorizontally`). */
function renderInputLineWhitespace(lineText: string, inputWidth: number, lineHeight: string): void {
  const input = inputLineEditor();
  const layer = whitespaceLayer();
  layer.hidden = false;
  // Escaped: the line is document text.
  setMarkup(layer, renderLineWhitespaceMarks(lineText));
  layer.style.top = input.style.top;
  layer.style.height = input.style.height;
  layer.style.minHeight = input.style.minHeight;
  layer.style.width = `${Math.max(1, inputWidth - 2 * inputLineInset)}px`;
  layer.style.lineHeight = lineHeight;
}

/** Paints the input line's selection [start, end) (line offsets) on the surface, or hides it. */
export function renderInputLineSelection(start?: number, end?: number): void {
  const input = inputLineEditor();
  const surface = selectionSurface();
  const layer = el("editing-line-layer");
  const from = start ?? input.selectionStart;
  const to = end ?? input.selectionEnd;
  if (
    input.hidden ||
    layer.hidden ||
    editingState.inputLineStart === null ||
    document.activeElement !== input ||
    input.dataset.composing === "true" ||
    from === to
  ) {
    setHidden(surface, true);
    return;
  }
  const style = editorStyle();
  const { paddingLeft } = readEditorMetrics(style);
  const scroll = getHorizontalScroll();
  const paneWidth = editorPane().clientWidth;
  const xOf = (offset: number): number =>
    clamp(paddingLeft - scroll + editingState.inputLineShift + measureLineX(input.value, offset, style), 0, paneWidth);
  const left = xOf(Math.min(from, to));
  const right = xOf(Math.max(from, to));
  if (right <= left) {
    setHidden(surface, true);
    return;
  }
  surface.style.left = `${left}px`;
  surface.style.top = `${layer.offsetTop}px`;
  surface.style.width = `${right - left}px`;
  surface.style.height = `${layer.offsetHeight}px`;
  surface.hidden = false;
}

export function refreshInputLineSelection(): void {
  const input = inputLineEditor();
  if (editingState.inputLineStart !== null && document.activeElement === input) {
    renderInputLineSelection(input.selectionStart, input.selectionEnd);
  } else {
    renderInputLineSelection();
  }
}

let selectionRefreshFrame = 0;

export function scheduleInputLineSelectionRefresh(): void {
  cancelAnimationFrame(selectionRefreshFrame);
  selectionRefreshFrame = requestAnimationFrame(() => {
    selectionRefreshFrame = 0;
    refreshInputLineSelection();
  });
}

/**
 * The state the input line was last laid out for by `syncInputLineEditor`,
 * its text by what reads it (`sourceOf`): a buffer, which stands for one
 * text and is compared by identity (comparing the strings reads both whole
 * on every key), or a text no buffer holds.
 */
let laidOut: { source: string | TextBuffer; start: number; end: number; focused: boolean; holdsFocus: boolean } | null = null;

/**
 * Whether the input line already shows this selection of this text, as laid
 * out by `syncInputLineEditor` and untouched since: a selection sync of the
 * same state (the input line's own select events after a keystroke) has
 * nothing to redraw.
 */
export function isInputLineShowing(text: string, start: number, end: number): boolean {
  return (
    laidOut !== null &&
    editingState.inputLineStart !== null &&
    laidOut.start === start &&
    laidOut.end === end &&
    laidOut.focused === isEditorFocused() &&
    laidOut.holdsFocus === (document.activeElement === inputLineEditor()) &&
    multiCaretRanges().length < 2 &&
    laidOut.source === sourceOf(text)
  );
}

/** Where the line the input line was placed on starts (a window's line found in `text`), or null. */
function placedLineStart(text: string): number | null {
  const placed = editingState.inputLineStart;
  if (placed === null || editingState.inputLineEnd === null) return placed;
  return lineAround(text, Math.min(placed, text.length)).start;
}

/**
 * The line around `offset`: from the active tab's line index when `text` is
 * its text (a search for the line feeds before and after would pass over the
 * whole of a line of a megabyte, several times a key).
 */
function lineAround(text: string, offset: number): { start: number; end: number } {
  const model = modelHolding(text);
  return model ? model.lineRangeAt(clamp(offset, 0, text.length)) : getLineRangeAt(text, offset);
}

/** Draws the line the input line left in the highlight layer again. */
function redrawLeftLine(text: string, lineStart: number): void {
  const previous = editingState.inputLineStart;
  if (previous !== null && placedLineStart(text) !== lineStart) {
    renderLine(text, Math.min(previous, text.length), editingState.inputLineRow);
    editingState.inputLineRow = null;
  }
}

/** What the input line holds of its line: document offsets and the px on the cell grid before it. */
interface InputLinePart {
  start: number;
  end: number;
  shift: number;
}

const wholeLine = (lineStart: number, lineText: string): InputLinePart => ({ start: lineStart, end: lineStart + lineText.length, shift: 0 });

/**
 * What the input line holds of the line at `lineStart` for the selection
 * [lo, hi] with its caret at `caret`: the whole line, or of a very long
 * one a window of columns around the caret (the one it holds, while that
 * still suits); null when the selection is too wide for a window.
 */
function inputLinePart(text: string, lineStart: number, lineText: string, lo: number, hi: number, caret: number, style: CSSStyleDeclaration): InputLinePart | null {
  const screen = lineText.length > columnWindowMinLength ? screenColumns(style) : undefined;
  if (!screen) return wholeLine(lineStart, lineText);
  const input = inputLineEditor();
  const placed = editingState.inputLineStart;
  const [low, high, at] = [lo - lineStart, hi - lineStart, caret - lineStart];
  const shiftOf = (start: number): number => cellsBefore(lineText, start, screen.tabSize) * screen.charWidth;
  if (placed !== null && !input.hidden && placed >= lineStart && placed - lineStart + input.value.length <= lineText.length) {
    const kept = { start: placed - lineStart, end: placed - lineStart + input.value.length };
    if (sliceHoldsSelection(lineText, kept, low, high, at) && lineText.slice(kept.start, kept.end) === input.value) {
      return { start: placed, end: placed + input.value.length, shift: shiftOf(kept.start) };
    }
  }
  const slice = chooseInputSlice(lineText, screen, low, high, at);
  if (slice === "too-wide") return null;
  if (!slice) return wholeLine(lineStart, lineText);
  return { start: lineStart + slice.start, end: lineStart + slice.end, shift: shiftOf(slice.start) };
}

/**
 * Places the input line on `row` holding `part` of `lineText` (steps shared by every
 * placement). Everything it needs of the page's style and geometry is read
 * before it writes anything, so a keystroke lays out the page once here.
 * Answers the scroll it knows (see `KnownScroll`) for the steps after it.
 */
function layInputLine(
  text: string,
  lineText: string,
  lineStart: number,
  row: number,
  style: CSSStyleDeclaration,
  part: InputLinePart = wholeLine(lineStart, lineText),
): KnownScroll | undefined {
  const partText = part.start === lineStart && part.end === lineStart + lineText.length ? lineText : sourceOf(text).slice(part.start, part.end);
  const editor = editorTextArea();
  const input = inputLineEditor();
  const metrics = readEditorMetrics(style);
  const lineHeight = style.lineHeight;
  const rightPadding = getInputLineRightPadding(style);
  const scrollTop = documentScroller().scrollTop;
  const editorWidth = editor.clientWidth;
  const editorScroll = getHorizontalScroll();
  const charWidth = measureCharWidth(style);
  const wrap = isWrapMode();
  const width = Math.max(editorWidth - metrics.paddingLeft - rightPadding + 2 * inputLineInset, 9);
  const widthCss = `${width}px`;
  const known: KnownScroll | undefined =
    !wrap &&
    editorScroll === 0 &&
    part.shift === 0 &&
    !input.hidden &&
    input.value === partText &&
    input.style.width === widthCss &&
    input.scrollLeft === 0 &&
    input.scrollWidth <= input.clientWidth
      ? { paddingLeft: metrics.paddingLeft, editor: 0, input: 0 }
      : undefined;
  editingState.inputLineStart = part.start;
  editingState.inputLineEnd = partText === lineText ? null : part.end;
  editingState.inputLineShift = part.shift;
  editingState.inputLineRow = row;
  input.hidden = false;
  if (input.value !== partText) input.value = partText;
  let top = metrics.paddingTop + (row - 1) * metrics.lineHeight - scrollTop;
  let height = metrics.lineHeight;
  input.style.left = `${metrics.paddingLeft - inputLineInset}px`;
  input.style.width = widthCss;
  input.style.lineHeight = lineHeight;
  if (wrap) {
    // Only during a composition: the line may wrap into several rows.
    input.style.height = `${height}px`;
    height = Math.max(metrics.lineHeight, input.scrollHeight);
    top = getRowGeometry(text, row).top - documentScroller().scrollTop;
  }
  input.style.top = `${top}px`;
  input.style.height = `${height}px`;
  input.style.minHeight = `${height}px`;
  const placed = known ?? scrollInputLine(editorScroll, metrics.paddingLeft, style);
  const frame: EditingLineFrame = { ...metrics, lineHeightCss: lineHeight, scrollTop, editorWidth, horizontalScroll: editorScroll, charWidth };
  renderEditingLine(text, lineText, lineStart, lineStart + lineText.length, row, style, frame);
  renderInputLineWhitespace(partText, Math.round(width), lineHeight);
  // Placed across by the caller, once its selection is set (which can scroll
  // it): placing here too read its scroll back between writes, a layout of
  // the page each time.
  return placed;
}

function directionFor(lo: number, hi: number): SelectionDirection {
  const editor = editorTextArea();
  if (editor.selectionStart === lo && editor.selectionEnd === hi) {
    return (editor.selectionDirection as SelectionDirection | null) ?? "none";
  }
  return "none";
}

/**
 * The selection as the user has it now. While `#editor` has the focus its
 * own selection is the newest: a caret key moved it natively and the tab
 * takes it only at the next selection sync, a frame or more later, so an
 * overlay following a scroll in between must not put the caret back.
 */
function liveSelection(text: string, tab: { selectionStart: number; selectionEnd: number }): { start: number; end: number } {
  const stored = { start: tab.selectionStart, end: tab.selectionEnd };
  if (isEditorComposing()) return stored;
  const focused = document.activeElement;
  if (focused === editorTextArea()) return editingState.editorValueStale ? stored : getEditorSelection();
  const lineStart = editingState.inputLineStart;
  if (focused !== inputLineEditor() || lineStart === null || lineStart > text.length) return stored;
  // The input line's own caret, while `text` still holds what it shows (its line, or a window of a long one), read through its buffer.
  return sourceOf(text).startsWith(inputLineEditor().value, lineStart) ? getEditorSelection() : stored;
}

/**
 * Lays the input line over the line of the selection (default: the one the
 * user has now, see `liveSelection`), or hides it when the selection spans lines, wrap mode is on
 * outside a composition, several carets exist or a deferred render runs.
 */
export function syncInputLineEditor(text: string, selectionStart?: number, selectionEnd?: number): void {
  laidOut = null;
  const tab = getActiveTab();
  if (
    !tab ||
    isDeferredRenderActive(tab.id) ||
    multiCaretRanges().length >= 2 ||
    (isWrapMode() && !isEditorComposing())
  ) {
    hideInputLineEditor();
    return;
  }
  const live = selectionStart === undefined || selectionEnd === undefined ? liveSelection(text, tab) : null;
  const start = clamp(selectionStart ?? live?.start ?? 0, 0, text.length);
  const end = clamp(selectionEnd ?? live?.end ?? 0, 0, text.length);
  const lo = Math.min(start, end);
  const hi = Math.max(start, end);
  const line = lineAround(text, hi);
  if (lo < line.start) {
    hideInputLineEditor();
    return;
  }
  const style = editorStyle();
  const direction = directionFor(lo, hi);
  const lineText = sourceOf(text).slice(line.start, line.end);
  const part = inputLinePart(text, line.start, lineText, lo, hi, direction === "backward" ? lo : hi, style);
  if (!part) {
    hideInputLineEditor();
    return;
  }
  const sameLine = placedLineStart(text) === line.start;
  redrawLeftLine(text, line.start);
  const row = sameLine && editingState.inputLineRow !== null ? editingState.inputLineRow : linesOf(text).lineAt(line.start);
  const input = inputLineEditor();
  let known = layInputLine(text, lineText, line.start, row, style, part);
  setAreaSelection(input, lo - part.start, hi - part.start, direction);
  if (known && editingState.inputLineEnd !== null && !caretInView(known.input, style)) known = undefined;
  editingState.inputLineSelection = { start: lo, end: hi };
  // Moving the focus would end a composition that runs in #editor.
  if (isEditorFocused() && document.activeElement !== input && editorTextArea().dataset.composing !== "true") {
    focusQuietly(input);
    // Focusing may scroll what it focuses.
    known = undefined;
  }
  placeInputLineHorizontally(style, known);
  renderInputLineSelection(lo - part.start, hi - part.start);
  laidOut = { source: sourceOf(text), start, end, focused: isEditorFocused(), holdsFocus: document.activeElement === input };
}

/** Shows a line text at a row without touching the input line's selection or the focus. */
export function showInputLineText(lineText: string, lineStart: number, row: number): void {
  laidOut = null;
  const tab = getActiveTab();
  if (!tab) {
    hideInputLineEditor();
    return;
  }
  redrawLeftLine(tab.text, lineStart);
  const style = editorStyle();
  placeInputLineHorizontally(style, layInputLine(tab.text, lineText, lineStart, row, style));
  renderInputLineSelection();
}

export function hideInputLineEditor(): void {
  laidOut = null;
  // What the input line typed goes into #editor; a lag behind several carets stays (it catches up on its own).
  if (!isAreaLagging()) flushEditorMirror();
  const input = inputLineEditor();
  if (document.activeElement === input) focusQuietly(editorTextArea());
  input.hidden = true;
  selectionSurface().hidden = true;
  input.value = "";
  hideEditingLine();
  const layer = whitespaceLayer();
  layer.hidden = true;
  layer.textContent = "";
  editingState.inputLineStart = null;
  editingState.inputLineEnd = null;
  editingState.inputLineShift = 0;
  editingState.inputLineRow = null;
  editingState.inputLineSelection = null;
}

/** Draws the input line's line in the highlight layer again and detaches the input line from it. */
export function releaseInputLine(text: string): void {
  laidOut = null;
  const start = editingState.inputLineStart;
  if (start === null) return;
  const lineStart = lineAround(text, clamp(start, 0, text.length)).start;
  renderLine(text, lineStart, lineStart === start ? editingState.inputLineRow : null);
  editingState.inputLineStart = null;
  editingState.inputLineEnd = null;
  editingState.inputLineShift = 0;
  editingState.inputLineRow = null;
}

/** Redraws the caret line in the highlight layer and moves the line-number marks. */
export function renderCaretLineNow(text: string): void {
  const tab = getActiveTab();
  if (!tab) return;
  // The input line may hold a window of a very long line: its row is drawn from the line's start.
  const placed = editingState.inputLineStart ?? tab.selectionEnd;
  renderLine(text, lineAround(text, Math.min(placed, text.length)).start, editingState.inputLineRow);
  updateLineNumberMarks(text);
}

/** After a horizontal scroll: the editing line and the input line follow, then every layer. */
export function syncHorizontalOverlays(): void {
  sizeHorizontalScrollbar();
  // Read before the layers below are drawn again, which would make reading it lay out the page.
  const scroll = getHorizontalScroll();
  const tab = getActiveTab();
  if (tab && !tab.lightweightMode) redrawColumnWindows(tab.text);
  const area = editorTextArea();
  const style = getComputedStyle(area);
  const editingLine = el("editing-line-layer");
  if (!editingLine.hidden) {
    editingLine.style.left = `${cssNumber(style.paddingLeft, 0) - scroll}px`;
  }
  const inputLine = el<HTMLTextAreaElement>("input-line-editor");
  if (!inputLine.hidden) {
    placeInputLineHorizontally(style, scrollInputLine(scroll, readEditorMetrics(style).paddingLeft, style));
    refreshInputLineSelection();
    scheduleInputLineSelectionRefresh();
  }
  syncEditorScroll();
}

/**
 * The caret's x from the text start in a line drawn by a window of its
 * columns (null for a line drawn whole): measured in the input line's
 * window when that holds it, else on the cell grid.
 */
export function windowedCaretX(text: string, line: { start: number; end: number }, at: number, style: CSSStyleDeclaration): number | null {
  if (line.end - line.start <= columnWindowMinLength) return null;
  const from = editingState.inputLineStart;
  const input = inputLineEditor();
  if (from !== null && !input.hidden && from >= line.start && at >= from && at <= from + input.value.length) {
    return editingState.inputLineShift + measureLineX(input.value, at - from, style);
  }
  return lineCells(text, line.start, at, cellTabSize(style)) * measureCharWidth(style);
}

// The document offset under a pointer. The text areas are transparent over
// drawn layers, and in no-wrap mode the drawn text may stand scrolled beyond
// what the text area itself can scroll, so a point cannot simply be handed to
// the text area: the most exact source is tried first, measurement last.
// What is drawn where is the view's to say: it answers the questions below
// (`DrawnRows`) once it is set up.
import { documentScroller, editorTextArea, inputLineEditor } from "../dom";
import { isWrapMode } from "../settings-access";
import { editingState } from "../editing/state";
import { snapToCodePoint } from "../model/text-rules";
import { el } from "../../ui";
import { editorState, getActiveTab } from "../state";
import { clamp, getLineRangeAt, type WrappedRowGeometry } from "../text";
import { linesOf } from "../model/editor-model";
import type { EditorTab } from "../tab-record";
import { estimateOffsetFromMetrics, findNearestColumn, rowIndexAtY, type TextAreaGeometry } from "./hit-test-math";
import { cssNumber } from "../css-number";
import { textPaddingTop } from "../editing/metrics";

/** What the hit test asks of the drawn view. */
export interface DrawnRows {
  /** The mounted highlight layer. */
  layer(): HTMLElement;
  /** The drawn row element of a 1-based line, or null when the line is not drawn. */
  row(line: number): HTMLElement | null;
  /** The 1-based line a drawn row element draws, or null. */
  lineOf(element: Element): number | null;
  /** The text node and offset of a character offset of the element's text. */
  textPosition(element: Node, offset: number): { node: Text; offset: number };
  /** How far the drawn text stands scrolled sideways. */
  horizontalScroll(): number;
  /** The window [start, end) of its line that a drawn row or the editing line shows of a very long line, or null when it shows the whole line. */
  columnWindow(element: Element): { start: number; end: number } | null;
}

let drawnRows: DrawnRows | null = null;

/** The view answers the hit test's questions from now on. */
export function answerHitTests(rows: DrawnRows): void {
  drawnRows = rows;
}

function drawn(): DrawnRows {
  if (!drawnRows) throw new Error("A point was hit-tested before the editor's view was set up.");
  return drawnRows;
}

const highlightLayer = (): HTMLElement => drawn().layer();

/** The drawn row element of a 1-based line, or null when the line is not drawn. */
export function drawnRowOf(line: number): HTMLElement | null {
  return drawn().row(line);
}
const getHorizontalScroll = (): number => drawn().horizontalScroll();

interface CaretPosition {
  node: Node;
  offset: number;
}

function isHighSurrogate(code: number): boolean {
  return code >= 0xd800 && code <= 0xdbff;
}

function isLowSurrogate(code: number): boolean {
  return code >= 0xdc00 && code <= 0xdfff;
}

/** The input line is shown, placed, and y lies within its box (edges included). */
export function isPointOnInputLine(y: number): boolean {
  const input = inputLineEditor();
  if (input.hidden || editingState.inputLineStart === null) return false;
  const box = input.getBoundingClientRect();
  return y >= box.top && y <= box.bottom;
}

/**
 * The box of the character at `column` of the element's text, taken inside
 * the one text node that holds it and widened to a whole code point.
 */
function characterBox(element: Element, column: number): DOMRect | null {
  // The end of the character resolves into the node that holds it.
  const end = drawn().textPosition(element, column + 1);
  if (end.offset < 1) return null;
  const data = end.node.data;
  let from = end.offset - 1;
  let to = end.offset;
  if (isLowSurrogate(data.charCodeAt(from)) && from > 0 && isHighSurrogate(data.charCodeAt(from - 1))) from -= 1;
  if (isHighSurrogate(data.charCodeAt(from)) && to < data.length && isLowSurrogate(data.charCodeAt(to))) to += 1;
  const range = document.createRange();
  range.setStart(end.node, from);
  range.setEnd(end.node, to);
  const box = range.getBoundingClientRect();
  return box.width > 0 || box.height > 0 ? box : null;
}

/** The x of a caret before the character at `column` (after the last one when column = length). */
export function measureCaretX(element: Element, length: number, column: number): number {
  const left = element.getBoundingClientRect().left;
  if (length <= 0) return left;
  const at = clamp(column, 0, length);
  if (at < length) return characterBox(element, at)?.left ?? left;
  return characterBox(element, length - 1)?.right ?? left;
}

/**
 * The viewport point of a caret before the character at `column` of a drawn
 * line (after the last one when column = length): its x and the middle of
 * the row it stands on, which in wrap mode is one of the line's rows.
 */
export function caretPointIn(element: Element, length: number, column: number): { x: number; y: number } {
  const line = element.getBoundingClientRect();
  const at = clamp(column, 0, length);
  const box = length <= 0 ? null : at < length ? characterBox(element, at) : characterBox(element, length - 1);
  if (!box) return { x: line.left, y: line.top + Math.min(line.height, cssNumber(getComputedStyle(element).lineHeight, line.height)) / 2 };
  return { x: at < length ? box.left : box.right, y: box.top + box.height / 2 };
}

/** The column in [0, length] whose caret x is nearest to x. */
function findColumnAtX(element: Element, length: number, x: number): number {
  return findNearestColumn(length, x, (column) => measureCaretX(element, length, column));
}

/** The offset on the input line under x, measured on the editing-line layer, whose text is the line's. */
export function inputLineOffsetAtX(x: number, lineStart: number | null = editingState.inputLineStart): number | null {
  const layer = el("editing-line-layer");
  if (!getActiveTab() || lineStart === null || layer.hidden || lineStart !== editingState.inputLineStart) return null;
  const window = drawn().columnWindow(layer);
  if (window) {
    // A very long line: the layer draws a window of it, the input line holds another.
    const text = getActiveTab()!.text;
    const line = getLineRangeAt(text, Math.min(lineStart, text.length));
    return line.start + snapToCodePoint(text.slice(line.start, line.end), window.start + findColumnAtX(layer, window.end - window.start, x));
  }
  const line = inputLineEditor().value;
  return lineStart + snapToCodePoint(line, findColumnAtX(layer, line.length, x));
}

/** The web view's own hit test at a point. */
function caretPositionAtPoint(x: number, y: number): CaretPosition | null {
  const view = document as Document & {
    caretPositionFromPoint?: (x: number, y: number) => { offsetNode: Node; offset: number } | null;
  };
  if (typeof view.caretPositionFromPoint === "function") {
    const position = view.caretPositionFromPoint(x, y);
    return position ? { node: position.offsetNode, offset: position.offset } : null;
  }
  if (typeof document.caretRangeFromPoint === "function") {
    const range = document.caretRangeFromPoint(x, y);
    return range ? { node: range.startContainer, offset: range.startOffset } : null;
  }
  return null;
}

function editorGeometry(editor: HTMLTextAreaElement, style: CSSStyleDeclaration): TextAreaGeometry {
  const scroller = documentScroller();
  const box = scroller.getBoundingClientRect();
  return {
    left: box.left,
    top: box.top,
    scrollTop: scroller.scrollTop,
    horizontalScroll: getHorizontalScroll(),
    paddingTop: textPaddingTop(style),
    paddingLeft: cssNumber(style.paddingLeft, 0),
    paddingRight: cssNumber(style.paddingRight, 0),
    clientWidth: editor.clientWidth,
    lineHeight: cssNumber(style.lineHeight, 24),
  };
}

/** The drawn row elements, one per line; null while the layer holds a lightweight tab's plain text. */
function drawnRowElements(): HTMLCollection | null {
  const rows = highlightLayer().children;
  return rows.length > 0 ? rows : null;
}

/** Start of the 1-based row's line and the line's text. */
function lineOfRow(text: string, row: number): { start: number; text: string } {
  const start = linesOf(text).lineStart(row);
  return { start, text: text.slice(start, getLineRangeAt(text, start).end) };
}

/** The own scroll bar stands beyond the text area's reach: the drawn row under y, measured. */
function offsetOnScrolledRow(text: string, x: number, y: number): number | null {
  const editor = editorTextArea();
  if (isWrapMode() || getHorizontalScroll() - editor.scrollLeft <= 0.5) return null;
  if (!drawnRowElements()) return null;
  const index = rowIndexAtY(y, editorGeometry(editor, getComputedStyle(editor)), linesOf(text).lineCount);
  const element = drawn().row(index + 1);
  if (!element) return null;
  const line = lineOfRow(text, index + 1);
  if (line.text.length === 0) return line.start;
  const window = drawn().columnWindow(element) ?? { start: 0, end: line.text.length };
  return line.start + snapToCodePoint(line.text, window.start + findColumnAtX(element, window.end - window.start, x));
}

/**
 * The document offset of a hit in a drawn line of the highlight layer; null
 * for any other hit. A hit on a text area is no answer: this web view
 * reports the text area itself with offset 0 for any point over it.
 */
function offsetOfCaretPosition(text: string, position: CaretPosition): number | null {
  const { node, offset } = position;
  const layer = highlightLayer();
  if (node.nodeType !== Node.TEXT_NODE || !layer.contains(node)) return null;
  // A lightweight tab's layer is its plain text.
  if (node.parentNode === layer) {
    return layer.childNodes.length === 1 && getActiveTab()?.lightweightMode ? clamp(offset, 0, text.length) : null;
  }
  if (!drawnRowElements()) return null;
  let row: Node = node;
  while (row.parentNode !== layer) row = row.parentNode!;
  const drawnLine = drawn().lineOf(row as Element);
  if (drawnLine === null) return null;
  const index = drawnLine - 1;
  const before = document.createRange();
  before.setStart(row, 0);
  before.setEnd(node, clamp(offset, 0, (node as Text).length));
  const line = lineOfRow(text, index + 1);
  // A very long line's row draws a window of it.
  const shift = drawn().columnWindow(row as Element)?.start ?? 0;
  return line.start + snapToCodePoint(line.text, clamp(shift + before.toString().length, 0, line.text.length));
}

/** The web view's hit test with only the highlight layer taking pointer events; settings restored in every case. */
function hitTestHighlightLayer(text: string, x: number, y: number): number | null {
  const layer = highlightLayer();
  const areas = [documentScroller(), editorTextArea(), inputLineEditor()];
  const saved = [layer, ...areas].map((element) => element.style.pointerEvents);
  try {
    layer.style.pointerEvents = "auto";
    for (const area of areas) area.style.pointerEvents = "none";
    const position = caretPositionAtPoint(x, y);
    return position ? offsetOfCaretPosition(text, position) : null;
  } catch {
    return null;
  } finally {
    [layer, ...areas].forEach((element, index) => (element.style.pointerEvents = saved[index]!));
  }
}

/** Geometry of the drawn rows in wrap mode, in content coordinates, read lazily. */
function wrappedRowGeometry(): WrappedRowGeometry | null {
  const layer = highlightLayer();
  const rows = layer.children;
  if (rows.length === 0) return null;
  const layerTop = layer.getBoundingClientRect().top;
  const box = (row: number) => rows[clamp(row, 1, rows.length) - 1]!.getBoundingClientRect();
  return { count: rows.length, top: (row) => box(row).top - layerTop, bottom: (row) => box(row).bottom - layerTop };
}

/** Width of "0" in the text area's font, without letter spacing; null without a measuring context. */
function zeroWidth(style: CSSStyleDeclaration): number | null {
  const context = editorState.measureContext;
  if (!context) return null;
  try {
    context.font = `${style.fontWeight} ${style.fontSize} ${style.fontFamily}`;
    const width = context.measureText("0").width;
    if (width > 0) return width;
  } catch {
    // fall through to the font-size estimate
  }
  const fontSize = parseFloat(style.fontSize);
  return Number.isFinite(fontSize) && fontSize > 0 ? fontSize * 0.6 : 8;
}

/** The offset under a point from the text area's metrics alone. */
function estimateOffsetAtPoint(tab: EditorTab, x: number, y: number): number {
  const text = tab.text;
  const editor = editorTextArea();
  const style = getComputedStyle(editor);
  const wrap = isWrapMode();
  return estimateOffsetFromMetrics(text, {
    x,
    y,
    geometry: editorGeometry(editor, style),
    charWidth: zeroWidth(style),
    tabSize: cssNumber(style.tabSize, 4),
    wrap,
    wrappedRows: wrap && !tab.lightweightMode ? wrappedRowGeometry() : null,
  });
}

/** The document offset under a viewport point; null without an active tab. */
export function offsetAtPoint(x: number, y: number): number | null {
  const tab = getActiveTab();
  if (!tab) return null;
  const text = tab.text;
  if (isPointOnInputLine(y)) {
    const offset = inputLineOffsetAtX(x);
    if (offset !== null) return offset;
  }
  const scrolled = offsetOnScrolledRow(text, x, y);
  if (scrolled !== null) return scrolled;
  const position = caretPositionAtPoint(x, y);
  const direct = position ? offsetOfCaretPosition(text, position) : null;
  if (direct !== null) return direct;
  return hitTestHighlightLayer(text, x, y) ?? estimateOffsetAtPoint(tab, x, y);
}

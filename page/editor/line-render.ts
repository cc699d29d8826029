// Markup of the drawn lines: highlighted tokens with decorations wrapped
// around character ranges, whitespace markers and indent guides. Pure
// string work; the DOM side puts the markup into the layers.
import { highlightLineText, type HighlightSource } from "./highlight";
import type { TextReader } from "./text-buffer";
import { linesOf } from "./model/editor-model";
import { createSpan, escapeHtml, insertAtText, isOffsetInsideClass, parseMarkup, serializeChildren, wrapTextRange } from "./line-markup";
import {
  clipDecorationsToLine,
  findColorCodes,
  findTrailingWhitespace,
  highlightedDecorationLimit,
  isPointDecoration,
  type LineDecoration,
} from "./line-decorations";
import { highlightCut, longLineHighlightLimit, renderPlainDecorated } from "./long-line-render";
import { cellsBefore, chooseColumnSlice, columnWindowMinLength, type ColumnScreen, type ColumnSlice } from "./layout/column-window";
import { chooseRowWindow, type RowScreen, type RowWindow } from "./layout/wrap-window";

export { escapeHtml };
export * from "./line-decorations";

export interface LineRenderContext {
  /** The document the line belongs to; without it the line is escaped plain text. */
  source?: HighlightSource;
  /** The theme's `editorBackground`, under which translucent swatches are judged. */
  editorBackground?: string | null;
  /**
   * The screen's columns and the cell width (none in wrap mode), asked only
   * of a line too long to draw whole: it is drawn by the window of its
   * columns around them.
   */
  screen?: () => (ColumnScreen & { charWidth: number }) | undefined;
  /**
   * In wrap mode, the rows on screen of the line at a document offset, and
   * the row height, asked only of a line that wraps on the cell grid: it is
   * drawn by the window of its rows around them.
   */
  rows?: (lineStart: number) => (RowScreen & { rowHeight: number }) | undefined;
}

const plainSource: HighlightSource = { language: null, text: null };
const nonWhiteSpace = /\S/;

// Whitespace markers --------------------------------------------------------

const blankRunOrTab = / +|\t/g;

/** Text escaped for markup, each run of blanks and each tab wrapped in a whitespace marker. */
export function renderWhitespaceMarkedText(text: string): string {
  if (!text.includes(" ") && !text.includes("\t")) return escapeHtml(text);
  let out = "";
  let last = 0;
  blankRunOrTab.lastIndex = 0;
  for (let match = blankRunOrTab.exec(text); match; match = blankRunOrTab.exec(text)) {
    out += escapeHtml(text.slice(last, match.index));
    out +=
      match[0] === "\t"
        ? '<span class="whitespace-marker whitespace-tab">\t</span>'
        : `<span class="whitespace-marker whitespace-spaces">${match[0]}</span>`;
    last = match.index + match[0].length;
  }
  return out + escapeHtml(text.slice(last));
}

/**
 * `renderWhitespaceMarkedText` of a line's text, marked only as far as lines
 * are highlighted (past that, one marker element per blank run would cost
 * the page a layout of tens of thousands of elements).
 */
export function renderLineWhitespaceMarks(line: string): string {
  if (line.length <= longLineHighlightLimit) return renderWhitespaceMarkedText(line);
  const cut = highlightCut(line, []);
  return renderWhitespaceMarkedText(line.slice(0, cut)) + escapeHtml(line.slice(cut));
}

// One line ------------------------------------------------------------------

/**
 * Markup of one line's content: its highlighted tokens with colour swatches,
 * trailing whitespace and the given decorations (document offsets), and
 * whitespace markers; " " when that is empty. Every character of the line
 * reaches the markup escaped.
 */
export function renderLineHtml(
  line: string,
  lineStart = 0,
  lineEnd = line.length,
  decorations: readonly LineDecoration[] = [],
  context: LineRenderContext = {},
): string {
  const drawn = drawnColumnSlice(line, context, lineStart);
  if (drawn) return renderColumnWindowHtml(line, drawn, lineStart, lineEnd, decorations, context);
  if (line.length <= longLineHighlightLimit && decorations.length <= highlightedDecorationLimit) {
    return renderHighlightedLineHtml(line, lineStart, lineEnd, decorations, context, true);
  }
  const own = clipDecorationsToLine(decorations, lineStart, lineEnd);
  const trailing = findTrailingWhitespace(line).map((range) => ({ ...range, className: "empty-whitespace" }));
  const all = [...own, ...trailing];
  const cut = highlightCut(line, all);
  if (cut >= line.length) return renderHighlightedLineHtml(line, 0, line.length, all, context, false, lineStart);
  return renderSplitLineHtml(line, cut, all, context, lineStart);
}

/** The window of its line a line too long to draw whole is drawn by, and the markup around its part. */
export interface DrawnSlice {
  slice: ColumnSlice;
  /** Markup before the part (the space of what comes before the window) and after it. */
  lead: string;
  trail: string;
}

/**
 * The window of its columns (or in wrap mode of its rows) a line is drawn
 * by (see `renderLineHtml`); null when the line is drawn whole. Only the
 * decorations inside the window are drawn: its callers ask for no others.
 * `lineStart` is the line's document offset.
 */
export function drawnColumnSlice(line: string, context: LineRenderContext, lineStart = 0): DrawnSlice | null {
  if (line.length <= columnWindowMinLength) return null;
  const rows = context.rows?.(lineStart);
  if (rows) {
    const window = chooseRowWindow(line, rows);
    return window && { slice: window, ...rowWindowEdgesHtml(window, rows.rowHeight) };
  }
  const screen = context.screen?.();
  const slice = screen ? chooseColumnSlice(line, screen) : null;
  return screen && slice ? { slice, lead: columnWindowLeadHtml(line, slice, screen.tabSize, screen.charWidth), trail: "" } : null;
}

/**
 * The lead of a line drawn by a window of its columns: as wide as the cells
 * before the window, carrying the window's line offsets.
 */
function columnWindowLeadHtml(line: string, slice: ColumnSlice, tabSize: number, charWidth: number): string {
  const width = cellsBefore(line, slice.start, tabSize) * charWidth;
  return `<span class="column-window-lead" data-window-start="${slice.start}" data-window-end="${slice.end}" style="width:${px(width)}px"></span>`;
}

/**
 * A line drawn by a window of its rows: the space of the rows before it
 * (carrying the window's line offsets and rows), the part in a box that
 * wraps on the cell grid, and the space of the rows after it.
 */
function rowWindowEdgesHtml(window: RowWindow, rowHeight: number): { lead: string; trail: string } {
  const lead =
    `<span class="row-window-lead" data-window-start="${window.start}" data-window-end="${window.end}"` +
    ` style="height:${px(window.rowsBefore * rowHeight)}px"></span><span class="cell-wrap">`;
  return { lead, trail: `</span><span class="row-window-trail" style="height:${px(window.rowsAfter * rowHeight)}px"></span>` };
}

/**
 * A line too long to draw whole: the lead, then the window's part, drawn as
 * a line's head is when the window starts the line, else as plain text with
 * its decorations' classes (highlighting is given up so far into a line),
 * then the trail.
 */
function renderColumnWindowHtml(
  line: string,
  drawn: DrawnSlice,
  lineStart: number,
  lineEnd: number,
  decorations: readonly LineDecoration[],
  context: LineRenderContext,
): string {
  const { screen: _screen, rows: _rows, ...whole } = context;
  const { slice, lead, trail } = drawn;
  const part = line.slice(slice.start, slice.end);
  const partStart = lineStart + slice.start;
  const own = clipDecorationsToLine(decorations, lineStart, lineEnd);
  const trailing = findTrailingWhitespace(line).map((range) => ({ ...range, className: "empty-whitespace" }));
  // In offsets of the part; a point decoration at the window's end belongs to the next window, unless the line ends there.
  const pointEnd = slice.end === line.length ? part.length : part.length - 1;
  const inPart = [...own, ...trailing]
    .map((decoration) => ({ ...decoration, start: decoration.start - slice.start, end: decoration.end - slice.start }))
    .filter((decoration) =>
      isPointDecoration(decoration) ? decoration.start >= 0 && decoration.start <= pointEnd : decoration.end > 0 && decoration.start < part.length,
    );
  if (slice.start === 0) {
    const cut = highlightCut(part, inPart);
    return lead + (cut > 0 ? renderSplitLineHtml(part, cut, inPart, whole, partStart) : renderPlainDecorated(part, inPart)) + trail;
  }
  return lead + (renderPlainDecorated(part, inPart) || " ") + trail;
}

/**
 * A long line, or one with very many decorations: its head highlighted and
 * decorated as any line is, the rest plain text with its decorations'
 * classes, so the work stays linear in the line's length (highlight.js and
 * the markup tree are not, on hostile lines). Decorations in line offsets.
 */
function renderSplitLineHtml(
  line: string,
  cut: number,
  decorations: readonly LineDecoration[],
  context: LineRenderContext,
  lineStart: number,
): string {
  const head = cut > 0 ? renderHighlightedLineHtml(line.slice(0, cut), 0, cut, decorations, context, false, lineStart) : "";
  // A point decoration at the cut belongs to the head.
  const rest = clipDecorationsToLine(decorations, cut, line.length).filter(
    (decoration) => !(isPointDecoration(decoration) && decoration.start === 0),
  );
  return head + renderPlainDecorated(line.slice(cut), rest);
}

/**
 * `renderLineHtml` of a line drawn whole. Decorations are clipped to
 * [lineStart, lineEnd); the line starts at `documentStart` in the document
 * (what highlighting asks of the text around it).
 */
function renderHighlightedLineHtml(
  line: string,
  lineStart: number,
  lineEnd: number,
  decorations: readonly LineDecoration[],
  context: LineRenderContext,
  markTrailing: boolean,
  documentStart = lineStart,
): string {
  const tokenHtml = highlightLineText(line, documentStart, context.source ?? plainSource);
  const length = line.length;
  const listed: LineDecoration[] = [
    ...findColorCodes(line, context.editorBackground),
    ...(markTrailing ? findTrailingWhitespace(line).map((range) => ({ ...range, className: "empty-whitespace" })) : []),
    ...clipDecorationsToLine(decorations, lineStart, lineEnd),
  ];
  const usable = listed
    .map((decoration) => ({
      ...decoration,
      start: Math.min(Math.max(0, decoration.start), length),
      end: Math.min(Math.max(0, decoration.end), length),
    }))
    .filter((decoration) => isPointDecoration(decoration) || decoration.start < decoration.end);
  if (usable.length === 0 && !line.includes(" ") && !line.includes("\t")) return tokenHtml || " ";

  const root = parseMarkup(tokenHtml);
  const applied = usable.filter((decoration) => {
    if (decoration.className !== "color-code") return true;
    // A CSS id selector written like a colour is no colour.
    const probe = decoration.end - decoration.start === 1 ? decoration.start : decoration.start + 1;
    return !isOffsetInsideClass(root, probe, "hljs-selector-id");
  });
  // Last offsets first, so earlier offsets stay valid while wrapping.
  applied.sort((a, b) => b.start - a.start || b.end - a.end);
  for (const decoration of applied) {
    if (isPointDecoration(decoration)) {
      insertAtText(root, decoration.start, parseMarkup(decoration.insertHtml!).children);
    } else {
      wrapTextRange(root, decoration.start, decoration.end, createSpan(decoration.className, decoration.style));
    }
  }
  return serializeChildren(root, renderWhitespaceMarkedText) || " ";
}
// Indent guides -------------------------------------------------------------

const indentStep = 4;

/** Columns of a line's leading blanks and tabs (a tab advances to the next multiple of 4). */
export function leadingIndentColumns(line: string): number {
  let columns = 0;
  for (let i = 0; i < line.length; i += 1) {
    const ch = line[i];
    if (ch === " ") columns += 1;
    else if (ch === "\t") columns += indentStep - (columns % indentStep);
    else break;
  }
  return columns;
}

function isBlankLine(line: string): boolean {
  return !nonWhiteSpace.test(line);
}

/**
 * Indent-guide columns of the line [lineStart, lineEnd) of a whole text: a
 * blank line takes the deepest of its own indentation and that of the
 * nearest non-blank lines around it, found by searching the text.
 */
export function indentGuideColumnsInText(text: TextReader, lineStart: number, lineEnd: number): number {
  const line = text.slice(lineStart, lineEnd);
  const own = leadingIndentColumns(line);
  if (!isBlankLine(line)) return own;
  let above = 0;
  for (let end = lineStart - 1; end >= 0; ) {
    const start = text.lastIndexOf("\n", end - 1) + 1;
    const candidate = text.slice(start, end);
    if (!isBlankLine(candidate)) {
      above = leadingIndentColumns(candidate);
      break;
    }
    end = start - 1;
  }
  let below = 0;
  for (let start = lineEnd + 1; start <= text.length && lineEnd < text.length; ) {
    const lineFeed = text.indexOf("\n", start);
    const end = lineFeed === -1 ? text.length : lineFeed;
    const candidate = text.slice(start, end);
    if (!isBlankLine(candidate)) {
      below = leadingIndentColumns(candidate);
      break;
    }
    if (lineFeed === -1) break;
    start = lineFeed + 1;
  }
  return Math.max(own, above, below);
}

function px(value: number): string {
  return value.toFixed(3);
}

/** The indent-guide element for a line of `columns` leading columns; "" below one level. */
export function renderIndentGuides(columns: number, charWidth: number): string {
  const levels = Math.floor(columns / indentStep);
  if (levels < 1) return "";
  const step = charWidth * indentStep;
  return `<span class="indent-guide-layer" aria-hidden="true" style="--indent-guide-step:${px(step)}px;width:${px(levels * step)}px"></span>`;
}
/** 1-based line → decorations touching it: a range from its start's line to the line of max(start, end - 1). */
export function groupDecorationsByLine(text: string, decorations: readonly LineDecoration[]): Map<number, LineDecoration[]> {
  const lines = linesOf(text);
  const byLine = new Map<number, LineDecoration[]>();
  for (const decoration of decorations) {
    const first = lines.lineAt(decoration.start);
    const last = isPointDecoration(decoration) ? first : lines.lineAt(Math.max(decoration.start, decoration.end - 1));
    for (let line = first; line <= last; line += 1) {
      const list = byLine.get(line);
      if (list) list.push(decoration);
      else byLine.set(line, [decoration]);
    }
  }
  return byLine;
}

/** Content of a row: the line's markup followed by its indent guides. */
export function renderLineContentHtml(
  line: string,
  lineStart: number,
  decorations: readonly LineDecoration[],
  guideColumns: number,
  charWidth: number,
  context: LineRenderContext = {},
): string {
  return (
    renderLineHtml(line, lineStart, lineStart + line.length, decorations, context) +
    renderIndentGuides(guideColumns, charWidth)
  );
}

/** Row `row` drawn before it is highlighted (deferred paste rows): the plain line, escaped. */
export function renderPendingRowHtml(line: string, row: number): string {
  return `<span class="syntax-line is-pending-paste-render" data-line="${row}">${escapeHtml(line) || " "}</span>`;
}

/** Characters of a line a minimap row shows. */
const minimapRowLength = 240;

/** Plain text of a minimap row, to be set as text: the line's first 240 characters, " " when empty. */
export function minimapRowText(line: string): string {
  return line.slice(0, minimapRowLength) || " ";
}

/** `minimapRowText` of the line [start, end) of `source`, reading no more of a long line than the row shows. */
export function minimapRowTextOf(source: { slice(start: number, end: number): string }, start: number, end: number): string {
  return minimapRowText(source.slice(start, Math.min(end, start + minimapRowLength)));
}

// Decorations of the drawn lines: the marks found in a line's own text
// (colour swatches, trailing whitespace) and the collection of every
// decoration of a document from the state the DOM side passes in.
import { appendAll, getLineRangeAt, type TextRange } from "./text";
import { mixColors, normalizeHexColor, parseHexColor, pickReadableTextColor, type RgbColor } from "./colors";
import type { SyntaxBoundary } from "./scan-pairs";
import { rangesTouching } from "./ranges-touching";
import type { RangeList } from "./range-list";

/** A class wrapped around a character range, or markup inserted at a point (`insertHtml` set). */
export interface LineDecoration {
  start: number;
  end: number;
  /** One or more class names separated by blanks; empty for a point. */
  className: string;
  style?: string;
  /** Markup from our own code, never from the document. */
  insertHtml?: string;
}

const defaultEditorBackground: RgbColor = { red: 43, green: 52, blue: 64 };
const nonWhiteSpace = /\S/;

export function isPointDecoration(decoration: LineDecoration): boolean {
  return decoration.insertHtml !== undefined;
}

// Colour codes --------------------------------------------------------------

const hexColorCode = /#(?:[0-9a-f]{6}|fff|000)(?![\p{L}\p{N}_])/giu;
const cssNumber = String.raw`[+-]?(?:\d+(?:\.\d+)?|\.\d+)%?`;
const functionalColorCode = new RegExp(
  String.raw`\brgba?\((${cssNumber})(?:\s*,\s*|\s+)(${cssNumber})(?:\s*,\s*|\s+)(${cssNumber})(?:\s*[,/]\s*(${cssNumber}))?\s*\)`,
  "gi",
);

function parseChannel(value: string): number | null {
  const percent = value.endsWith("%");
  const number = parseFloat(percent ? value.slice(0, -1) : value);
  if (percent) return number >= 0 && number <= 100 ? Math.round((number / 100) * 255) : null;
  return number >= 0 && number <= 255 ? Math.round(number) : null;
}

function parseAlpha(value: string | undefined): number | null {
  if (value === undefined) return 1;
  const percent = value.endsWith("%");
  const number = parseFloat(percent ? value.slice(0, -1) : value);
  if (percent) return number >= 0 && number <= 100 ? number / 100 : null;
  return number >= 0 && number <= 1 ? number : null;
}

function swatch(start: number, end: number, colorText: string, color: RgbColor, alpha: number, background: RgbColor): LineDecoration {
  const judged = alpha < 1 ? mixColors(color, background, alpha) : color;
  return {
    start,
    end,
    className: "color-code",
    style: `background-color: ${colorText}; color: ${pickReadableTextColor(judged)}`,
  };
}

/** Swatch decorations for "#rrggbb", "#fff", "#000" and rgb()/rgba() codes of a line, in line offsets. */
export function findColorCodes(line: string, editorBackground?: string | null): LineDecoration[] {
  const background = (editorBackground && parseHexColor(editorBackground)) || defaultEditorBackground;
  const found: LineDecoration[] = [];
  if (line.includes("#")) {
    hexColorCode.lastIndex = 0;
    for (let match = hexColorCode.exec(line); match; match = hexColorCode.exec(line)) {
      // "&#000000;" is a character reference, not a colour.
      if (line[match.index - 1] === "&") continue;
      const colorText = normalizeHexColor(match[0]);
      const color = parseHexColor(colorText)!;
      found.push(swatch(match.index, match.index + match[0].length, colorText, color, 1, background));
    }
  }
  if (/rgb/i.test(line)) {
    functionalColorCode.lastIndex = 0;
    for (let match = functionalColorCode.exec(line); match; match = functionalColorCode.exec(line)) {
      const [red, green, blue] = [parseChannel(match[1]!), parseChannel(match[2]!), parseChannel(match[3]!)];
      const alpha = parseAlpha(match[4]);
      if (red === null || green === null || blue === null || alpha === null) continue;
      const colorText = alpha < 1 ? `rgba(${red}, ${green}, ${blue}, ${alpha})` : `rgb(${red}, ${green}, ${blue})`;
      found.push(swatch(match.index, match.index + match[0].length, colorText, { red, green, blue }, alpha, background));
    }
  }
  return found.sort((a, b) => a.start - b.start || a.end - b.end);
}

// Trailing whitespace -------------------------------------------------------

function isTrailingSpace(code: number): boolean {
  return code === 0x20 || code === 0x09 || code === 0x3000;
}

/** The run of blanks, tabs and ideographic spaces at the end of each line; a line of only those is marked whole. */
export function findTrailingWhitespace(text: string): TextRange[] {
  const ranges: TextRange[] = [];
  let lineStart = 0;
  for (;;) {
    const lineFeed = text.indexOf("\n", lineStart);
    const lineEnd = lineFeed === -1 ? text.length : lineFeed;
    let runStart = lineEnd;
    while (runStart > lineStart && isTrailingSpace(text.charCodeAt(runStart - 1))) runStart -= 1;
    if (runStart < lineEnd) ranges.push({ start: runStart, end: lineEnd });
    if (lineFeed === -1) return ranges;
    lineStart = lineFeed + 1;
  }
}

// Clipping ------------------------------------------------------------------

/** Decorations in document offsets clipped to one line and moved to line offsets. */
export function clipDecorationsToLine(
  decorations: readonly LineDecoration[],
  lineStart: number,
  lineEnd: number,
): LineDecoration[] {
  const clipped: LineDecoration[] = [];
  for (const decoration of decorations) {
    if (isPointDecoration(decoration)) {
      if (lineStart <= decoration.start && decoration.start <= lineEnd) {
        const at = decoration.start - lineStart;
        clipped.push({ ...decoration, start: at, end: at });
      }
      continue;
    }
    const start = Math.max(decoration.start, lineStart);
    const end = Math.min(decoration.end, lineEnd);
    if (start < end) clipped.push({ ...decoration, start: start - lineStart, end: end - lineStart });
  }
  return clipped;
}

/** Decorations that touch the line [lineStart, lineEnd]. */
export function decorationsTouchingLine(
  decorations: readonly LineDecoration[],
  lineStart: number,
  lineEnd: number,
): LineDecoration[] {
  return decorations.filter((decoration) =>
    isPointDecoration(decoration)
      ? lineStart <= decoration.start && decoration.start <= lineEnd
      : decoration.start < lineEnd && decoration.end > lineStart,
  );
}

// Decoration sources --------------------------------------------------------

/** The selected text whose occurrences are marked, or "" (whitespace only, a line break or over 200 characters). */
export function getMarkableSelectionText(selected: string): string {
  return nonWhiteSpace.test(selected) && !selected.includes("\n") && selected.length <= 200 ? selected : "";
}

/**
 * Occurrences of the selected text near the visible rows, the selection
 * itself among them; none unless the text occurs at least twice. Only the
 * test for a second occurrence searches the whole text.
 */
export function findSelectedTextOccurrences(
  text: string,
  selectionStart: number,
  selectionEnd: number,
  visible: TextRange,
): TextRange[] {
  const query = getMarkableSelectionText(text.slice(Math.min(selectionStart, selectionEnd), Math.max(selectionStart, selectionEnd)));
  if (query === "") return [];
  const first = text.indexOf(query);
  if (first === -1 || text.indexOf(query, first + query.length) === -1) return [];
  const wideStart = Math.max(0, visible.start - query.length);
  const wideEnd = Math.min(text.length, visible.end + query.length);
  const hits: TextRange[] = [];
  for (let at = text.indexOf(query, wideStart); at !== -1 && at < wideEnd; at = text.indexOf(query, at + query.length)) {
    if (at + query.length >= visible.start && at <= visible.end) hits.push({ start: at, end: at + query.length });
  }
  return hits;
}

export const multiCaretHtml = '<span class="multi-caret" aria-hidden="true"></span>';

/** Everything the document's decorations are collected from; the DOM side reads the state and passes it in. */
export interface DecorationSources {
  /** The PHP tags ("embedded-php-tag"), in order. */
  phpTags: readonly SyntaxBoundary[];
  /** The comment ranges, merged and in order, each drawn as "multiline-comment". */
  commentRanges: RangeList;
  unmatchedRanges: readonly TextRange[];
  /** The text area or the input-line editor has focus. */
  editorFocused: boolean;
  selectionStart: number;
  selectionEnd: number;
  /** Diagnostics already in offsets, each with its class, sorted by start (an unsorted list is read whole). */
  diagnostics?: readonly LineDecoration[];
  multiCursorRanges?: readonly TextRange[];
  /** Class of multi-caret selections ("multi-selection" by default). */
  selectionClass?: string;
  searchMatches?: readonly TextRange[];
  activeSearchMatch?: TextRange | null;
  /** Occurrences are searched only here (the visible rows with their margin); the whole text by default. */
  visibleRange?: TextRange;
}

function clampRange(range: TextRange, length: number): TextRange {
  const start = Math.min(Math.max(0, range.start), length);
  return { start, end: Math.min(Math.max(start, range.end), length) };
}

function byStartThenEnd(a: TextRange, b: TextRange): number {
  return a.start - b.start || a.end - b.end;
}

/** Per find-match list and text length: whether a match is left once they are clamped to the text. */
const drawnMatchLists = new WeakMap<readonly TextRange[], { length: number; any: boolean }>();

function isDrawnMatch(range: TextRange, length: number): boolean {
  const clamped = clampRange(range, length);
  return clamped.start < clamped.end;
}

function anyMatchDrawn(matches: readonly TextRange[], length: number): boolean {
  const known = drawnMatchLists.get(matches);
  if (known && known.length === length) return known.any;
  const any = matches.some((range) => isDrawnMatch(range, length));
  drawnMatchLists.set(matches, { length, any });
  return any;
}

/**
 * `selectionDecorations` of the ones touching [lineStart, lineEnd] and
 * maybe a few more: the find matches near the line are found by
 * bisection, so drawing a row among thousands of matches costs what the
 * row holds, not a pass over every match.
 */
function selectionDecorationsNear(text: string, sources: DecorationSources, lineStart: number, lineEnd: number): LineDecoration[] {
  const matches = sources.searchMatches ?? [];
  if ((sources.multiCursorRanges ?? []).length > 0 || matches.length === 0) return selectionDecorations(text, sources);
  // No match left: the selection's occurrences are marked instead, as over the whole text.
  if (!anyMatchDrawn(matches, text.length)) return selectionDecorations(text, { ...sources, searchMatches: [] });
  // Touching the line with its ends included is overlapping [lineStart - 1, lineEnd + 1).
  const near = rangesTouching(matches, lineStart - 1, lineEnd + 1, text.length).filter((range) => isDrawnMatch(range, text.length));
  return near.length === 0 ? [] : selectionDecorations(text, { ...sources, searchMatches: near });
}

function selectionDecorations(text: string, sources: DecorationSources): LineDecoration[] {
  const length = text.length;
  const carets = (sources.multiCursorRanges ?? []).map((range) => clampRange(range, length)).sort(byStartThenEnd);
  if (carets.length > 0) {
    const selectionClass = sources.selectionClass ?? "multi-selection";
    return carets.map((range) =>
      range.start === range.end
        ? { start: range.start, end: range.start, className: "", insertHtml: multiCaretHtml }
        : { ...range, className: selectionClass },
    );
  }
  const matches = (sources.searchMatches ?? [])
    .map((range) => clampRange(range, length))
    .filter((range) => range.start < range.end)
    .sort(byStartThenEnd);
  if (matches.length > 0) {
    const active = sources.activeSearchMatch;
    return matches.map((range) => ({
      ...range,
      className:
        active && active.start === range.start && active.end === range.end ? "replace-occurrence is-active" : "replace-occurrence",
    }));
  }
  if (!sources.editorFocused || sources.selectionStart === sources.selectionEnd) return [];
  const visible = sources.visibleRange ?? { start: 0, end: length };
  return findSelectedTextOccurrences(text, sources.selectionStart, sources.selectionEnd, visible).map((range) => ({
    ...range,
    className: "match-occurrence",
  }));
}

/**
 * Every decoration of the text in document offsets, in this order: syntax
 * boundaries, unmatched pairs (not on the caret's line while the editor has
 * focus), diagnostics, then the first of multi-caret marks, find matches and
 * occurrences of the selected text that yields anything.
 */
export function collectDocumentDecorations(text: string, sources: DecorationSources): LineDecoration[] {
  const decorations: LineDecoration[] = syntaxBoundaryDecorations(sources.phpTags, sources.commentRanges);
  appendAll(decorations, unmatchedPairDecorations(text, sources.unmatchedRanges, sources));
  for (const diagnostic of sources.diagnostics ?? []) {
    decorations.push({ ...diagnostic, ...clampRange(diagnostic, text.length) });
  }
  appendAll(decorations, selectionDecorations(text, sources));
  return decorations;
}

/**
 * The caret's line while the editor has focus, looked for only when there
 * are unmatched pairs to leave out on it: its search for line feeds reads
 * the whole of a text just joined from its parts, which copies it.
 */
function caretLineFor(text: string, unmatched: readonly TextRange[], sources: DecorationSources): TextRange | null {
  return unmatched.length > 0 && sources.editorFocused ? getLineRangeAt(text, sources.selectionEnd) : null;
}

/** Marks of the given unmatched pairs, leaving out those on the caret's line while the editor has focus. */
export function unmatchedPairDecorations(text: string, ranges: readonly TextRange[], sources: DecorationSources): LineDecoration[] {
  const caretLine = caretLineFor(text, ranges, sources);
  const marks: LineDecoration[] = [];
  for (const range of ranges) {
    if (caretLine && range.start >= caretLine.start && range.start <= caretLine.end) continue;
    marks.push({ start: range.start, end: range.end, className: "unmatched-pair" });
  }
  return marks;
}

/** Whether a decoration touches the offsets [from, to], its ends included. */
function touchesStretch(range: TextRange, from: number, to: number): boolean {
  return range.start <= to && Math.max(range.end, range.start) >= from;
}

/**
 * The decorations of `collectDocumentDecorations` that touch the offsets
 * [from, to], ends included, in the same order, without going through
 * the boundaries, unmatched pairs and diagnostics of the rest of the text.
 */
export function collectDecorationsWithin(text: string, from: number, to: number, sources: DecorationSources): LineDecoration[] {
  return collectDecorationsOfStretches(text, [{ start: from, end: to }], sources)[0]!;
}

/**
 * `collectDecorationsWithin` of each stretch (its ends included), the
 * selection's marks made once for all of them: drawing scattered rows costs
 * what those rows touch, however many find matches or carets the text has.
 */
export function collectDecorationsOfStretches(text: string, stretches: readonly TextRange[], sources: DecorationSources): LineDecoration[][] {
  const { phpTags, commentRanges: comments } = sources;
  const unmatched = sources.unmatchedRanges;
  const marks = selectionDecorations(text, sources);
  return stretches.map(({ start: from, end: to }) => {
    // Touching [from, to] with the ends included is overlapping [from - 1, to + 1).
    const decorations = syntaxBoundaryDecorations(
      overlappingInRun(phpTags, 0, phpTags.length, from - 1, to + 1),
      overlappingInList(comments, from - 1, to + 1),
    );
    appendAll(decorations, unmatchedPairDecorations(text, overlappingInRun(unmatched, 0, unmatched.length, from - 1, to + 1), sources));
    // Diagnostics are clamped to the text before they are compared.
    for (const diagnostic of rangesTouching(sources.diagnostics ?? [], from - 1, to + 1, text.length)) {
      const clamped = { ...diagnostic, ...clampRange(diagnostic, text.length) };
      if (touchesStretch(clamped, from, to)) decorations.push(clamped);
    }
    // The marks are sorted by start (overlapping ones too): found by bisection.
    for (const mark of rangesTouching(marks, from - 1, to + 1, text.length)) {
      if (touchesStretch(mark, from, to)) decorations.push(mark);
    }
    return decorations;
  });
}

/**
 * The ranges of `ranges[from, to)` that overlap [lineStart, lineEnd). The
 * run is sorted and its ranges do not overlap, so their ends rise too and
 * the first candidate is found by bisection.
 */
function overlappingInRun<T extends TextRange>(
  ranges: readonly T[],
  from: number,
  to: number,
  lineStart: number,
  lineEnd: number,
  limit = Infinity,
): T[] {
  let low = from;
  let high = to;
  while (low < high) {
    const middle = (low + high) >>> 1;
    if (ranges[middle]!.end > lineStart) high = middle;
    else low = middle + 1;
  }
  const found: T[] = [];
  for (let index = low; index < to && ranges[index]!.start < lineEnd && found.length < limit; index += 1) {
    if (ranges[index]!.end > lineStart) found.push(ranges[index]!);
  }
  return found;
}

/** `overlappingInRun` of a whole range list, sorted and apart likewise. */
function overlappingInList(ranges: RangeList, lineStart: number, lineEnd: number, limit = Infinity): TextRange[] {
  const found: TextRange[] = [];
  for (let index = ranges.firstEndingAfter(lineStart); index < ranges.length && ranges.start(index) < lineEnd && found.length < limit; index += 1) {
    found.push(ranges.at(index));
  }
  return found;
}

/**
 * The syntax boundaries drawn over the highlighting: the PHP tags, then the
 * comments. The scan keeps the comments as bare ranges and their class is
 * given here, for the ranges drawn: a keystroke that moves every comment
 * after it then builds no second object for each.
 */
function syntaxBoundaryDecorations(phpTags: readonly SyntaxBoundary[], comments: Iterable<TextRange>): LineDecoration[] {
  const decorations: LineDecoration[] = phpTags.map((tag) => ({ start: tag.start, end: tag.end, className: tag.className }));
  for (const comment of comments) decorations.push({ start: comment.start, end: comment.end, className: "multiline-comment" });
  return decorations;
}

/** Decorations of one line wrapped in its highlighted markup at most (each wrap walks that markup). */
export const highlightedDecorationLimit = 300;
/** Decorations drawn past a line's highlighted head at most (the first ones in line order). */
export const plainDecorationLimit = 1000;
/** What a line can draw of each sorted run of decorations: the first ones of a run are the ones drawn. */
const drawnDecorationLimit = highlightedDecorationLimit + plainDecorationLimit;

/**
 * The decorations that touch one line: the same sources, rules and order as
 * `collectDocumentDecorations`, without going through the decorations of the
 * rest of the document (the syntax boundaries are the PHP tags, then the
 * comments, each run in order; the unmatched pairs are in order). Of each
 * sorted run only the first ones a line can draw are taken, so a line of
 * 100,000 unmatched brackets costs what it draws.
 */
export function collectLineDecorations(
  text: string,
  lineStart: number,
  lineEnd: number,
  sources: DecorationSources,
): LineDecoration[] {
  const { phpTags, commentRanges: comments } = sources;
  const decorations = syntaxBoundaryDecorations(
    overlappingInRun(phpTags, 0, phpTags.length, lineStart, lineEnd, drawnDecorationLimit),
    overlappingInList(comments, lineStart, lineEnd, drawnDecorationLimit),
  );
  const unmatched = sources.unmatchedRanges;
  const near = overlappingInRun(unmatched, 0, unmatched.length, lineStart, lineEnd, drawnDecorationLimit);
  const caretLine = caretLineFor(text, near, sources);
  for (const range of near) {
    if (caretLine && range.start >= caretLine.start && range.start <= caretLine.end) continue;
    decorations.push({ start: range.start, end: range.end, className: "unmatched-pair" });
  }
  const rest: LineDecoration[] = [];
  for (const diagnostic of rangesTouching(sources.diagnostics ?? [], lineStart, lineEnd, text.length)) {
    rest.push({ ...diagnostic, ...clampRange(diagnostic, text.length) });
  }
  appendAll(rest, selectionDecorationsNear(text, sources, lineStart, lineEnd));
  return [...decorations, ...decorationsTouchingLine(rest, lineStart, lineEnd)];
}

// The one pure edit function: replacements and a new selection applied to a
// document state, answering the state after and the delta between the two.
// The line index is read, never written, here.
import { diffTexts, type TextChange } from "../text";
import { countLineBreaks, type LineLookup } from "./line-index";
import { TextBuffer } from "../text-buffer";

export type SelectionRange = { start: number; end: number };

/** Replace [start, end) of the text before the edit with `text`. */
export interface TextReplacement {
  start: number;
  end: number;
  text: string;
}

/** What made an edit; listeners and the render choice read it. */
export type EditCause =
  | "input"
  | "paste"
  | "composition"
  | "multi-caret"
  | "replace"
  | "undo"
  | "redo"
  | "reload"
  | "compare";

export interface Edit {
  /** Replacements in offsets of the text before the edit; they must not overlap. */
  changes: readonly TextReplacement[];
  /** The selection after the edit, the primary range last; clamped to the new text. */
  selection: readonly SelectionRange[];
  cause: EditCause;
  /**
   * The text after the replacements when the caller has built it already
   * (replace all builds it over several frames; an input joins it from the
   * buffer's parts to read the typed line); it must be exactly the text
   * before with `changes` applied.
   */
  textAfter?: string | TextBuffer;
}

/** A document's text and selection: what an edit applies to, and the states an edit's delta goes between. */
export interface DocumentState {
  /** The text as the model holds it, read a range at a time. */
  readonly buffer: TextBuffer;
  readonly selection: readonly SelectionRange[];
  /** The buffer's text joined whole (see `TextBuffer.text`). */
  readonly text: string;
}

/** A state whose text is its buffer's, joined when first read. */
function stateOf(buffer: TextBuffer, selection: readonly SelectionRange[]): DocumentState {
  return {
    buffer,
    selection,
    get text() {
      return buffer.text;
    },
  };
}

export interface EditDeltaLines {
  /** First line the edit touched, the same number in both texts. */
  first: number;
  /** Last touched line in the text before. */
  lastBefore: number;
  /** Last touched line in the text after. */
  lastAfter: number;
  /** Lines gained (negative: lost). */
  countChange: number;
}

export interface EditorDelta {
  cause: EditCause;
  before: DocumentState;
  after: DocumentState;
  /** The replacements applied, sorted, each in offsets of the text before. */
  changes: readonly TextChange[];
  /** One change covering every replacement, null when the text stayed the same. */
  change: TextChange | null;
  /** The changed line range; null when the text stayed the same. */
  lines: EditDeltaLines | null;
}

function clampRange(range: SelectionRange, length: number): SelectionRange {
  const clamp = (value: number) => Math.min(Math.max(value, 0), length);
  return { start: clamp(range.start), end: clamp(range.end) };
}

function sortedChanges(text: TextBuffer, changes: readonly TextReplacement[]): TextChange[] {
  const sorted = changes
    .map((change) => {
      const start = Math.min(Math.max(Math.min(change.start, change.end), 0), text.length);
      const end = Math.min(Math.max(Math.max(change.start, change.end), start), text.length);
      return { start, end, text: change.text };
    })
    .sort((a, b) => a.start - b.start || a.end - b.end);
  const result: TextChange[] = [];
  let shift = 0;
  let previousEnd = 0;
  for (const change of sorted) {
    if (change.start < previousEnd) throw new RangeError("Edit replacements overlap.");
    const removedText = text.slice(change.start, change.end);
    if (removedText === "" && change.text === "") continue;
    result.push({
      beforeStart: change.start,
      beforeEnd: change.end,
      nextStart: change.start + shift,
      nextEnd: change.start + shift + change.text.length,
      removedText,
      insertedText: change.text,
    });
    shift += change.text.length - removedText.length;
    previousEnd = change.end;
  }
  return result;
}

/** The single change from the first replaced offset to the last, as the undo history stores it. */
function coveringChange(before: TextBuffer, after: TextBuffer, changes: readonly TextChange[]): TextChange | null {
  const first = changes[0];
  const last = changes.at(-1);
  if (!first || !last) return null;
  if (first === last) return { ...first };
  const nextEnd = last.nextEnd;
  return {
    beforeStart: first.beforeStart,
    beforeEnd: last.beforeEnd,
    nextStart: first.beforeStart,
    nextEnd,
    removedText: before.slice(first.beforeStart, last.beforeEnd),
    insertedText: after.slice(first.beforeStart, nextEnd),
  };
}

/**
 * Line breaks the changes add (negative: remove): summed over the
 * replacements themselves, never over the text between them, which the
 * covering change of many far apart would walk whole.
 */
function lineCountChangeOf(changes: readonly TextChange[]): number {
  let count = 0;
  for (const change of changes) count += countLineBreaks(change.insertedText) - countLineBreaks(change.removedText);
  return count;
}

/**
 * Applies an edit to a state; `lines` is the index of its text. Changes
 * nothing. An edit in one place reads only the text around it: the text
 * after is joined from the parts of the text before, never copied whole.
 */
export function applyEdit(state: Pick<DocumentState, "buffer" | "selection">, lines: LineLookup, edit: Edit): EditorDelta {
  const buffer = state.buffer;
  const changes = sortedChanges(buffer, edit.changes);
  const built = changes.length > 0 ? edit.textAfter : undefined;
  const replaced = typeof built === "string" ? TextBuffer.of(built) : built;
  const bufferAfter = replaced ?? buffer.replace(changes.map((change) => ({ start: change.beforeStart, end: change.beforeEnd, text: change.insertedText })));
  const selection = edit.selection.map((range) => clampRange(range, bufferAfter.length));
  const change = coveringChange(buffer, bufferAfter, changes);
  let lineRange: EditDeltaLines | null = null;
  if (change) {
    const first = lines.lineAt(change.beforeStart);
    const lastBefore = lines.lineAt(change.beforeEnd);
    const countChange = lineCountChangeOf(changes);
    lineRange = { first, lastBefore, lastAfter: lastBefore + countChange, countChange };
  }
  return {
    cause: edit.cause,
    before: stateOf(buffer, state.selection),
    after: stateOf(bufferAfter, selection),
    changes,
    change,
    lines: lineRange,
  };
}

/** One replacement of the whole text, reduced to the part that differs. */
export function replaceAllChange(before: string, after: string): TextReplacement {
  const change = diffTexts(before, after);
  return { start: change.beforeStart, end: change.beforeEnd, text: change.insertedText };
}

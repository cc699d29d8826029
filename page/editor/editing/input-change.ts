// The change a native input made to the text area, worked out from the
// event: the text it inserts (typed, a line break, pasted, dropped, an
// autocorrect or spelling replacement), or none for a deletion, where the
// selection landed and how far the text grew. Only the inserted part of the
// text area is read, to confirm it; the area's value is never read whole.
// Pure: the caller reads the area through `readAfter`.
import type { SelectionRange, TextReplacement } from "../model/apply-edit";

const lineBreakTypes = new Set(["insertLineBreak", "insertParagraph"]);
const carriedTextTypes = new Set(["insertFromPaste", "insertFromDrop", "insertReplacementText", "insertFromYank"]);

/**
 * The text an input inserts as the event tells it ("" for a deletion), or
 * null when the event does not say (the caller compares the held lines).
 * `plain` is the event's `text/plain` data (paste, drop, replacement).
 */
export function insertedTextOf(inputType: string, data: string | null, plain: string | null): string | null {
  if (inputType.startsWith("delete")) return "";
  if (lineBreakTypes.has(inputType)) return "\n";
  if (inputType === "insertText" || inputType === "insertCompositionText" || inputType === "insertFromComposition") return data;
  if (carriedTextTypes.has(inputType)) {
    const text = plain ?? data;
    // The text area keeps line feeds only.
    return text === null ? null : text.replace(/\r\n?/g, "\n");
  }
  return null;
}

export interface InputOutcome {
  /** The selection before the input, in document offsets. */
  before: SelectionRange;
  /** The selection after it. */
  after: SelectionRange;
  /** The document's length before and after. */
  lengthBefore: number;
  lengthAfter: number;
  /** What the event says was inserted (see `insertedTextOf`). */
  inserted: string | null;
}

/**
 * The replacement of the text before that the input made, or null when the
 * event and the area do not agree on one. An insertion ends at the caret
 * (a drop may leave its text selected: the selection's end) and the text
 * there must be the inserted text; a deletion leaves the caret where the
 * removed text began and removes as much as the text shrank, the selection
 * when there was one, else text beside the caret.
 */
export function changeFromInput(outcome: InputOutcome, readAfter: (start: number, end: number) => string | null): TextReplacement | null {
  const { before, after, lengthBefore, lengthAfter, inserted } = outcome;
  if (inserted === null) return null;
  const grown = lengthAfter - lengthBefore;
  const low = Math.min(before.start, before.end);
  const high = Math.max(before.start, before.end);
  if (inserted === "") {
    const removed = -grown;
    const start = Math.min(after.start, after.end);
    if (removed < 0 || after.start !== after.end || start + removed > lengthBefore) return null;
    const fits = low < high ? start === low && removed === high - low : start <= low && low <= start + removed;
    return fits ? { start, end: start + removed, text: "" } : null;
  }
  const start = Math.max(after.start, after.end) - inserted.length;
  const removed = inserted.length - grown;
  if (start < 0 || removed < 0 || start + removed > lengthBefore) return null;
  if (readAfter(start, start + inserted.length) !== inserted) return null;
  return { start, end: start + removed, text: inserted };
}

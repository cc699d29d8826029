// @vitest-environment node
import { describe, expect, it } from "vitest";
import type { SelectionRange, TextReplacement } from "../model/apply-edit";
import { changeFromInput, insertedTextOf } from "./input-change";

describe("insertedTextOf", () => {
  it.each([
    ["insertText", "a", null, "a"],
    ["insertLineBreak", null, null, "\n"],
    ["insertParagraph", null, null, "\n"],
    ["insertFromPaste", null, "one\r\ntwo\rthree", "one\ntwo\nthree"],
    ["insertFromDrop", null, "dropped", "dropped"],
    ["insertReplacementText", "the", null, "the"],
    ["insertFromComposition", "漢字", null, "漢字"],
    ["deleteContentBackward", null, null, ""],
    ["deleteWordForward", null, null, ""],
    ["deleteByDrag", null, null, ""],
    ["insertFromPaste", null, null, null],
    ["historyUndo", null, null, null],
    ["formatBold", null, null, null],
  ])("%s with data %j and plain %j inserts %j", (inputType, data, plain, inserted) => {
    expect(insertedTextOf(inputType, data, plain)).toBe(inserted);
  });
});

/** Performs `change` on `before` as the text area would, and derives it back from the outcome. */
function derive(before: string, selection: SelectionRange, change: TextReplacement, after: SelectionRange, inserted: string | null) {
  const text = before.slice(0, change.start) + change.text + before.slice(change.end);
  return changeFromInput(
    { before: selection, after, lengthBefore: before.length, lengthAfter: text.length, inserted },
    (start, end) => text.slice(start, end),
  );
}

describe("changeFromInput", () => {
  const text = "alpha beta\ngamma";
  it.each([
    ["a typed letter", { start: 5, end: 5 }, { start: 5, end: 5, text: "x" }, { start: 6, end: 6 }, "x"],
    ["a letter typed after the same letter", { start: 1, end: 1 }, { start: 1, end: 1, text: "l" }, { start: 2, end: 2 }, "l"],
    ["a letter over a selection", { start: 6, end: 10 }, { start: 6, end: 10, text: "B" }, { start: 7, end: 7 }, "B"],
    ["a line break with indentation", { start: 10, end: 10 }, { start: 10, end: 10, text: "\n  " }, { start: 13, end: 13 }, "\n  "],
    ["a paste over a selection", { start: 0, end: 5 }, { start: 0, end: 5, text: "one\ntwo" }, { start: 7, end: 7 }, "one\ntwo"],
    ["a replacement of the word before the caret", { start: 10, end: 10 }, { start: 6, end: 10, text: "Beta" }, { start: 10, end: 10 }, "Beta"],
    ["a drop that selects its text", { start: 11, end: 11 }, { start: 11, end: 11, text: "new " }, { start: 11, end: 15 }, "new "],
    ["a backspace", { start: 5, end: 5 }, { start: 4, end: 5, text: "" }, { start: 4, end: 4 }, ""],
    ["a word deleted backward", { start: 10, end: 10 }, { start: 6, end: 10, text: "" }, { start: 6, end: 6 }, ""],
    ["a forward delete", { start: 5, end: 5 }, { start: 5, end: 6, text: "" }, { start: 5, end: 5 }, ""],
    ["a cut selection", { start: 2, end: 8 }, { start: 2, end: 8, text: "" }, { start: 2, end: 2 }, ""],
  ])("gives %s back", (_name, selection, change, after, inserted) => {
    expect(derive(text, selection, change, after, inserted)).toEqual(change);
  });

  it.each([
    // The area holds "y" where the event said "x" was typed.
    ["an insertion the area does not hold", { start: 5, end: 5 }, { start: 5, end: 5, text: "y" }, { start: 6, end: 6 }, "x"],
    ["a deletion of other text than the selection", { start: 2, end: 8 }, { start: 2, end: 4, text: "" }, { start: 2, end: 2 }, ""],
    ["a deletion away from the caret", { start: 12, end: 12 }, { start: 2, end: 3, text: "" }, { start: 2, end: 2 }, ""],
    ["an input that does not say what it inserts", { start: 5, end: 5 }, { start: 5, end: 5, text: "x" }, { start: 6, end: 6 }, null],
  ])("leaves %s open", (_name, selection, change, after, inserted) => {
    expect(derive(text, selection, change, after, inserted)).toBeNull();
  });
});

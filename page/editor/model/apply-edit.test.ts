// @vitest-environment node
import { describe, expect, it } from "vitest";
import { UndoHistory } from "./undo-history";
import { countLines, getLineNumberAt, getLineStartOffset } from "../text";
import { applyEdit, replaceAllChange, type Edit, type EditorDelta, type SelectionRange } from "./apply-edit";
import { EditorModel } from "./editor-model";
import { LineIndex } from "./line-index";
import type { TextBuffer } from "../text-buffer";
import { chooseRender } from "./render-choice";
import { toEditDelta } from "./undo-history";

/** "a[b]c" is a selection of "b", "a|c" a caret; several marks make several ranges, the last primary. */
function parse(marked: string): { text: string; selection: SelectionRange[] } {
  let text = "";
  const selection: SelectionRange[] = [];
  let open: number | null = null;
  for (const char of marked) {
    if (char === "|") selection.push({ start: text.length, end: text.length });
    else if (char === "[") open = text.length;
    else if (char === "]") {
      selection.push({ start: open!, end: text.length });
      open = null;
    } else text += char;
  }
  return { text, selection };
}

function show(text: string, selection: readonly SelectionRange[]): string {
  const marks = new Map<number, string>();
  for (const range of selection) {
    if (range.start === range.end) marks.set(range.start, `${marks.get(range.start) ?? ""}|`);
    else {
      marks.set(range.start, `${marks.get(range.start) ?? ""}[`);
      marks.set(range.end, `]${marks.get(range.end) ?? ""}`);
    }
  }
  let out = "";
  for (let index = 0; index <= text.length; index += 1) out += (marks.get(index) ?? "") + (text[index] ?? "");
  return out;
}

/** Applies the edit the way the dispatch does, with the undo entry, and checks undo and redo. */
function run(before: string, edit: (state: { text: string; selection: SelectionRange[] }) => Edit) {
  const state = parse(before);
  const model = new EditorModel(state.text, state.selection);
  const delta = applyEdit(model, model, edit(state));
  model.commit(delta);
  const history = new UndoHistory();
  const from = state.selection.at(-1)!;
  const to = delta.after.selection.at(-1)!;
  const exact = delta.change ? toEditDelta(delta.change, state.text.length, model.text.length) : null;
  history.record("tab", state.text, from.start, from.end, model.text, to.start, to.end, exact);
  const undo = history.takeUndo("tab", model.text);
  const redo = undo ? history.takeRedo("tab", undo.text) : null;
  return { delta, model, undo, redo, state };
}

const insert = (text: string) => ({ selection }: { selection: SelectionRange[] }): Edit => {
  const range = selection.at(-1)!;
  const at = Math.min(range.start, range.end) + text.length;
  return { changes: [{ start: range.start, end: range.end, text }], selection: [{ start: at, end: at }], cause: "input" };
};
const backspace = ({ selection }: { selection: SelectionRange[] }): Edit => {
  const range = selection.at(-1)!;
  const start = range.start === range.end ? Math.max(0, range.start - 1) : range.start;
  return { changes: [{ start, end: range.end, text: "" }], selection: [{ start, end: start }], cause: "input" };
};
const atEveryCaret = (text: string) => ({ selection }: { selection: SelectionRange[] }): Edit => {
  let shift = 0;
  const after = selection.map((range) => {
    const at = range.start + shift + text.length;
    shift += text.length - (range.end - range.start);
    return { start: at, end: at };
  });
  return { changes: selection.map((range) => ({ ...range, text })), selection: after, cause: "multi-caret" };
};
const replaceAll = (next: string) => ({ text }: { text: string }): Edit => ({
  changes: [replaceAllChange(text, next)],
  selection: [{ start: 0, end: 0 }],
  cause: "reload",
});

describe("applyEdit: input → model after, undo → model before", () => {
  it.each([
    ["types a character", "ab|c", insert("x"), "abx|c", { first: 1, lastBefore: 1, lastAfter: 1, countChange: 0 }],
    ["types over a selection", "a[bc]d", insert("x"), "ax|d", { first: 1, lastBefore: 1, lastAfter: 1, countChange: 0 }],
    ["breaks a line", "one\ntw|o\nthree", insert("\n"), "one\ntw\n|o\nthree", { first: 2, lastBefore: 2, lastAfter: 3, countChange: 1 }],
    ["pastes lines", "a|b", insert("1\n2\n3"), "a1\n2\n3|b", { first: 1, lastBefore: 1, lastAfter: 3, countChange: 2 }],
    ["joins lines with Backspace", "one\n|two", backspace, "one|two", { first: 1, lastBefore: 2, lastAfter: 1, countChange: -1 }],
    ["deletes a selection across lines", "a[b\nc\nd]e", backspace, "a|e", { first: 1, lastBefore: 3, lastAfter: 1, countChange: -2 }],
    ["types at every caret", "a|b\nc|d\ne|f", atEveryCaret("-"), "a-|b\nc-|d\ne-|f", { first: 1, lastBefore: 3, lastAfter: 3, countChange: 0 }],
    ["breaks lines at every caret", "a|b\nc|d", atEveryCaret("\n"), "a\n|b\nc\n|d", { first: 1, lastBefore: 2, lastAfter: 4, countChange: 2 }],
    ["joins lines at every selection", "a[\n]b[\n]c", atEveryCaret(" "), "a |b |c", { first: 1, lastBefore: 3, lastAfter: 1, countChange: -2 }],
    ["takes line breaks out and puts others in", "x[\n\n]y[z]w", atEveryCaret("\n"), "x\n|y\n|w", { first: 1, lastBefore: 3, lastAfter: 3, countChange: 0 }],
    ["reloads a text that differs in one line", "l1\nl2|\nl3", replaceAll("l1\nL2\nl3"), "|l1\nL2\nl3", { first: 2, lastBefore: 2, lastAfter: 2, countChange: 0 }],
    ["reloads an empty document", "|", replaceAll("x\ny"), "|x\ny", { first: 1, lastBefore: 1, lastAfter: 2, countChange: 1 }],
  ])("%s", (_name, before, edit, after, lines) => {
    const { delta, model, undo, redo, state } = run(before, edit);
    expect(show(model.text, model.selection)).toBe(after);
    expect(delta.lines).toEqual(lines);
    // The index moved with the edit agrees with one built from the text after.
    expect(model.lineCount).toBe(countLines(model.text));
    for (let line = 1; line <= model.lineCount + 1; line += 1) {
      expect(model.lineStart(line)).toBe(getLineStartOffset(model.text, line));
    }
    expect(undo?.text).toBe(state.text);
    expect({ start: undo?.entry.beforeStart, end: undo?.entry.beforeEnd }).toEqual(state.selection.at(-1));
    expect(redo?.text).toBe(model.text);
  });

  it.each<[string, (model: EditorModel) => string | TextBuffer]>([
    ["a string", () => "bb-bb\nbb"],
    ["a buffer joined from the parts", (model) => model.buffer.replace([0, 2, 4].map((start) => ({ start, end: start + 1, text: "bb" })))],
  ])("takes the text after from an edit that brings it as %s, with the same delta as one it builds", (_name, textAfter) => {
    const model = new EditorModel("a-a\na", [{ start: 0, end: 0 }]);
    const changes = [0, 2, 4].map((start) => ({ start, end: start + 1, text: "bb" }));
    const edit: Edit = { changes, selection: [{ start: 0, end: 0 }], cause: "replace" };
    const built = applyEdit(model, model, edit);
    const given = textAfter(model);
    const brought = applyEdit(model, model, { ...edit, textAfter: given });
    expect(brought.after.text).toBe(built.after.text);
    expect(brought).toEqual(built);
    if (typeof given !== "string") expect(brought.after.buffer).toBe(given);
  });

  it("changes nothing for an empty replacement and records no line range", () => {
    const { delta, model } = run("ab|c", () => ({ changes: [{ start: 1, end: 1, text: "" }], selection: [{ start: 1, end: 1 }], cause: "input" }));
    expect(model.text).toBe("abc");
    expect(delta.change).toBeNull();
    expect(delta.lines).toBeNull();
  });

  it("clamps the selection into the new text and refuses overlapping replacements", () => {
    const model = new EditorModel("abc", [{ start: 0, end: 0 }]);
    expect(applyEdit(model, model, { changes: [], selection: [{ start: -3, end: 99 }], cause: "input" }).after.selection).toEqual([{ start: 0, end: 3 }]);
    expect(() =>
      applyEdit(model, model, { changes: [{ start: 0, end: 2, text: "" }, { start: 1, end: 3, text: "" }], selection: [], cause: "input" }),
    ).toThrow(RangeError);
  });

  it("leaves the state it was given as it was", () => {
    const model = new EditorModel("one\ntwo", [{ start: 3, end: 3 }]);
    const delta = applyEdit(model, model, { changes: [{ start: 3, end: 3, text: "\n" }], selection: [{ start: 4, end: 4 }], cause: "input" });
    expect(model.text).toBe("one\ntwo");
    expect(model.lineCount).toBe(2);
    // The delta keeps the state before once the model has moved on.
    model.commit(delta);
    expect(delta.before).toMatchObject({ text: "one\ntwo", selection: [{ start: 3, end: 3 }] });
    expect(delta.before.buffer.slice(0)).toBe("one\ntwo");
  });
});

describe("LineIndex", () => {
  it("answers what the whole-text helpers answer", () => {
    const text = "\nab\n\ncd\n";
    const index = LineIndex.of(text);
    expect(index.lineCount).toBe(countLines(text));
    for (let offset = -1; offset <= text.length + 1; offset += 1) expect(index.lineAt(offset)).toBe(getLineNumberAt(text, offset));
    expect(index.lineRangeAt(2)).toEqual({ start: 1, end: 3 });
    expect(index.lineEnd(index.lineCount)).toBe(text.length);
  });

  it("stays equal to a fresh index over a run of random edits", () => {
    let seed = 7;
    const random = (limit: number) => {
      seed = (seed * 1103515245 + 12345) % 2147483648;
      return seed % limit;
    };
    const pieces = ["", "a", "\n", "bc\n", "\n\n", "xyz"];
    let text = "start\n";
    const index = LineIndex.of(text);
    for (let step = 0; step < 400; step += 1) {
      const start = random(text.length + 1);
      const end = start + random(Math.min(6, text.length - start) + 1);
      const inserted = pieces[random(pieces.length)]!;
      index.applyChange(start, text.slice(start, end), inserted);
      text = text.slice(0, start) + inserted + text.slice(end);
      const fresh = LineIndex.of(text);
      expect(index.lineCount).toBe(fresh.lineCount);
      expect(index.textLength).toBe(text.length);
      for (let line = 1; line <= fresh.lineCount; line += 1) expect(index.lineStart(line)).toBe(fresh.lineStart(line));
    }
  });

  it("takes a paste of more lines than it splices at once", () => {
    const index = LineIndex.of("a\nb");
    const pasted = "x\n".repeat(30000);
    index.applyChange(2, "", pasted);
    const text = `a\n${pasted}b`;
    expect(index.lineCount).toBe(30002);
    expect(index.lineStart(30002)).toBe(text.lastIndexOf("\n") + 1);
  });
});

describe("chooseRender", () => {
  const deltaOf = (before: string, edit: Edit): EditorDelta => {
    const model = new EditorModel(before, [{ start: 0, end: 0 }]);
    return applyEdit(model, model, edit);
  };
  const type = (at: number, text: string, end = at): Edit => ({ changes: [{ start: at, end, text }], selection: [{ start: at, end: at }], cause: "input" });
  const doc = "one\ntwo\nthree";

  it.each([
    ["a character redraws its row", doc, type(5, "x"), false, 3, { kind: "rows", rows: [2] }],
    ["a character in wrap mode redraws its row", doc, type(5, "x"), true, 3, { kind: "rows", rows: [2] }],
    ["a line break splices one row into two", doc, type(5, "\n"), false, 3, { kind: "splice", splice: { startRow: 2, removeRowCount: 1, insertRowCount: 2 } }],
    ["joining rows splices two into one", doc, type(3, "", 4), false, 3, { kind: "splice", splice: { startRow: 1, removeRowCount: 2, insertRowCount: 1 } }],
    ["a replacement over rows without a count change redraws them", doc, type(2, "X\nY", 5), false, 3, { kind: "rows", rows: [1, 2] }],
    ["the same in wrap mode splices, the rows below may move", doc, type(2, "X\nY", 5), true, 3, { kind: "splice", splice: { startRow: 1, removeRowCount: 2, insertRowCount: 2 } }],
    ["rows that do not match the text before are drawn anew", doc, type(5, "x"), false, 2, { kind: "redraw" }],
    ["no change draws nothing", doc, type(5, ""), false, 3, { kind: "none" }],
  ])("%s", (_name, before, edit, wrap, renderedRows, choice) => {
    expect(chooseRender(deltaOf(before, edit), { renderedRows, lineCountBefore: countLines(before), wrap })).toEqual(choice);
  });
});

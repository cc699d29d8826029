// @vitest-environment node
import { afterEach, describe, expect, it, vi } from "vitest";
import { editorState } from "../state";
import { makeUntitledTab, type EditorTab } from "../tab-record";
import { dispatchEdit, onDocumentEdit } from "./dispatch";
import { existingModelOf, modelOf, multiCaretRanges } from "./editor-model";
import { dispatchNoMultiCarets, dispatchSelection, onSelectionDispatch, type SelectionUpdate } from "./selection-dispatch";

function tabWith(id: string, text: string): EditorTab {
  return { ...makeUntitledTab(id), text, savedText: text };
}

const carets = (...offsets: number[]) => offsets.map((offset) => ({ start: offset, end: offset }));

describe("dispatchSelection", () => {
  afterEach(() => {
    dispatchNoMultiCarets();
    editorState.openTabs = [];
    editorState.activeTabId = null;
  });

  it("writes the primary range into the record and the model alike", () => {
    const tab = tabWith("a", "one two three");
    modelOf(tab);
    dispatchSelection(tab, { primary: { start: 4, end: 7 } });
    expect([tab.selectionStart, tab.selectionEnd]).toEqual([4, 7]);
    expect(modelOf(tab).selection).toEqual([{ start: 4, end: 7 }]);
  });

  it("indexes no text for a tab without a model", () => {
    const tab = tabWith("a", "text");
    dispatchSelection(tab, { primary: { start: 2, end: 2 } });
    expect(existingModelOf(tab)).toBeNull();
    expect(tab.selectionStart).toBe(2);
  });

  it.each([
    ["a primary write", (tab: EditorTab) => dispatchSelection(tab, { primary: { start: 1, end: 1 } })],
    ["an edit", (tab: EditorTab) => {
      dispatchEdit(tab, { changes: [{ start: 0, end: 0, text: "x" }], selection: carets(1), cause: "input" }, { undo: "none" });
    }],
  ])("keeps the multi-caret ranges across %s", (_name, act) => {
    const tab = tabWith("a", "abc\nabc\nabc");
    editorState.openTabs = [tab];
    editorState.activeTabId = tab.id;
    dispatchSelection(tab, { multiCarets: carets(1, 5, 9) });
    act(tab);
    expect(multiCaretRanges()).toEqual(carets(1, 5, 9));
  });

  it("keeps a composition over the primary range from its beginning to its end", () => {
    const tab = tabWith("a", "one two");
    const base = { text: "one two", start: 4, end: 7 };
    const steps: [NonNullable<SelectionUpdate["compositionStep"]>, unknown][] = [
      [{ kind: "begin", base, area: "editor" }, { ...base, area: "editor", composed: "", ranges: null }],
      [{ kind: "update", composed: "k" }, { ...base, area: "editor", composed: "k", ranges: null }],
      [{ kind: "input", composed: "か" }, { ...base, area: "editor", composed: "か", ranges: null }],
      [{ kind: "end" }, null],
      // A step after the end has nothing to move on.
      [{ kind: "update", composed: "x" }, null],
    ];
    for (const [step, after] of steps) {
      dispatchSelection(tab, { compositionStep: step });
      expect(modelOf(tab).composition).toEqual(after);
    }
    // The base is the model's own copy.
    expect(base).toEqual({ text: "one two", start: 4, end: 7 });
  });

  it("runs one composition in the window at a time, ended whichever tab is active", () => {
    const first = tabWith("a", "abc\nabc");
    const second = tabWith("b", "xyz");
    const ranges = carets(1, 5);
    const begin = (tab: EditorTab) =>
      dispatchSelection(tab, { compositionStep: { kind: "begin", base: { text: tab.text, start: 1, end: 1 }, area: "editor", ranges } });
    begin(first);
    // The ranges it began at are its own copy.
    ranges[0]!.start = 3;
    expect(modelOf(first).composition?.ranges).toEqual(carets(1, 5));
    // A composition beginning in another tab leaves none behind in the first.
    begin(second);
    expect(modelOf(first).composition).toBeNull();
    expect(modelOf(second).composition?.text).toBe("xyz");
    // Its end, told while the first tab is shown, still ends it.
    dispatchSelection(first, { compositionStep: { kind: "end" } });
    expect(modelOf(second).composition).toBeNull();
  });

  it("holds one tab's ranges at a time and drops them for any tab", () => {
    const first = tabWith("a", "abc\nabc");
    const second = tabWith("b", "xyz\nxyz");
    dispatchSelection(first, { multiCarets: carets(0, 4) });
    dispatchSelection(second, { multiCarets: carets(1, 5) });
    expect(multiCaretRanges()).toEqual(carets(1, 5));
    expect(modelOf(first).multiCarets).toEqual([]);
    // A tab closed with its ranges shown leaves none behind.
    dispatchNoMultiCarets();
    expect(multiCaretRanges()).toEqual([]);
    expect(modelOf(second).multiCarets).toEqual([]);
  });

  it("copies the ranges it is given", () => {
    const tab = tabWith("a", "abc\nabc");
    const ranges = carets(0, 4);
    dispatchSelection(tab, { multiCarets: ranges });
    ranges[0]!.start = 3;
    expect(multiCaretRanges()).toEqual(carets(0, 4));
  });
});

describe("what the view follows", () => {
  afterEach(() => dispatchNoMultiCarets());

  it("tells every update, a leaving of multi-caret mode included, after writing it", () => {
    const tab = tabWith("a", "abc\nabc");
    const told: [string | null, SelectionUpdate, number][] = [];
    const stop = onSelectionDispatch((to, update) => told.push([to?.id ?? null, update, multiCaretRanges().length]));
    dispatchSelection(tab, { primary: { start: 1, end: 1 }, multiCarets: carets(1, 5), view: "scroll" });
    dispatchNoMultiCarets("marks");
    stop();
    dispatchNoMultiCarets();
    expect(told).toEqual([
      ["a", { primary: { start: 1, end: 1 }, multiCarets: carets(1, 5), view: "scroll" }, 2],
      [null, { multiCarets: [], view: "marks" }, 0],
    ]);
  });

  it("keeps a composition at the carets, and what it composed, from its beginning to its end", () => {
    const tab = tabWith("a", "abc\nabc");
    const base = { text: tab.text, start: 5, end: 5 };
    dispatchSelection(tab, { multiCarets: carets(1, 5), compositionStep: { kind: "begin", base, area: "editor", ranges: carets(1, 5) } });
    dispatchSelection(tab, { compositionStep: { kind: "update", composed: "k" } });
    dispatchSelection(tab, { primary: { start: 5, end: 5 } });
    expect(modelOf(tab).composition).toEqual({ ...base, area: "editor", composed: "k", ranges: carets(1, 5) });
    dispatchSelection(tab, { primary: { start: 5, end: 5 }, multiCarets: carets(1, 5), compositionStep: { kind: "end" } });
    expect(modelOf(tab).composition).toBeNull();
    expect(multiCaretRanges()).toEqual(carets(1, 5));
  });


  it.each([
    ["two carets", carets(2, 7), carets(2, 7)],
    ["none (the carets merged)", [], []],
  ])("writes the carets an edit leaves, %s, before the edit's listeners are told", (_name, after, held) => {
    const tab = tabWith("a", "abc\nabc");
    dispatchSelection(tab, { multiCarets: carets(1, 5) });
    const seen = vi.fn(() => multiCaretRanges());
    const stop = onDocumentEdit(seen);
    dispatchEdit(
      tab,
      { changes: [{ start: 1, end: 1, text: "x" }, { start: 5, end: 5, text: "x" }], selection: carets(2, 7), cause: "multi-caret" },
      { undo: "none", multiCarets: after },
    );
    stop();
    expect(seen).toHaveReturnedWith(held);
    expect(multiCaretRanges()).toEqual(held);
  });
});

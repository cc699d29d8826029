// The view update on the real template in jsdom: what follows a dispatched
// edit or selection, and what is left alone without a follow.
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { el } from "../../ui";
import { dispatchEdit, onDocumentEdit, type EditFollow } from "../model/dispatch";
import { dispatchSelection, type SelectionView } from "../model/selection-dispatch";
import { editorState } from "../state";
import type { EditorTab } from "../tab-record";
import { addTab, mountViewTestPage, numberedLines } from "../../test-support/view-test-page";
import { linesOf } from "../model/editor-model";
import { editingState } from "../editing/state";
import { heldLineSpan, writeAreaText } from "../editing/area-window";
import { isDeferredRenderActive } from "./deferred-highlight";
import { renderDocument } from "./document-render";
import { syncInputLineEditor } from "./input-line";
import { renderLineNumbers } from "./line-numbers";
import { cancelScheduledRender, pendingRenderReason, scheduleRender } from "./render-schedule";
import { highlightLayer, lineNumbersList, minimapContent } from "./view-state";

const area = () => el<HTMLTextAreaElement>("editor");
const inputLine = () => el<HTMLTextAreaElement>("input-line-editor");
const rowTexts = () => [...highlightLayer().children].map((row) => row.textContent);

/** Shows the tab as a tab switch does: rows, #editor and the input line over the caret. */
function show(tab: EditorTab): void {
  editorState.activeTabId = tab.id;
  writeAreaText(tab.text, 0, tab.selectionEnd);
  renderLineNumbers(tab.text);
  renderDocument(tab.text);
  area().focus();
  syncInputLineEditor(tab.text, tab.selectionStart, tab.selectionEnd);
}

function edit(tab: EditorTab, start: number, end: number, text: string, caret: number, follow?: EditFollow): void {
  dispatchEdit(tab, { changes: [{ start, end, text }], selection: [{ start: caret, end: caret }], cause: "replace" }, { undo: "none", follow });
}

// A subsystem above the editor subscribed before the view was set up, as the
// page's start connects them, and asks for a render in an edit it is told of.
// It asks for a reason the edit itself never schedules, so the pending
// reason tells whose request survived.
let askRenderInEdit = false;
onDocumentEdit(() => {
  if (askRenderInEdit) scheduleRender(0, false, "metrics-change");
});

beforeEach(() => {
  askRenderInEdit = false;
  vi.useFakeTimers({ toFake: ["setTimeout", "clearTimeout", "requestAnimationFrame", "cancelAnimationFrame", "performance"] });
  mountViewTestPage();
  editingState.inputLineStart = null;
  editingState.inputLineRow = null;
  Object.defineProperty(area(), "clientWidth", { value: 800, configurable: true });
});

afterEach(() => {
  cancelScheduledRender();
  vi.useRealTimers();
});

describe("an edit", () => {
  it.each([{ source: "input-line" as const }, { source: "editor" as const }])(
    "typed ($source) leaves a render a subscriber asked for in the same edit",
    ({ source }) => {
      const tab = addTab("one\ntwo", { selectionStart: 5, selectionEnd: 5 });
      show(tab);
      askRenderInEdit = true;
      edit(tab, 5, 5, "x", 6, { source });
      expect(pendingRenderReason()).toBe("metrics-change");
    },
  );

  it.each([
    { name: "within a row", start: 4, end: 7, text: "TWO", rows: ["one", "TWO", "three"] },
    { name: "adding rows", start: 7, end: 7, text: "\nmore", rows: ["one", "two", "more", "three"] },
    { name: "removing a row", start: 3, end: 7, text: "", rows: ["one", "three"] },
  ])("from a command, $name: #editor, the rows, the gutter and the input line follow at once", ({ start, end, text, rows }) => {
    const tab = addTab("one\ntwo\nthree", { selectionStart: 5, selectionEnd: 5 });
    show(tab);
    const caret = start + text.length;
    edit(tab, start, end, text, caret, { source: "command" });
    expect(area().value).toBe(tab.text);
    expect(rowTexts()).toEqual(rows);
    expect(lineNumbersList().childElementCount).toBe(rows.length);
    // The input line lies over the caret's line of the new text.
    const lineStart = tab.text.lastIndexOf("\n", caret - 1) + 1;
    expect(editingState.inputLineStart).toBe(lineStart);
    expect(inputLine().value).toBe(tab.text.slice(lineStart).split("\n")[0]);
    expect(pendingRenderReason()).toBeNull();
  });

  it("redraws the input line's own row where the rows above it moved it", () => {
    const tab = addTab("a\nb\nc", { selectionStart: 4, selectionEnd: 4 });
    show(tab);
    // The input line shows typing its row has not drawn yet.
    highlightLayer().children[2]!.textContent = "stale";
    edit(tab, 0, 0, "top\n", 0, { source: "command" });
    expect(rowTexts()).toEqual(["top", "a", "b", "c"]);
  });

  it("from a command over most of a long text: #editor holds the screen's lines at once, the lines around them after the frame, and the rows and the minimap show the text", async () => {
    const text = numberedLines(3000);
    const tab = addTab(text, { selectionStart: 0, selectionEnd: 0 });
    show(tab);
    // Its scan and the minimap's rows are done in their slices first.
    for (let frame = 0; frame < 100 && isDeferredRenderActive(tab.id); frame += 1) await vi.advanceTimersToNextFrame();
    const before = heldLineSpan(tab.text)!;
    const minimapRows = () => [...minimapContent().children];
    const [firstRow, secondRow] = minimapRows();
    // Every row from the second to the last but one changes, as a replace all does.
    const changes = Array.from({ length: 2998 }, (_, index) => {
      const start = linesOf(tab.text).lineStart(index + 2);
      return { start, end: start + 4, text: "LINE" };
    });
    dispatchEdit(tab, { changes, selection: [{ start: 0, end: 0 }], cause: "replace" }, { undo: "none", follow: { source: "command" } });
    const lines = text.split("\n");
    expect(tab.text).toBe([lines[0], ...lines.slice(1, 2999).map((line) => line.replace("line", "LINE")), lines[2999]].join("\n"));
    const screen = heldLineSpan(tab.text)!;
    expect(screen.lastLine - screen.firstLine).toBeLessThan(before.lastLine - before.firstLine);
    expect(area().value).toContain(tab.text.slice(linesOf(tab.text).lineStart(screen.firstLine), linesOf(tab.text).lineEnd(screen.lastLine)));
    expect(rowTexts()[1]).toBe("LINE 2");
    // The minimap's rows take their lines' texts a part after each paint, none in the edit's own task.
    expect(minimapRows()[1]!.textContent).toBe("line 2");
    // They are written in order: the last changed row is the last written.
    const lastWritten = () => minimapRows()[2998]!.textContent === "LINE 2999";
    for (let frame = 0; frame < 100 && !lastWritten(); frame += 1) await vi.advanceTimersToNextFrame();
    expect(minimapRows().map((row) => row.textContent)).toEqual(tab.text.split("\n"));
    // The rows whose text stayed are the same elements.
    expect(minimapRows()[0]).toBe(firstRow);
    expect(minimapRows()[1]).toBe(secondRow);
    // A few frames on (fake timers), the lines around the screen are back.
    await vi.advanceTimersByTimeAsync(50);
    const after = heldLineSpan(tab.text)!;
    expect(after.lastLine - after.firstLine).toBeGreaterThanOrEqual(before.lastLine - before.firstLine);
    expect(area().value).toContain(tab.text.slice(0, linesOf(tab.text).lineEnd(after.lastLine)));
  });

  it("in place: the input line stays and the rows wait for the scheduler", () => {
    const tab = addTab("one\ntwo", { selectionStart: 5, selectionEnd: 5 });
    show(tab);
    edit(tab, 4, 4, "  ", 7, { source: "in-place" });
    expect(area().value).toBe("one\n  two");
    expect(pendingRenderReason()).toBe("document-change");
  });

  it.each([
    { name: "without a follow", background: false },
    { name: "of a tab not shown", background: true },
  ])("$name draws nothing", ({ background }) => {
    const shown = addTab("one\ntwo", { selectionStart: 0, selectionEnd: 0 });
    const other = addTab("one\ntwo");
    show(shown);
    edit(background ? other : shown, 0, 3, "ONE", 0, background ? { source: "command" } : undefined);
    expect(rowTexts()).toEqual(["one", "two"]);
    expect(area().value).toBe("one\ntwo");
  });
});

describe("a composition's end", () => {
  it.each([
    { name: "within its row", composed: "one\ntwXo", rows: ["one", "twXo"] },
    { name: "with a line break", composed: "one\ntw\nXo", rows: ["one", "tw", "Xo"] },
  ])("draws the rows from the text they showed, $name", ({ composed, rows }) => {
    const tab = addTab("one\ntwo", { selectionStart: 6, selectionEnd: 6 });
    show(tab);
    const shown = tab.text;
    // The tab follows the composition without drawing.
    edit(tab, 6, 6, composed.slice(6, composed.length - 1), composed.length - 1);
    expect(rowTexts()).toEqual(["one", "two"]);
    const change = { beforeStart: 6, beforeEnd: 6, nextStart: 6, nextEnd: composed.length - 1, removedText: "", insertedText: composed.slice(6, -1) };
    dispatchEdit(
      tab,
      { changes: [], selection: [{ start: tab.selectionStart, end: tab.selectionEnd }], cause: "composition" },
      { undo: "none", follow: { source: "input-line", composed: { text: shown, change } } },
    );
    // The caret's row is drawn on the next turn.
    vi.advanceTimersByTime(1);
    expect(rowTexts()).toEqual(rows);
    expect(lineNumbersList().childElementCount).toBe(rows.length);
    expect(editingState.inputLineStart).toBe(composed.lastIndexOf("\n") + 1);
  });
});

describe("a selection", () => {
  it.each<{ name: string; view: SelectionView; start: number; end: number; inputLine: number | null }>([
    { name: "synchronised", view: "sync", start: 6, end: 6, inputLine: 4 },
    { name: "scrolled to, over two lines", view: "scroll", start: 1, end: 6, inputLine: null },
    { name: "hidden from the input line", view: "hide", start: 1, end: 1, inputLine: null },
  ])("$name: the input line and the gutter's mark follow, or stay for a hidden input line", ({ view, start, end, inputLine: lineStart }) => {
    const tab = addTab("one\ntwo", { selectionStart: 0, selectionEnd: 0 });
    show(tab);
    dispatchSelection(tab, { primary: { start, end }, view });
    expect(editingState.inputLineStart).toBe(lineStart);
    expect(inputLine().hidden).toBe(lineStart === null);
    // The gutter marks the row of the selection's start.
    const marked = view === "hide" ? [true, false] : [start < 4, start >= 4];
    expect([...lineNumbersList().children].map((row) => row.classList.contains("is-active"))).toEqual(marked);
  });

  it("without a follow moves nothing on screen", () => {
    const tab = addTab("one\ntwo", { selectionStart: 0, selectionEnd: 0 });
    show(tab);
    dispatchSelection(tab, { primary: { start: 6, end: 6 } });
    expect(editingState.inputLineStart).toBe(0);
  });
});

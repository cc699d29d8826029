// The editing core on the real template in jsdom: input pipelines, undo,
// composition, keys, pairing and indentation. Rendering is stubbed; only the
// document text, the selection and the undo history are checked.
import { beforeEach, describe, expect, it, vi } from "vitest";

const { mocksNamed, withStubs } = await vi.hoisted(() => import("../../test-support/test-mocks"));

// Drawing, the carets and the focus are stubbed: only the text, the selection
// and the undo history are checked. The subsystems above the editor are not
// connected (its hooks do nothing).
vi.mock("../tools/focus-memory", withStubs(mocksNamed(["restoreEditorFocus"])));
vi.mock(
  "../tools/multi-caret-dom",
  withStubs({
    ...mocksNamed([
      "applyMultiCaretEdit",
      "applyMultiCaretEditFromInputLine",
      "clearMultiCursor",
      "moveMultiCaretsHorizontally",
      "moveMultiCaretsVertically",
    ]),
    distributePasteText: vi.fn((text: string) => text),
    getSortedMultiCursorRanges: vi.fn(() => []),
    isInputLineInputSuppressed: vi.fn(() => false),
  }),
);
vi.mock(
  "../view/deferred-render",
  withStubs({ cancelDeferredRowRender: vi.fn() }),
);
vi.mock("../view/document-render", withStubs(mocksNamed(["renderDocument"])));
vi.mock("../view/editing-line", withStubs(mocksNamed(["hideEditingLine", "renderCaretLine", "renderEditingLine"])));
vi.mock(
  "../view/line-numbers",
  withStubs({
    ...mocksNamed(["renderLineNumbers", "revealRange", "updateLineNumberMarks"]),
    getRowGeometry: vi.fn(() => ({ top: 0, height: 24 })),
  }),
);
vi.mock(
  "../view/render-schedule",
  withStubs(mocksNamed(["cancelDeferredLineRender", "cancelScheduledRender", "scheduleCaretLineRender", "scheduleRender"])),
);
vi.mock(
  "../view/row-render",
  withStubs({
    ...mocksNamed(["renderChangedLines", "renderLine", "renderLinesAtOffsets"]),
    snapshotUnmatchedRows: vi.fn(() => null),
  }),
);
vi.mock(
  "../view/row-splice",
  withStubs({
    renderLineCountChange: vi.fn(() => true),
    renderPasteRows: vi.fn(() => true),
    renderWrappedEditLine: vi.fn(),
  }),
);
vi.mock(
  "../view/scroll-sync",
  withStubs({
    ...mocksNamed([
      "setHorizontalScroll",
      "sizeHorizontalScrollbar",
      "syncEditorScroll",
      "syncLineNumberScroll",
    ]),
    getHorizontalScroll: vi.fn(() => 0),
  }),
);
vi.mock("../view/show-tab", withStubs(mocksNamed(["parkActiveTabView", "showTabInEditor"])));
vi.mock("../view/transient", withStubs(mocksNamed(["scheduleTransientDecorationRefresh"])));
vi.mock("../view/view-state", async (importOriginal) => {
  const { countLines } = await import("../text");
  const { editorState } = await import("../state");
  const activeText = (): string => editorState.openTabs.find((tab) => tab.id === editorState.activeTabId)?.text ?? "";
  return withStubs({
    getRenderedRowCount: vi.fn(() => countLines(activeText())),
  })(importOriginal);
});

import { settingsState, el, defaultBehaviorSettings } from "../../ui";
import { editorState } from "../state";
import { makeUntitledTab, type EditorTab } from "../tab-record";
import { mountTestPage } from "../../test-support/test-page";
import { handleInputLineCompositionEnd, handleInputLineCompositionStart } from "./composition";
import { applyTextEdit, commitEditorToTab, replaceTabText } from "./document";
import { pasteIntoInputLine } from "./input-pipeline";
import { hideInputLineEditor, isInputLineShowing, syncInputLineEditor } from "../view/input-line";
import { syncSelectionFromEditor } from "./selection-sync";
import { registerEditingCoreListeners } from "./listeners";
import { installViewUpdate } from "../view/update";
import { measureLineX } from "./metrics";
import { editingState, resetEditingSnapshots } from "./state";
import { onDocumentEdit, type TypedInput } from "../model/dispatch";
import { existingModelOf } from "../model/editor-model";
import { undoHistory } from "../model/history";
import { redoLastEdit, undoLastEdit } from "./undo";
import { writeEditorValue } from "./mirror";
import { getEditorSelection, setDocumentSelection } from "./selection";
import { holdsWholeDocument, writeAreaText } from "./area-window";

let tab: EditorTab;

const editor = (): HTMLTextAreaElement => el<HTMLTextAreaElement>("editor");
const inputLine = (): HTMLTextAreaElement => el<HTMLTextAreaElement>("input-line-editor");

function openDocument(text: string, caret = text.length, caretEnd = caret, path: string | null = null): void {
  tab = { ...makeUntitledTab(`tab-${Math.random()}`), path, text, savedText: text, selectionStart: caret, selectionEnd: caretEnd };
  editorState.openTabs = [tab];
  editorState.activeTabId = tab.id;
  // jsdom lays nothing out; give the text area a view.
  Object.defineProperty(editor(), "clientWidth", { value: 800, configurable: true });
  Object.defineProperty(editor(), "clientHeight", { value: 480, configurable: true });
  // As a tab is shown: what #editor holds of the text is known.
  writeAreaText(text, 0, caret);
  editor().focus();
  editor().setSelectionRange(caret, caretEnd);
  syncInputLineEditor(text, caret, caretEnd);
}

/** What the web view does for one input: beforeinput, then (unless prevented) the change and input. */
function performInput(area: HTMLTextAreaElement, inputType: string, data: string | null, isComposing = false): void {
  const before = new InputEvent("beforeinput", { inputType, data, isComposing, cancelable: true, bubbles: true });
  area.dispatchEvent(before);
  if (before.defaultPrevented) return;
  const { selectionStart: start, selectionEnd: end } = area;
  if (inputType === "deleteContentBackward") area.setRangeText("", start === end ? Math.max(0, start - 1) : start, end, "end");
  else if (inputType === "deleteContentForward") area.setRangeText("", start, start === end ? end + 1 : end, "end");
  else area.setRangeText(inputType === "insertLineBreak" ? "\n" : (data ?? ""), start, end, "end");
  area.dispatchEvent(new InputEvent("input", { inputType, data, isComposing, bubbles: true }));
}

function typeText(text: string): void {
  for (const character of text) {
    const area = document.activeElement as HTMLTextAreaElement;
    performInput(area, character === "\n" ? "insertLineBreak" : "insertText", character === "\n" ? null : character);
  }
}

function press(key: string, init: KeyboardEventInit = {}): KeyboardEvent {
  const event = new KeyboardEvent("keydown", { key, cancelable: true, bubbles: true, ...init });
  document.activeElement?.dispatchEvent(event);
  return event;
}

function documentState(): { text: string; start: number; end: number } {
  return { text: tab.text, start: tab.selectionStart, end: tab.selectionEnd };
}

beforeEach(() => {
  mountTestPage();
  installViewUpdate();
  registerEditingCoreListeners();
  settingsState.behaviorSettings = defaultBehaviorSettings();
  resetEditingSnapshots();
  editingState.inputLineStart = null;
  editingState.inputLineRow = null;
});

describe("the input line", () => {
  it("lies over the caret's line and takes the focus", () => {
    openDocument("one\ntwo", 5);
    expect(inputLine().hidden).toBe(false);
    expect(inputLine().value).toBe("two");
    expect(document.activeElement).toBe(inputLine());
    expect(inputLine().selectionStart).toBe(1);
    expect(editingState.inputLineStart).toBe(4);
  });

  it("is hidden for a selection over two lines and in wrap mode", () => {
    openDocument("one\ntwo", 1, 5);
    expect(inputLine().hidden).toBe(true);
    settingsState.behaviorSettings.lineWrap = "wrap";
    openDocument("one", 1);
    expect(inputLine().hidden).toBe(true);
  });

  // A caret key moves the caret natively (Ctrl+End in #editor, End in the input
  // line) and may scroll; the overlays follow the scroll before the tab takes
  // the new selection at the next sync.
  it.each([
    { moved: "#editor", area: editor, showInputLine: false },
    { moved: "the input line", area: inputLine, showInputLine: true },
  ])("laid again before the selection sync, keeps the caret $moved has, not the tab's older one", ({ area, showInputLine }) => {
    openDocument("one\ntwo\nthree", 8);
    if (!showInputLine) hideInputLineEditor();
    area().focus();
    area().setSelectionRange(area().value.length, area().value.length);
    expect(tab.selectionEnd).toBe(8);
    syncInputLineEditor(tab.text);
    expect(editingState.inputLineStart).toBe(8);
    expect(document.activeElement).toBe(inputLine());
    expect(inputLine().selectionStart).toBe(5);
    typeText("x");
    expect(documentState()).toEqual({ text: "one\ntwo\nthreex", start: 14, end: 14 });
  });

  it("is as wide as the text area's text and never narrower than 9 px", () => {
    openDocument("x");
    // 800 px less the text padding of 20 px on the right, plus the 2 x 4 px inset.
    expect(inputLine().style.width).toBe("788px");
    Object.defineProperty(editor(), "clientWidth", { value: 0, configurable: true });
    syncInputLineEditor("x", 1, 1);
    expect(inputLine().style.width).toBe("9px");
  });
});

describe("the selection sync", () => {
  // A layout of the input line writes its line's text into the whitespace
  // layer (only what differs): a text written there in between shows
  // whether the sync laid it out again.
  const whitespaceLayerText = () => el("input-line-whitespace-layer").textContent;
  const markWhitespaceLayerStale = () => (el("input-line-whitespace-layer").textContent = "stale");

  it("leaves the input line alone when it already shows the selection, and lays it again when the caret moved", () => {
    openDocument("one\ntwo\nthree", 5);
    expect(whitespaceLayerText()).toBe("two");
    markWhitespaceLayerStale();
    syncSelectionFromEditor();
    expect(whitespaceLayerText()).toBe("stale");
    inputLine().setSelectionRange(2, 2);
    syncSelectionFromEditor();
    expect(documentState()).toMatchObject({ start: 6, end: 6 });
    expect(whitespaceLayerText()).toBe("two");
  });

  it("lays the input line again after an edit of the text", () => {
    openDocument("one\ntwo", 5);
    typeText("x");
    expect(inputLine().value).toBe("txwo");
    markWhitespaceLayerStale();
    syncSelectionFromEditor();
    expect(whitespaceLayerText()).toBe("stale");
    applyTextEdit(0, 3, "ONE", 6, 6);
    syncSelectionFromEditor();
    expect(tab.text).toBe("ONE\ntxwo");
    expect(whitespaceLayerText()).toBe("txwo");
  });
  it("knows the text it was laid for by the buffer reading it, and a text no buffer reads by the text itself", () => {
    openDocument("one\ntwo", 5);
    const opened = tab.text;
    expect(isInputLineShowing(opened, 5, 5)).toBe(true);
    expect(isInputLineShowing(opened, 6, 6)).toBe(false);
    typeText("x");
    expect(isInputLineShowing(tab.text, 6, 6)).toBe(true);
    expect(isInputLineShowing(opened, 6, 6)).toBe(false);
    // A text of no tab (a composition's preview) laid out, then asked again as an equal string.
    const preview = ["one", "tyxwo"].join("\n");
    syncInputLineEditor(preview, 6, 6);
    expect(isInputLineShowing(["one", "tyxwo"].join("\n"), 6, 6)).toBe(true);
    expect(isInputLineShowing(tab.text, 6, 6)).toBe(false);
  });
});

describe("typing and undo", () => {
  it("records one entry per typed character and replays them", () => {
    openDocument("");
    typeText("abc");
    expect(documentState()).toEqual({ text: "abc", start: 3, end: 3 });
    expect(undoHistory.undoStacks.get(tab.id)).toHaveLength(3);
    expect(undoLastEdit()).toBe(true);
    expect(documentState()).toEqual({ text: "ab", start: 2, end: 2 });
    expect(undoLastEdit() && undoLastEdit()).toBe(true);
    expect(tab.text).toBe("");
    expect(undoLastEdit()).toBe(false);
    expect(redoLastEdit()).toBe(true);
    expect(documentState()).toEqual({ text: "a", start: 1, end: 1 });
  });

  // Each key's change comes from the input line's own line (the document
  // after it is never read there); a long run of keys in turn at the end,
  // the top and the middle of a long text must leave exactly the text that
  // plain string edits give, and undo must walk back through every state.
  it.each([
    { name: "at the end, then the top, then the middle", lines: [1990, 1, 1000] },
    { name: "at the top after edits near the end", lines: [1995, 1998, 2] },
  ])("a long run of keys in a 2,000-line text, $name, is exact and undone exactly", ({ lines }) => {
    const original = Array.from({ length: 2000 }, (_, index) => `  const value${index + 1} = compute(${index}); // (line)`).join("\n");
    openDocument(original, 0);
    const states = [original];
    let expected = original;
    for (const line of lines) {
      const lineStart = expected.split("\n").slice(0, line - 1).join("\n").length + (line > 1 ? 1 : 0);
      let caret = lineStart + 8;
      setDocumentSelection(caret, caret);
      syncInputLineEditor(tab.text, caret, caret);
      inputLine().focus();
      for (const [inputType, data] of [
        ["insertText", "x"], ["insertText", "y"], ["deleteContentBackward", null], ["insertText", "q"],
        ["deleteContentBackward", null], ["deleteContentBackward", null], ["deleteContentBackward", null], ["insertText", "z"],
      ] as const) {
        performInput(inputLine(), inputType, data);
        expected = inputType === "insertText" ? expected.slice(0, caret) + data + expected.slice(caret) : expected.slice(0, caret - 1) + expected.slice(caret);
        caret += inputType === "insertText" ? 1 : -1;
        expect(documentState(), `line ${line}, ${inputType}`).toEqual({ text: expected, start: caret, end: caret });
        states.push(expected);
      }
    }
    for (let index = states.length - 2; index >= 0; index -= 1) {
      expect(undoLastEdit()).toBe(true);
      expect(tab.text === states[index], `undo back to state ${index}`).toBe(true);
    }
    expect(undoLastEdit()).toBe(false);
    for (let index = 1; index < states.length; index += 1) redoLastEdit();
    expect(tab.text === expected).toBe(true);
  });

  it("replays the web view's history inputs from its own stacks", () => {
    openDocument("");
    typeText("xy");
    performInput(inputLine(), "historyUndo", null);
    expect(tab.text).toBe("x");
    performInput(inputLine(), "historyRedo", null);
    expect(tab.text).toBe("xy");
  });

  it("tells the edit listeners (the dirty dot, the session save, the status bar) of every change", () => {
    openDocument("");
    const told: string[] = [];
    const stop = onDocumentEdit((edited, delta) => told.push(`${edited.id === tab.id}:${delta.cause}:${delta.after.text}`));
    typeText("a");
    applyTextEdit(1, 1, "b", 2, 2);
    expect(undoLastEdit()).toBe(true);
    replaceTabText(tab, "c", "reload");
    stop();
    expect(told).toEqual(["true:input:a", "true:replace:ab", "true:undo:a", "true:reload:c"]);
  });

  it("leaves the guide tab alone", () => {
    openDocument("guide");
    tab.markdownGuide = { scrollTop: 0, sourceTabId: null };
    applyTextEdit(0, 5, "x", 1, 1);
    expect(tab.text).toBe("guide");
    expect(undoHistory.undoStacks.get(tab.id)).toBeUndefined();
  });

  it.each(["insertText", "insertReplacementText", "insertFromDrop"])(
    "keeps the typed text where the web view put it, and the edit's changes make that text, for %s away from the caret",
    (inputType) => {
      openDocument("hello world\nnext", 11);
      inputLine().focus();
      const changes: string[] = [];
      const stop = onDocumentEdit((_edited, delta) => {
        const made = delta.changes.reduceRight((text, change) => text.slice(0, change.beforeStart) + change.insertedText + text.slice(change.beforeEnd), delta.before.text);
        changes.push(made === delta.after.text ? "exact" : `${JSON.stringify(made)} != ${JSON.stringify(delta.after.text)}`);
      });
      const area = inputLine();
      area.dispatchEvent(new InputEvent("beforeinput", { inputType, data: "x", cancelable: true, bubbles: true }));
      // The web view put the text at the line's start (as a correction may), not at the caret.
      area.setRangeText("x", 0, 0, "end");
      area.dispatchEvent(new InputEvent("input", { inputType, data: "x", bubbles: true }));
      stop();
      expect(changes).toEqual(["exact"]);
      expect({ text: tab.text, shown: area.value }).toEqual({ text: "xhello world\nnext", shown: "xhello world" });
      expect(existingModelOf(tab)?.lineText(1)).toBe(tab.text.split("\n")[0]);
      expect(undoLastEdit()).toBe(true);
      expect(tab.text).toBe("hello world\nnext");
    },
  );

  // The key's change and its undo step are made from the caret's line as
  // the buffer reads it, the text before known by its buffer: each case puts
  // the caret where a line read from the buffer's parts could differ from
  // the plain string (the text's edges, past a CR, the edges of the stretch
  // an earlier edit left).
  it.each<{ name: string; text: string; before?: [number, number, string]; caret: number; key: "x" | "Backspace"; beforeinput?: false }>([
    { name: "an empty document", text: "", caret: 0, key: "x" },
    { name: "the first line", text: "one\ntwo\nthree", caret: 2, key: "x" },
    { name: "the last line", text: "one\ntwo\nthree", caret: 13, key: "Backspace" },
    { name: "the empty last line", text: "one\ntwo\n", caret: 8, key: "x" },
    { name: "the line after a CRLF", text: "one\r\ntwo", caret: 6, key: "Backspace" },
    { name: "the start of an earlier edit's stretch", text: "aaa\nbbb\nccc", before: [4, 7, "BBBB"], caret: 4, key: "x" },
    { name: "the end of an earlier edit's stretch", text: "aaa\nbbb\nccc", before: [4, 7, "BBBB"], caret: 8, key: "Backspace" },
    { name: "the line just past an earlier edit's stretch", text: "aaa\nbbb\nccc", before: [4, 7, "BBBB"], caret: 9, key: "x" },
    { name: "a key without its beforeinput", text: "aaa\nbbb\nccc", before: [4, 7, "BBBB"], caret: 6, key: "x", beforeinput: false },
  ])("a key on $name makes the plain string edit, its line shown, and one exact undo step", ({ text, before, caret, key, beforeinput }) => {
    openDocument(text, 0);
    let base = text;
    if (before) {
      const [start, end, inserted] = before;
      applyTextEdit(start, end, inserted, start, start);
      base = text.slice(0, start) + inserted + text.slice(end);
    }
    setDocumentSelection(caret, caret);
    syncInputLineEditor(tab.text, caret, caret);
    inputLine().focus();
    const typed = key === "x";
    if (beforeinput === false) {
      const area = inputLine();
      area.setRangeText("x", area.selectionStart, area.selectionEnd, "end");
      area.dispatchEvent(new InputEvent("input", { inputType: "insertText", data: "x", bubbles: true }));
    } else {
      performInput(inputLine(), typed ? "insertText" : "deleteContentBackward", typed ? "x" : null);
    }
    const expected = typed ? base.slice(0, caret) + "x" + base.slice(caret) : base.slice(0, caret - 1) + base.slice(caret);
    const after = typed ? caret + 1 : caret - 1;
    const lineStart = expected.lastIndexOf("\n", after - 1) + 1;
    const lineEnd = expected.indexOf("\n", after) === -1 ? expected.length : expected.indexOf("\n", after);
    expect(documentState()).toEqual({ text: expected, start: after, end: after });
    expect({ line: inputLine().value, at: editingState.inputLineStart }).toEqual({ line: expected.slice(lineStart, lineEnd), at: lineStart });
    expect(undoLastEdit()).toBe(true);
    expect(documentState()).toEqual({ text: base, start: caret, end: caret });
    expect(redoLastEdit()).toBe(true);
    expect(tab.text).toBe(expected);
  });

  it("commits the input line's selection shifted by its line start", () => {
    openDocument("ab\ncdef", 4);
    inputLine().setSelectionRange(1, 3);
    commitEditorToTab(0, 0);
    expect(documentState()).toEqual({ text: "ab\ncdef", start: 4, end: 6 });
  });
});

describe("typing into #editor", () => {
  it.each([
    ["a typed character in wrap mode", "insertText", "c", "abc"],
    ["a pasted text", "insertFromPaste", "x\ny", "abx\ny"],
  ])("%s is one undo step", (_name, inputType, data, expected) => {
    settingsState.behaviorSettings.lineWrap = "wrap";
    openDocument("ab");
    expect(inputLine().hidden).toBe(true);
    editor().focus();
    performInput(editor(), inputType, data);
    expect(tab.text).toBe(expected);
    expect(undoLastEdit()).toBe(true);
    expect(documentState()).toEqual({ text: "ab", start: 2, end: 2 });
  });
});

describe("#editor lagging behind the input line", () => {
  it("is brought up to date when the input line loses the focus or a shortcut is pressed", () => {
    openDocument("one\ntwo", 3);
    typeText("!");
    expect(tab.text).toBe("one!\ntwo");
    expect(editor().value).toBe("one\ntwo");
    window.dispatchEvent(new KeyboardEvent("keydown", { key: "Control", ctrlKey: true }));
    expect(editor().value).toBe("one!\ntwo");
    expect([editor().selectionStart, editor().selectionEnd]).toEqual([4, 4]);
    typeText("?");
    el("new-file").focus();
    expect(editor().value).toBe("one!?\ntwo");
  });

  it("catches up after a pause in typing", () => {
    vi.useFakeTimers();
    try {
      openDocument("ab", 2);
      typeText("c");
      expect(editor().value).toBe("ab");
      vi.advanceTimersByTime(1000);
      expect(editor().value).toBe("abc");
      expect(document.activeElement).toBe(inputLine());
    } finally {
      vi.useRealTimers();
    }
  });

  it("takes a new line count, a save and a lightweight tab at once", () => {
    openDocument("ab", 2);
    typeText("\n");
    expect(editor().value).toBe("ab\n");
    typeText("c");
    commitEditorToTab();
    expect([editor().value, tab.text]).toEqual(["ab\nc", "ab\nc"]);
    openDocument("x", 1);
    tab.lightweightMode = true;
    typeText("y");
    expect(editor().value).toBe("xy");
  });

  it("is current before #editor takes a selection over several lines", () => {
    openDocument("ab\ncd", 2);
    typeText("X");
    press("ArrowDown", { shiftKey: true });
    expect(editor().value).toBe("abX\ncd");
    expect([editor().selectionStart, editor().selectionEnd]).toEqual([3, 6]);
  });
});

const longText = Array.from({ length: 6000 }, (_, index) => `line ${index + 1}`).join("\n");

/** A document that #editor holds only in part, the caret at its start. */
function openLongDocument(): void {
  openDocument(longText, 0);
  writeEditorValue(longText, 0, 0);
  setDocumentSelection(0, 0);
  hideInputLineEditor();
  editor().focus();
  expect(holdsWholeDocument()).toBe(false);
}

describe("caret keys over a selection reaching past the held lines", () => {
  type Move = (area: HTMLTextAreaElement) => void;
  const native = (start: (area: HTMLTextAreaElement) => number, end: (area: HTMLTextAreaElement) => number, direction: "forward" | "backward"): Move =>
    (area) => area.setSelectionRange(start(area), end(area), direction);
  const end = longText.length;
  it.each<[string, () => void, string, KeyboardEventInit, Move, { start: number; end: number }]>([
    ["Shift+Left after select all", () => press("a", { ctrlKey: true }), "ArrowLeft", { shiftKey: true }, native((a) => a.selectionStart, (a) => a.selectionEnd - 1, "forward"), { start: 0, end: end - 1 }],
    ["Shift+Up after select all", () => press("a", { ctrlKey: true }), "ArrowUp", { shiftKey: true }, native((a) => a.selectionStart, (a) => a.selectionEnd - 10, "forward"), { start: 0, end: end - 10 }],
    [
      "Shift+Right after Ctrl+Shift+Home from the end",
      () => {
        press("End", { ctrlKey: true });
        press("Home", { ctrlKey: true, shiftKey: true });
      },
      "ArrowRight",
      { shiftKey: true },
      native((a) => a.selectionStart + 1, (a) => a.selectionEnd, "backward"),
      { start: 1, end },
    ],
    ["Left after select all", () => press("a", { ctrlKey: true }), "ArrowLeft", {}, () => {}, { start: 0, end: 0 }],
    ["Right after select all", () => press("a", { ctrlKey: true }), "ArrowRight", {}, () => {}, { start: end, end }],
  ])("%s", (_name, select, key, init, move, expected) => {
    openLongDocument();
    select();
    const event = press(key, init);
    if (!event.defaultPrevented) move(editor());
    expect(getEditorSelection()).toEqual(expected);
  });
});

describe("composition", () => {
  function compose(area: HTMLTextAreaElement, steps: readonly string[], committed: string): void {
    area.dispatchEvent(new CompositionEvent("compositionstart", { data: "" }));
    let start = area.selectionStart;
    let composed = "";
    for (const [index, step] of steps.entries()) {
      // The first step replaces the selection, later ones the composed text.
      if (index > 0) area.setSelectionRange(start, start + composed.length);
      performInput(area, "insertCompositionText", step, true);
      composed = step;
    }
    // WebKitGTK commits by deleting the composed text and inserting the result.
    area.setSelectionRange(start, start + composed.length);
    performInput(area, "deleteCompositionText", null, false);
    performInput(area, "insertFromComposition", committed, false);
    start += committed.length;
    area.dispatchEvent(new CompositionEvent("compositionend", { data: committed }));
  }

  it("makes one undo entry of a composition in the input line", () => {
    openDocument("ab", 2);
    compose(inputLine(), ["k", "か", "漢"], "漢字");
    expect(tab.text).toBe("ab漢字");
    expect(undoHistory.undoStacks.get(tab.id)).toHaveLength(1);
    expect(undoLastEdit()).toBe(true);
    expect(documentState()).toEqual({ text: "ab", start: 2, end: 2 });
    expect(inputLine().dataset.composing).toBe("false");
  });

  it("makes one undo entry of a composition in #editor", () => {
    openDocument("one\ntwo", 1, 5);
    editor().focus();
    editor().setSelectionRange(1, 5);
    compose(editor(), ["ん"], "日");
    expect(tab.text).toBe("o日wo");
    expect(undoHistory.undoStacks.get(tab.id)).toHaveLength(1);
    expect(undoLastEdit()).toBe(true);
    expect(documentState()).toEqual({ text: "one\ntwo", start: 1, end: 5 });
  });

  it.each([
    ["a composed text", ["ん"], "oんwo"],
    ["a composed text replaced by the next", ["k", "か"], "oかwo"],
  ])("previews %s in #editor on the input line while the tab keeps its text", (_name, updates, shown) => {
    openDocument("one\ntwo", 1, 5);
    editor().focus();
    editor().setSelectionRange(1, 5);
    editor().dispatchEvent(new CompositionEvent("compositionstart", { data: "" }));
    // As it begins, the selection's lines show without it.
    expect(inputLine().value).toBe("owo");
    for (const data of updates) editor().dispatchEvent(new CompositionEvent("compositionupdate", { data }));
    expect(inputLine().value).toBe(shown);
    expect(tab.text).toBe("one\ntwo");
    editor().dispatchEvent(new CompositionEvent("compositionend", { data: updates.at(-1) }));
  });

  it("replaces the whole of a selection reaching past the held lines, as one undo step", () => {
    openLongDocument();
    press("a", { ctrlKey: true });
    compose(editor(), ["ん"], "日");
    expect(documentState()).toEqual({ text: "日", start: 1, end: 1 });
    expect(undoLastEdit()).toBe(true);
    expect(tab.text).toBe(longText);
  });

  it("gives a save during a composition in #editor the text composed so far, each time, and one undo entry at its end", () => {
    openDocument("one\ntwo", 1, 5);
    editor().focus();
    editor().setSelectionRange(1, 5);
    editor().dispatchEvent(new CompositionEvent("compositionstart", { data: "" }));
    performInput(editor(), "insertCompositionText", "k", true);
    commitEditorToTab();
    expect(tab.text).toBe("okwo");
    editor().setSelectionRange(1, 2);
    performInput(editor(), "insertCompositionText", "かな", true);
    commitEditorToTab();
    expect(tab.text).toBe("oかなwo");
    editor().setSelectionRange(1, 3);
    performInput(editor(), "insertFromComposition", "仮名", false);
    editor().dispatchEvent(new CompositionEvent("compositionend", { data: "仮名" }));
    expect(tab.text).toBe("o仮名wo");
    expect(undoHistory.undoStacks.get(tab.id)).toHaveLength(1);
    expect(undoLastEdit()).toBe(true);
    expect(documentState()).toEqual({ text: "one\ntwo", start: 1, end: 5 });
  });

  it("leaves a tab shown while a composition runs in another out of it: its save and the composition's end change nothing there", () => {
    openDocument("one\ntwo", 1, 5);
    const first = tab;
    editor().setSelectionRange(1, 5);
    editor().dispatchEvent(new CompositionEvent("compositionstart", { data: "" }));
    performInput(editor(), "insertCompositionText", "k", true);
    // Another tab is shown before the composition ends.
    openDocument("other text", 2);
    commitEditorToTab();
    expect(documentState()).toEqual({ text: "other text", start: 2, end: 2 });
    editor().dispatchEvent(new CompositionEvent("compositionend", { data: "k" }));
    expect(documentState()).toEqual({ text: "other text", start: 2, end: 2 });
    expect(undoHistory.undoStacks.get(tab.id) ?? []).toHaveLength(0);
    // The composition the first tab began is over.
    expect(existingModelOf(first)?.composition ?? null).toBeNull();
    expect(first.text).toBe("one\ntwo");
  });

  it("treats the commit inputs after a finished composition as ordinary edits", () => {
    openDocument("", 0);
    handleInputLineCompositionStart();
    handleInputLineCompositionEnd();
    performInput(inputLine(), "insertFromComposition", "x", false);
    expect(tab.text).toBe("x");
    expect(undoHistory.undoStacks.get(tab.id)).toHaveLength(1);
  });
});

describe("line breaks and indentation", () => {
  it.each([
    ["copies spaces", "    foo", "    foo\n    "],
    ["copies a tab whatever the style", "\tfoo", "\tfoo\n\t"],
    ["copies no U+3000", "\u3000foo", "\u3000foo\n"],
  ])("Enter %s", (_name, line, expected) => {
    openDocument(line);
    press("Enter");
    typeText("\n");
    expect(documentState()).toEqual({ text: expected, start: expected.length, end: expected.length });
    expect(editingState.inputLineStart).toBe(line.length + 1);
    expect(undoHistory.undoStacks.get(tab.id)).toHaveLength(1);
  });

  it("empties the old whitespace-only line except in text tabs", () => {
    openDocument("    ");
    press("Enter");
    typeText("\n");
    expect(tab.text).toBe("\n    ");
    openDocument("    ", 4, 4, "/notes/a.txt");
    press("Enter");
    typeText("\n");
    expect(tab.text).toBe("    \n    ");
  });

  it("copies nothing with auto-indent off", () => {
    settingsState.behaviorSettings.autoIndent = false;
    openDocument("  x");
    press("Enter");
    typeText("\n");
    expect(tab.text).toBe("  x\n");
  });

  it("indents the selected lines with Tab and Space and keeps them selected", () => {
    openDocument("a\nb x\nc\nd y\ne", 4, 10);
    editor().focus();
    expect(press("Tab").defaultPrevented).toBe(true);
    expect(documentState()).toEqual({ text: "a\n    b x\n    c\n    d y\ne", start: 2, end: 23 });
    expect(press(" ").defaultPrevented).toBe(true);
    expect(tab.text).toBe("a\n        b x\n        c\n        d y\ne");
  });

  it("replaces a selection within one line with the indent unit, Shift+Tab too", () => {
    settingsState.behaviorSettings.indentStyle = "tabs";
    openDocument("abc", 1, 2);
    editor().focus();
    editor().setSelectionRange(1, 2);
    // Shift+Tab as WebKitGTK reports it.
    expect(press("Unidentified", { code: "Tab", shiftKey: true }).defaultPrevented).toBe(true);
    expect(documentState()).toEqual({ text: "a\tc", start: 2, end: 2 });
  });
});

describe("keys of the input line", () => {
  it.each([
    ["Backspace at column 0 joins the previous line", "ab\ncd", 3, "Backspace", {}, "abcd", 2],
    ["Delete at the line end joins the next line", "ab\ncd", 2, "Delete", {}, "abcd", 2],
    ["Delete at the end of the last line does nothing", "ab", 2, "Delete", {}, "ab", 2],
    ["ArrowRight at the line end goes to the next line", "ab\ncd", 2, "ArrowRight", {}, "ab\ncd", 3],
    ["ArrowLeft at column 0 goes to the previous line end", "ab\ncd", 3, "ArrowLeft", {}, "ab\ncd", 2],
    ["ArrowDown keeps the column", "abcd\nxy\nlong", 3, "ArrowDown", {}, "abcd\nxy\nlong", 7],
    ["ArrowUp never splits a surrogate pair", "a😀b\nxyz", 7, "ArrowUp", {}, "a😀b\nxyz", 1],
    ["End goes to the line end", "ab\ncd", 3, "End", {}, "ab\ncd", 5],
    ["Ctrl+End goes to the document end", "ab\ncd", 0, "End", { ctrlKey: true }, "ab\ncd", 5],
    ["Ctrl+ArrowRight goes to the next word", "foo  bar", 0, "ArrowRight", { ctrlKey: true }, "foo  bar", 5],
  ])("%s", (_name, text, caret, key, init, expectedText, expectedCaret) => {
    openDocument(text, caret);
    press(key, init);
    expect(documentState()).toEqual({ text: expectedText, start: expectedCaret, end: expectedCaret });
  });

  it("takes the caret end by the selection direction when moving vertically", () => {
    openDocument("abcdef\nxyzuvw", 10);
    inputLine().setSelectionRange(1, 4, "backward");
    press("ArrowUp", { shiftKey: true });
    // The anchor is the selection end (4 in the line), the caret goes up from column 1.
    expect(documentState()).toEqual({ text: "abcdef\nxyzuvw", start: 1, end: 11 });
    expect(inputLine().hidden).toBe(true);
    expect(document.activeElement).toBe(editor());
  });
});

describe("pairing", () => {
  it.each([
    ["( pairs", "(", {}, "()", 1],
    ["[ pairs", "[", {}, "[]", 1],
    ["{ opens a block", "{", {}, "{\n    \n}", 6],
    ["{ on one line", "{", { bracePairMode: "same-line" }, "{}", 1],
    ["{ alone", "{", { bracePairMode: "none" }, "{", 1],
    ["a quote pairs", '"', {}, '""', 1],
    ["a quote opens a block", "'", { quotePairMode: "block" }, "'\n    \n'", 6],
    ["a quote alone", '"', { quotePairMode: "none" }, '"', 1],
    ["a backtick never pairs", "`", {}, "`", 1],
    ["a full-width bracket never pairs", "（", {}, "（", 1],
  ] as const)("%s", (_name, character, settings, expectedText, expectedCaret) => {
    Object.assign(settingsState.behaviorSettings, settings);
    openDocument("");
    typeText(character);
    expect(documentState()).toEqual({ text: expectedText, start: expectedCaret, end: expectedCaret });
  });

  it("steps over a closer and keeps an indented block", () => {
    openDocument("    x", 4);
    typeText("{");
    expect(documentState()).toEqual({ text: "    {\n        \n    }x", start: 14, end: 14 });
    openDocument("");
    typeText("()");
    expect(documentState()).toEqual({ text: "()", start: 2, end: 2 });
    expect(undoHistory.undoStacks.get(tab.id)).toHaveLength(1);
  });

  it("follows a changed pair setting at the next keystroke", () => {
    settingsState.behaviorSettings.bracePairMode = "same-line";
    openDocument("");
    typeText("{");
    expect(tab.text).toBe("{}");
  });

  it("does not step over an equal quote with quote pairing off", () => {
    settingsState.behaviorSettings.quotePairMode = "none";
    openDocument('""', 1);
    expect(press('"').defaultPrevented).toBe(false);
  });

  it("replaces a selected word with the pair", () => {
    openDocument("word", 0, 4);
    typeText("(");
    expect(documentState()).toEqual({ text: "()", start: 1, end: 1 });
  });
});

describe("the input an edit was made from", () => {
  /** The inputs told with the active tab's edits while `act` runs. */
  function inputsOf(act: () => void): (TypedInput | null)[] {
    const seen: (TypedInput | null)[] = [];
    const stop = onDocumentEdit((_tab, _delta, notice) => seen.push(notice.input));
    try {
      act();
    } finally {
      stop();
    }
    return seen;
  }

  it.each<[string, () => void, TypedInput | null]>([
    ["typed into the input line", () => typeText("x"), { inputType: "insertText", data: "x", composing: false }],
    [
      "typed into #editor",
      () => {
        editor().focus();
        performInput(editor(), "insertText", "y");
      },
      { inputType: "insertText", data: "y", composing: false },
    ],
    ["a line break", () => typeText("\n"), { inputType: "insertLineBreak", data: null, composing: false }],
    ["pasted into the input line", () => void pasteIntoInputLine("p"), { inputType: "insertFromPaste", data: null, composing: false }],
    ["an edit by a command", () => applyTextEdit(0, 0, "c", 1, 1), null],
  ])("%s is told with the edit", (_name, act, input) => {
    openDocument("ab", 1);
    expect(inputsOf(act)).toEqual([input]);
  });
});

describe("paste into the input line", () => {
  it("inserts LF line breaks as one undo step with the caret after the text", () => {
    openDocument("ab", 1);
    expect(pasteIntoInputLine("x\r\ny\rz")).toBe(true);
    expect(documentState()).toEqual({ text: "ax\ny\nzb", start: 6, end: 6 });
    expect(undoLastEdit()).toBe(true);
    expect(documentState()).toEqual({ text: "ab", start: 1, end: 1 });
  });
});

describe("measureLineX", () => {
  it("advances a tab to the next multiple of four columns and counts wide characters twice", () => {
    const style = { fontSize: "10px", letterSpacing: "normal" } as CSSStyleDeclaration;
    expect(measureLineX("\tab", 3, style)).toBeCloseTo(36);
    expect(measureLineX("漢字x", 2, style)).toBeCloseTo(24);
  });
});

// Multi-caret editing on the real page in jsdom: the document, the primary
// selection, the undo history and the marks in the drawn rows. Layout is
// not checked.
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { el, settingsState } from "../../ui";
import { getEditorSelection, setAreaSelection } from "../editing/selection";
import { editorState } from "../state";
import type { EditorTab } from "../tab-record";
import { undoLastEdit } from "../editing/undo";
import { undoHistory } from "../model/history";
import { resetEditingSnapshots } from "../editing/state";
import { showTabInEditor } from "../view/show-tab";
import { addTab, mountViewTestPage } from "../../test-support/view-test-page";
import { highlightLayer } from "../view/view-state";
import {
  applyMultiCaretEdit,
  applyMultiCaretEditFromInputLine,
  clearMultiCursor,
  isInputLineInputSuppressed,
  setMultiCarets,
} from "./multi-caret-dom";
import { handleEditorCompositionEnd, handleEditorCompositionStart, handleEditorCompositionUpdate } from "../editing/composition";
import { addNextMatchSelection } from "./next-match-dom";
import { multiCaretRanges } from "../model/editor-model";

let tab: EditorTab;
const editor = () => el<HTMLTextAreaElement>("editor");

function open(text: string, start = 0, end = start): void {
  tab = addTab(text, { selectionStart: start, selectionEnd: end });
  editorState.activeTabId = tab.id;
  showTabInEditor(tab);
  editor().focus();
  editor().setSelectionRange(start, end);
}

/** The drawn text of every row with "|" for a caret mark and [..] around a range mark of `className`. */
function drawnRows(className = "multi-selection"): string[] {
  return [...highlightLayer().children].map((row) => {
    const copy = row.cloneNode(true) as HTMLElement;
    copy.querySelectorAll(".indent-guide").forEach((guide) => guide.remove());
    copy.querySelectorAll(".multi-caret").forEach((caret) => caret.replaceWith("|"));
    copy.querySelectorAll(`.${className}`).forEach((mark) => mark.replaceWith(`[${mark.textContent}]`));
    return copy.textContent ?? "";
  });
}

const primary = () => [editor().selectionStart, editor().selectionEnd];
const undoCount = () => undoHistory.undoStacks.get(tab.id)?.length ?? 0;

beforeEach(() => {
  vi.useFakeTimers({ toFake: ["setTimeout", "clearTimeout", "requestAnimationFrame", "cancelAnimationFrame"] });
  mountViewTestPage();
  resetEditingSnapshots();
  clearMultiCursor(false);
});

afterEach(() => {
  vi.useRealTimers();
});

describe("Ctrl+D", () => {
  it("selects the word, then adds occurrences, wrapping to the start, until none is free", () => {
    open("ab x ab\nab", 6);
    addNextMatchSelection();
    expect(multiCaretRanges()).toEqual([{ start: 5, end: 7 }]);
    expect(primary()).toEqual([5, 7]);
    addNextMatchSelection();
    addNextMatchSelection();
    expect(multiCaretRanges()).toEqual([
      { start: 0, end: 2 },
      { start: 5, end: 7 },
      { start: 8, end: 10 },
    ]);
    // The last one added came from the wrap and is the text area's selection.
    expect(primary()).toEqual([0, 2]);
    expect(el("input-line-editor").hidden).toBe(true);
    expect(drawnRows()).toEqual(["[ab] x [ab]", "[ab]"]);
    addNextMatchSelection();
    expect(multiCaretRanges()).toHaveLength(3);
  });

  it("does nothing between two spaces or once the carets are empty", () => {
    open("a  b", 2);
    addNextMatchSelection();
    expect(multiCaretRanges()).toEqual([]);
    setMultiCarets([0, 3]);
    addNextMatchSelection();
    expect(multiCaretRanges()).toEqual([
      { start: 0, end: 0 },
      { start: 3, end: 3 },
    ]);
  });
});

describe("applyMultiCaretEdit", () => {
  it("edits every caret as one undo entry and draws the carets; undo leaves one selection", () => {
    open("one\ntwo\nthree");
    setMultiCarets([3, 7, 13]);
    applyMultiCaretEdit("!", "insertText");
    expect(tab.text).toBe("one!\ntwo!\nthree!");
    expect(getEditorSelection()).toEqual({ start: 16, end: 16 });
    expect(editor().value).toBe(tab.text);
    expect(primary()).toEqual([16, 16]);
    expect(multiCaretRanges().map((range) => range.start)).toEqual([4, 9, 16]);
    expect(undoCount()).toBe(1);
    expect(drawnRows()).toEqual(["one!|", "two!|", "three!|"]);
    undoLastEdit();
    expect(tab.text).toBe("one\ntwo\nthree");
    expect(multiCaretRanges()).toEqual([]);
    expect(primary()).toEqual([13, 13]);
    expect(drawnRows()).toEqual(["one", "two", "three"]);
  });

  it.each([
    // text, carets, text or texts, input type, result, carets after
    ["ab\ncd", [0, 4], "", "deleteContentBackward", "ab\nd", [0, 3]],
    ["a😀b😀", [3, 6], "", "deleteContentBackward", "ab", [1, 2]],
    ["😀a😀b", [0, 3], "", "deleteContentForward", "ab", [0, 1]],
    ["a\nb", [1, 3], "\n", "insertLineBreak", "a\n\nb\n", [2, 5]],
    ["x y z", [1, 3, 5], ["1", "2", "3"], "insertFromPaste", "x1 y2 z3", [2, 5, 8]],
  ])("%j at %j with %j (%s)", (text, carets, replacement, inputType, result, after) => {
    open(text);
    setMultiCarets(carets);
    applyMultiCaretEdit(replacement, inputType);
    expect(tab.text).toBe(result);
    expect(multiCaretRanges().map((range) => range.start)).toEqual(after);
    expect(drawnRows()).toHaveLength(result.split("\n").length);
  });

  it("records nothing for a cut with only carets", () => {
    open("ab");
    setMultiCarets([0, 2]);
    applyMultiCaretEdit("", "deleteByCut");
    expect(tab.text).toBe("ab");
    expect(undoCount()).toBe(0);
    expect(multiCaretRanges()).toHaveLength(2);
  });

  it("merges carets that meet after a deletion and leaves the mode when one is left", () => {
    open("ab c");
    setMultiCarets([1, 2, 4]);
    applyMultiCaretEdit("", "deleteContentBackward");
    expect(tab.text).toBe(" ");
    expect(multiCaretRanges().map((range) => range.start)).toEqual([0, 1]);
    applyMultiCaretEdit("", "deleteContentBackward");
    expect(tab.text).toBe("");
    expect(multiCaretRanges()).toEqual([]);
    expect(primary()).toEqual([0, 0]);
    expect(el("input-line-editor").hidden).toBe(false);
  });

  it("from the input line, ignores the input line's own input until the next task turn", () => {
    open("a b");
    setMultiCarets([1, 3]);
    applyMultiCaretEditFromInputLine("x", "insertText");
    expect(tab.text).toBe("ax bx");
    expect(isInputLineInputSuppressed()).toBe(true);
    vi.advanceTimersByTime(0);
    expect(isInputLineInputSuppressed()).toBe(false);
  });
});

describe("#editor behind the carets", () => {
  // Two keys typed at three carets: #editor (transparent, the carets drawn) is not written for them.
  function typeTwice(): string {
    open("one\ntwo\nthree");
    // Wide enough for the carets to stay in view (jsdom lays nothing out).
    Object.defineProperty(editor(), "clientWidth", { configurable: true, value: 800 });
    setMultiCarets([3, 7, 13]);
    const opened = editor().value;
    applyMultiCaretEdit("!", "insertText");
    applyMultiCaretEdit("?", "insertText");
    expect(tab.text).toBe("one!?\ntwo!?\nthree!?");
    return opened;
  }

  it("answers the primary caret meanwhile without writing it", () => {
    const opened = typeTwice();
    expect(getEditorSelection()).toEqual({ start: 19, end: 19 });
    expect(editor().value).toBe(opened);
  });

  it.each<[string, () => void, number]>([
    ["its selection is set", () => setAreaSelection(editor(), 2, 2), 2],
    ["typing pauses", () => vi.advanceTimersByTime(1000), 19],
  ])("takes the document and the selection once %s", (_name, catchUp, caret) => {
    const opened = typeTwice();
    expect(editor().value).toBe(opened);
    catchUp();
    expect(editor().value).toBe(tab.text);
    expect(primary()).toEqual([caret, caret]);
  });

  it("undoes the lagging keys one by one to the exact earlier text and caret", () => {
    typeTwice();
    undoLastEdit();
    expect(tab.text).toBe("one!\ntwo!\nthree!");
    undoLastEdit();
    expect(tab.text).toBe("one\ntwo\nthree");
    expect(editor().value).toBe(tab.text);
    expect(getEditorSelection()).toEqual({ start: 13, end: 13 });
  });

  it("is written at once in wrap mode, where the drawn rows wrap as it does", () => {
    settingsState.behaviorSettings.lineWrap = "wrap";
    typeTwice();
    expect(editor().value).toBe(tab.text);
  });
});

describe("setMultiCarets", () => {
  it("keeps one caret and leaves the mode when the offsets meet", () => {
    open("abc");
    setMultiCarets([1, 2]);
    expect(drawnRows()).toEqual(["a|b|c"]);
    setMultiCarets([2, 2, 9]);
    expect(multiCaretRanges().map((range) => range.start)).toEqual([2, 3]);
    setMultiCarets([1, 1]);
    expect(multiCaretRanges()).toEqual([]);
    expect(primary()).toEqual([1, 1]);
    expect(drawnRows()).toEqual(["abc"]);
  });

  it("never places a caret between the halves of a surrogate pair", () => {
    open("😀😀");
    setMultiCarets([1, 3]);
    expect(multiCaretRanges().map((range) => range.start)).toEqual([0, 2]);
  });
});

describe("a composition at several carets", () => {
  const compose = (type: string, data: string) => new CompositionEvent(type, { data });

  /** Two carets, a composition begun at them that has composed "か" so far (the web view composes it in #editor at the primary one). */
  function composeAtCarets(): void {
    open("a\nb");
    setMultiCarets([1, 3]);
    handleEditorCompositionStart();
    handleEditorCompositionUpdate(compose("compositionupdate", "か"));
    editor().value = "a\nbか";
  }

  it("draws the composed text at every caret, the document unchanged", () => {
    composeAtCarets();
    expect(drawnRows("multi-composition-preview")).toEqual(["a[か]", "b[か]"]);
    expect(tab.text).toBe("a\nb");
  });

  it("ended with nothing composed, shows the document again at the carets, #editor without the web view's composition", () => {
    composeAtCarets();
    handleEditorCompositionUpdate(compose("compositionupdate", ""));
    handleEditorCompositionEnd(compose("compositionend", ""));
    expect(tab.text).toBe("a\nb");
    expect(editor().value).toBe("a\nb");
    expect(drawnRows("multi-composition-preview")).toEqual(["a|", "b|"]);
    expect(multiCaretRanges()).toEqual([{ start: 1, end: 1 }, { start: 3, end: 3 }]);
    expect(undoCount()).toBe(0);
  });

  it("ended with text, puts it at every caret as one undo step", () => {
    composeAtCarets();
    handleEditorCompositionEnd(compose("compositionend", "か"));
    expect(tab.text).toBe("aか\nbか");
    expect(drawnRows("multi-composition-preview")).toEqual(["aか|", "bか|"]);
    expect(multiCaretRanges()).toEqual([{ start: 2, end: 2 }, { start: 5, end: 5 }]);
    expect(undoLastEdit()).toBe(true);
    expect(tab.text).toBe("a\nb");
  });

  it("leaves the rows alone in a lightweight tab", () => {
    open("a\nb");
    setMultiCarets([1, 3]);
    tab.lightweightMode = true;
    const before = highlightLayer().innerHTML;
    handleEditorCompositionStart();
    handleEditorCompositionUpdate(compose("compositionupdate", "か"));
    expect(highlightLayer().innerHTML).toBe(before);
  });
});

// The find panel on the real template and the real edit path in jsdom.
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { clearSearchMatches, closeReplacePanel, findOrReplaceNext, openFindPanel, openReplacePanel, replaceAll, replaceNext } from "./find-panel";
import { getActiveSearchMatch, getSearchMatches, searchState } from "./search-state";
import { connectPanelsToEditor } from "../../app/wiring/panel-hooks";
import { el } from "../../ui";
import { undoLastEdit } from "../../editor/editing/undo";
import { editorState } from "../../editor/state";
import type { EditorTab } from "../../editor/tab-record";
import { addTab, mountViewTestPage, showSettled } from "../../test-support/view-test-page";
import { followEditsInView } from "../../editor/model/dispatch";
import { discardTabEditorState, parkActiveTabView } from "../../editor/view/show-tab";
import { removeOpenTabs } from "../../editor/tab-list";
import { selectLine } from "../../editor/editing/caret";
import { skipOverCloser } from "../../editor/editing/pairing";
import { setDocumentSelection } from "../../editor/editing/selection";
import { alignSelectedOperators } from "../../editor/tools/line-tools-dom";
import { toolsState } from "../state";
import { editTabText } from "../../test-support/test-edits";
import { applyTextEdit } from "../../editor";
import { linesOnScreenNow } from "../../editor/view/row-window";

const editor = (): HTMLTextAreaElement => el<HTMLTextAreaElement>("editor");
const field = (id: string): HTMLInputElement => el<HTMLInputElement>(id);

function activate(tab: EditorTab, start = 0, end = start): EditorTab {
  editorState.activeTabId = tab.id;
  editor().value = tab.text;
  editor().focus();
  editor().setSelectionRange(start, end);
  tab.selectionStart = start;
  tab.selectionEnd = end;
  return tab;
}

function openReplace(find: string, replacement: string): void {
  openReplacePanel();
  field("replace-find").value = find;
  field("replace-with").value = replacement;
}

/** A replace all runs: the panel carries its mark. */
function replaceAllRunning(): boolean {
  return el("replace-panel").dataset.replacing === "true";
}

/** Runs the frames of a replace all until it is over (fake animation frames). */
function finishReplaceAll(): void {
  for (let frame = 0; replaceAllRunning(); frame += 1) {
    if (frame > 1000) throw new Error("replace all never ends");
    vi.advanceTimersToNextFrame();
  }
}

function replaceAllOverFrames(): void {
  replaceAll();
  finishReplaceAll();
}

let alert: ReturnType<typeof vi.spyOn>;

beforeEach(() => {
  vi.useFakeTimers({ toFake: ["requestAnimationFrame", "cancelAnimationFrame"] });
  mountViewTestPage();
  connectPanelsToEditor();
  toolsState.replacePanelMode = "replace";
  clearSearchMatches(false);
  alert = vi.spyOn(window, "alert").mockImplementation(() => undefined);
});

afterEach(() => {
  alert.mockRestore();
  vi.useRealTimers();
});

describe("opening the panel", () => {
  it.each([
    ["one-line selection fills the field", "say foo now", 4, 7, "foo"],
    ["a selection over two lines leaves it", "foo\nbar", 0, 7, "old"],
    ["no selection leaves it", "foo", 1, 1, "old"],
  ])("%s", (_name, text, start, end, expected) => {
    activate(addTab(text), start, end);
    field("replace-find").value = "old";
    openReplacePanel();
    expect(field("replace-find").value).toBe(expected);
    expect(el("replace-panel").hidden).toBe(false);
    expect(document.activeElement).toBe(field("replace-find"));
  });

  it("does nothing without a tab", () => {
    openFindPanel();
    expect(el("replace-panel").hidden).toBe(true);
  });

  it("find mode hides the replace parts and empties the replace field", () => {
    activate(addTab("x"));
    openReplace("x", "y");
    openFindPanel();
    expect(el("replace-panel").dataset.mode).toBe("find");
    expect(el("replace-title").textContent).toBe("Find");
    expect(field("replace-with").value).toBe("");
    expect(el("replace-next").textContent).toBe("Search");
  });
});

describe("find", () => {
  it("goes from the caret to the next match and wraps to the first", () => {
    const tab = activate(addTab("foo x foo y foo"), 1);
    openFindPanel();
    field("replace-find").value = "foo";
    const starts: number[] = [];
    for (let press = 0; press < 4; press += 1) {
      findOrReplaceNext();
      starts.push(getActiveSearchMatch()!.start);
    }
    expect(starts).toEqual([6, 12, 0, 6]);
    expect(getSearchMatches()).toHaveLength(3);
    // In find mode the caret goes to the match end and the field keeps the focus.
    expect(tab.selectionStart).toBe(9);
    expect(document.activeElement).toBe(field("replace-find"));
    expect(editor().dataset.searchHighlightActive).toBe("true");
  });

  it("is case-sensitive", () => {
    activate(addTab("A a"));
    openFindPanel();
    field("replace-find").value = "a";
    findOrReplaceNext();
    expect(getSearchMatches()).toEqual([{ start: 2, end: 3 }]);
  });

  it("asks for a find text", () => {
    activate(addTab("abc"));
    openFindPanel();
    field("replace-find").value = "";
    findOrReplaceNext();
    expect(alert).toHaveBeenCalledWith("Enter text to find.");
    expect(getSearchMatches()).toEqual([]);
  });

  it("a text that does not occur leaves no match and no highlight", () => {
    activate(addTab("abc"));
    openFindPanel();
    field("replace-find").value = "zz";
    findOrReplaceNext();
    expect(getActiveSearchMatch()).toBeNull();
    expect(editor().dataset.searchHighlightActive).toBeUndefined();
  });

  it("closing forgets the matches", () => {
    activate(addTab("aa"));
    openFindPanel();
    field("replace-find").value = "a";
    findOrReplaceNext();
    closeReplacePanel();
    expect(el("replace-panel").hidden).toBe(true);
    expect(getSearchMatches()).toEqual([]);
    expect(searchState.lastFindText).toBe("");
  });
});

describe("replace", () => {
  it("selects first, then replaces one match at a time as one undo step each", () => {
    const tab = activate(addTab("foo foo"));
    openReplace("foo", "bar");
    expect(el("replace-next").textContent).toBe("Search");
    replaceNext();
    expect(tab.text).toBe("foo foo");
    expect([tab.selectionStart, tab.selectionEnd]).toEqual([0, 3]);
    expect(el("replace-next").textContent).toBe("Replace");
    replaceNext();
    expect(tab.text).toBe("bar foo");
    expect(getActiveSearchMatch()).toEqual({ start: 4, end: 7 });
    expect([tab.selectionStart, tab.selectionEnd]).toEqual([4, 7]);
    findOrReplaceNext();
    expect(tab.text).toBe("bar bar");
    expect(getActiveSearchMatch()).toBeNull();
    expect(el("replace-next").textContent).toBe("Search");
    expect(undoLastEdit()).toBe(true);
    expect(tab.text).toBe("bar foo");
  });

  it("replace all aa by b in aaa gives ba, the caret at 0, and one undo brings it back", () => {
    const tab = activate(addTab("aaa"), 3);
    openReplace("aa", "b");
    replaceAllOverFrames();
    expect(tab.text).toBe("ba");
    expect([tab.selectionStart, tab.selectionEnd]).toEqual([0, 0]);
    expect(el("replace-panel").hidden).toBe(false);
    expect(undoLastEdit()).toBe(true);
    expect(tab.text).toBe("aaa");
  });

  it.each([
    ["aaa", "aa", "b"],
    ["aaaa", "aa", "b"],
    ["a.b.c\n.d.", ".", "--"],
    ["ab\nab\n", "b", "xyz"],
    ["$1 $&", "$", "$$"],
    ["none here", "x", "y"],
  ])("replace all in %j of %j by %j gives the plain replacement, and one undo the text before", (before, find, replacement) => {
    const tab = activate(addTab(before), 1);
    openReplace(find, replacement);
    replaceAllOverFrames();
    expect(tab.text).toBe(before.split(find).join(replacement));
    if (before.includes(find)) {
      expect(undoLastEdit()).toBe(true);
      expect(tab.text).toBe(before);
    }
    expect(undoLastEdit()).toBe(false);
  });

  it.each([
    ["many matches", "value", "v"],
    ["two matches, first row and last", "edge", "side"],
  ])("replace all over a long document (%s) is exact, draws it anew with its highlighting to follow, and undoes in one step", (_name, find, replacement) => {
    const rows = Array.from({ length: 3000 }, (_, index) => (index % 3 === 0 ? `/* c${index} */` : `let value${index} = "${index}";`));
    rows[0] += " edge";
    rows[2999] += " edge";
    const before = rows.join("\n");
    const tab = activate(addTab(before, { path: "/w/a.js", title: "a.js" }), 5);
    openReplace(find, replacement);
    replaceAllOverFrames();
    const after = before.split(find).join(replacement);
    expect(tab.text).toBe(after);
    // The scan of the new text was not run at once: it follows a slice at a time.
    expect(document.querySelector<HTMLElement>(".editor-area")!.dataset.deferredHighlight).toBe("true");
    expect(el("highlight-layer").querySelector('[data-line="2"]')?.textContent).toBe(after.split("\n")[1]);
    expect(undoLastEdit()).toBe(true);
    expect(tab.text).toBe(before);
    expect(el("highlight-layer").querySelector('[data-line="2"]')?.textContent).toBe(rows[1]);
  });

  it("a key typed while replace all runs is kept, replace all covers it, and the replacement is one undo step", () => {
    const tab = activate(addTab("foo bar"), 7);
    openReplace("foo", "X");
    replaceAll();
    expect(replaceAllRunning()).toBe(true);
    // Typed before the run's first frame: the run began on the text without it.
    applyTextEdit(7, 7, " foo", 11, 11);
    finishReplaceAll();
    expect(tab.text).toBe("X bar X");
    expect(undoLastEdit()).toBe(true);
    expect(tab.text).toBe("foo bar foo");
  });

  it.each<[string, string, () => EditorTab | null]>([
    ["leaving the tab ends it with nothing replaced", "X", () => activate(addTab("foo too"), 0)],
    ["pressing it again runs it anew with the fields as they are then", "Y", () => (replaceAll(), null)],
  ])("replace all while it runs: %s", (_name, second, meanwhile) => {
    const tab = activate(addTab("foo foo"), 0);
    openReplace("foo", "X");
    replaceAll();
    field("replace-with").value = second;
    const other = meanwhile();
    finishReplaceAll();
    if (other) {
      expect(tab.text).toBe("foo foo");
      expect(other.text).toBe("foo too");
      return;
    }
    expect(tab.text).toBe("Y Y");
    expect(undoLastEdit()).toBe(true);
    expect(tab.text).toBe("foo foo");
    expect(undoLastEdit()).toBe(false);
  });

  it("a match found in one tab never replaces text in another", () => {
    const first = activate(addTab("foo one"));
    openReplace("foo", "X");
    replaceNext();
    expect(getActiveSearchMatch()).toEqual({ start: 0, end: 3 });
    // Another tab becomes active without any hook being told.
    const second = activate(addTab("ab foo"), 0);
    expect(getSearchMatches()).toEqual([]);
    replaceNext();
    expect(second.text).toBe("ab foo");
    expect(first.text).toBe("foo one");
    // That press searched the new tab: the next one replaces there.
    expect(getActiveSearchMatch()).toEqual({ start: 3, end: 6 });
    replaceNext();
    expect(second.text).toBe("ab X");
    expect(first.text).toBe("foo one");
  });

  it("a match whose text changed meanwhile is searched again, and nothing is replaced", () => {
    const tab = activate(addTab("foo foo"));
    openReplace("foo", "X");
    replaceNext();
    // The text changed under the match without the panel being told.
    editTabText(tab, "fob foo");
    editor().value = tab.text;
    replaceNext();
    expect(tab.text).toBe("fob foo");
    expect(getActiveSearchMatch()).toEqual({ start: 4, end: 7 });
  });
});

describe("the matches follow the editor", () => {
  const drawnMatches = (): number => el("highlight-layer").querySelectorAll(".replace-occurrence").length;

  /** "foo" found in a shown tab, its three matches drawn; the caret at the end of the first. */
  async function foundInShownTab(text = "(foo) x foo y foo", before = (): void => undefined): Promise<EditorTab> {
    const tab = addTab(text);
    await showSettled(tab);
    before();
    editor().setSelectionRange(1, 1);
    openFindPanel();
    field("replace-find").value = "foo";
    findOrReplaceNext();
    expect(getSearchMatches()).toHaveLength(3);
    expect(drawnMatches()).toBe(3);
    return tab;
  }

  function expectForgotten(): void {
    expect(getSearchMatches()).toEqual([]);
    expect(getActiveSearchMatch()).toBeNull();
    expect(searchState.lastFindText).toBe("");
    expect(editor().dataset.searchHighlightActive).toBeUndefined();
    expect(drawnMatches()).toBe(0);
  }

  it("the view drawing an edit never gets the matches of the text before it", async () => {
    await foundInShownTab();
    const seen: number[] = [];
    const stop = followEditsInView(() => seen.push(getSearchMatches().length, getActiveSearchMatch() === null ? 0 : 1));
    try {
      applyTextEdit(0, 0, "foo ", 4, 4);
    } finally {
      stop();
    }
    // The panel had not heard of the edit yet: the text it searched is no longer there.
    expect(seen).toEqual([0, 0]);
    expectForgotten();
  });

  it.each<[string, () => void]>([
    ["a command's edit", () => applyTextEdit(0, 0, "x", 1, 1)],
    ["an edit that leaves the text as it was", () => applyTextEdit(1, 4, "foo", 4, 4)],
    ["an undo", () => expect(undoLastEdit()).toBe(true)],
    ["a line selected from the gutter", () => selectLine(1)],
    ["a closer stepped over", () => expect(skipOverCloser(")")).toBe(true)],
    ["an alignment with nothing to align", () => alignSelectedOperators()],
  ])("%s forgets the matches and takes them off the rows", async (_name, act) => {
    // An edit made before the search, for the undo to take back.
    await foundInShownTab("(foo) x foo y fo", () => applyTextEdit(16, 16, "o", 17, 17));
    act();
    expectForgotten();
  });

  it("a tab shown forgets them: coming back to the tab shows none", async () => {
    const first = await foundInShownTab();
    // As a switch does: the view left is kept (or not) first.
    parkActiveTabView();
    await showSettled(addTab("foo"));
    expect(searchState.lastFindText).toBe("");
    parkActiveTabView();
    await showSettled(first);
    expectForgotten();
  });

  /** The drawn rows' text and their match marks, row by row. */
  const drawnRows = (): string[] =>
    [...el("highlight-layer").querySelectorAll<HTMLElement>("[data-line]")].map(
      (row) => `${row.textContent}|${[...row.querySelectorAll(".replace-occurrence")].map((mark) => mark.textContent).join(",")}`,
    );

  it.each<[string, string, string[]]>([
    ["by other text", "bar", ["(bar) x|", "foo y|foo", "foo|foo"]],
    ["by nothing", "", ["() x|", "foo y|foo", "foo|foo"]],
    ["by text holding the find text twice", "foofoo", ["(foofoo) x|foo,foo", "foo y|foo", "foo|foo"]],
  ])("a match replaced %s leaves the rows showing the new text and its matches", async (_name, replacement, rows) => {
    const tab = await foundInShownTab("(foo) x\nfoo y\nfoo");
    openReplacePanel();
    field("replace-find").value = "foo";
    field("replace-with").value = replacement;
    setDocumentSelection(1, 1);
    replaceNext();
    replaceNext();
    expect(tab.text).toBe(`(${replacement}) x\nfoo y\nfoo`);
    vi.advanceTimersToNextFrame();
    expect(drawnRows()).toEqual(rows);
  });

  it("the last tab closed forgets them", async () => {
    const tab = await foundInShownTab();
    expect(searchState.lastFindText).toBe("foo");
    // As the documents close a tab: out of the list first, then its editor state.
    removeOpenTabs((candidate) => candidate === tab, () => null);
    discardTabEditorState([tab]);
    expect(searchState.lastFindText).toBe("");
    expect(editor().dataset.searchHighlightActive).toBeUndefined();
  });

  it("a caret moved by a key keeps them", async () => {
    const tab = await foundInShownTab();
    setDocumentSelection(0, 0, "none", "scroll");
    expect(tab.text).toBe("(foo) x foo y foo");
    expect(getSearchMatches()).toHaveLength(3);
  });
});

describe("thousands of matches", () => {
  const drawnRowElements = (layer: string): HTMLElement[] => [...el(layer).querySelectorAll<HTMLElement>("[data-line]")];
  const markedIn = (rows: HTMLElement[]): boolean[] => rows.map((row) => row.querySelector(".replace-occurrence") !== null);

  async function foundInLongText(): Promise<EditorTab> {
    const tab = addTab(Array.from({ length: 3000 }, (_, index) => `foo ${index + 1}`).join("\n"));
    await showSettled(tab);
    editor().setSelectionRange(0, 0);
    openFindPanel();
    field("replace-find").value = "foo";
    findOrReplaceNext();
    expect(getSearchMatches()).toHaveLength(3000);
    return tab;
  }

  it("mark the rows on screen at once, and the other drawn rows and the minimap's rows after the paint", async () => {
    const tab = await foundInLongText();
    const screen = linesOnScreenNow(tab.text);
    const rows = drawnRowElements("highlight-layer");
    const onScreen = rows.filter((row) => Number(row.dataset.line) >= screen.first && Number(row.dataset.line) <= screen.last);
    expect(onScreen.length).toBeGreaterThan(0);
    expect(onScreen.length).toBeLessThan(rows.length);
    expect(markedIn(onScreen).every(Boolean)).toBe(true);
    expect(markedIn(rows).every(Boolean)).toBe(false);
    vi.advanceTimersToNextFrame();
    await vi.waitFor(() => expect(markedIn(drawnRowElements("highlight-layer")).every(Boolean)).toBe(true));
    const minimapRows = [...el("minimap-content").children];
    expect(minimapRows.length).toBeGreaterThan(0);
    expect(minimapRows.every((row) => row.classList.contains("is-search-result"))).toBe(true);
  });

  it("lets go of them before the paint: no drawn row keeps a mark", async () => {
    await foundInLongText();
    closeReplacePanel();
    vi.advanceTimersToNextFrame();
    await vi.waitFor(() => expect(el("minimap-content").querySelector(".is-search-result")).toBeNull());
    expect(markedIn(drawnRowElements("highlight-layer")).some(Boolean)).toBe(false);
  });
});

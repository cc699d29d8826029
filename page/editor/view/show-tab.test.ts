import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { settingsState, el, part } from "../../ui";
import { editorState } from "../state";
import type { EditorTab } from "../tab-record";
import { discardTabEditorState, parkActiveTabView, showTabInEditor } from "./show-tab";
import { isDeferredRenderActive } from "./deferred-highlight";
import { continueCoveredHighlight, isDeferredHighlightActive, setHighlightClock } from "./deferred-highlight";
import { applyTextEdit } from "../editing/document";
import { scanCache } from "../scan-cache";
import { drawnRangeOf } from "./row-window";
import { hasDetachedTabView, hasReusableTabView, persistentViewCount } from "./tab-views";
import { addTab, mountViewTestPage, numberedLines } from "../../test-support/view-test-page";
import { readAreaSelection } from "../editing/area-window";
import { highlightLayer, lineNumbersList, minimapContent, viewState } from "./view-state";
import { removeOpenTabs } from "../tab-list";
import { dispatchSelection } from "../model/selection-dispatch";
import { linesOf, multiCaretRanges } from "../model/editor-model";
import { dispatchEdit } from "../model/dispatch";
import { onViewUpdate } from "../hooks";

const area = () => part("editor-area").dataset;

/** Parks the active tab and shows `tab`, the way the tab bar switches. */
function switchTo(tab: EditorTab): void {
  if (editorState.activeTabId) parkActiveTabView();
  editorState.activeTabId = tab.id;
  showTabInEditor(tab);
}

async function frames(count = 2): Promise<void> {
  for (let i = 0; i < count; i += 1) await vi.advanceTimersToNextFrame();
}

beforeEach(() => {
  vi.useFakeTimers({ toFake: ["setTimeout", "clearTimeout", "requestAnimationFrame", "cancelAnimationFrame", "performance"] });
  mountViewTestPage();
  settingsState.fontScale = 100;
});

afterEach(() => {
  setHighlightClock(() => performance.now());
  vi.useRealTimers();
});

describe("showTabInEditor", () => {
  it("draws a new tab into a view of its own, one child per line in all three lists", () => {
    const tab = addTab("one\ntwo\nthree");
    switchTo(tab);
    expect(el<HTMLTextAreaElement>("editor").value).toBe(tab.text);
    expect(area().persistentView).toBe("miss");
    expect(area().tabRenderCache).toBe("miss");
    expect(area().tabRenderCacheReason).toBe("missing");
    for (const list of [highlightLayer(), lineNumbersList(), minimapContent()]) expect(list.childElementCount).toBe(3);
    expect(highlightLayer().id).toBe("highlight-layer");
    expect(highlightLayer().dataset.active).toBe("true");
    expect(area().persistentViewEntries).toBe("1");
  });

  it("re-mounts a reusable view on return without drawing", async () => {
    const first = addTab("alpha\nbeta");
    const second = addTab("gamma");
    switchTo(first);
    const firstRows = highlightLayer();
    switchTo(second);
    expect(firstRows.dataset.active).toBe("false");
    expect(firstRows.id).toBe("");
    expect(hasReusableTabView(first)).toBe(true);
    const drawnRow = firstRows.children[0];
    switchTo(first);
    expect(area().persistentView).toBe("hit");
    expect(area().persistentViewReason).toBe("");
    expect(area().tabRenderCache).toBe("persistent-hit");
    expect(highlightLayer()).toBe(firstRows);
    expect(highlightLayer().children[0]).toBe(drawnRow);
    await frames();
    expect(editorState.tabSwitchInProgress).toBe(false);
  });

  it("gives a tab shown from its kept view its caret and ends the switch before any frame", () => {
    const first = addTab("alpha\nbeta", { selectionStart: 8, selectionEnd: 8 });
    const second = addTab("gamma");
    switchTo(first);
    switchTo(second);
    expect(editorState.tabSwitchInProgress).toBe(true);
    switchTo(first);
    expect(area().persistentView).toBe("hit");
    expect(readAreaSelection()).toEqual({ start: 8, end: 8 });
    expect(editorState.tabSwitchInProgress).toBe(false);
  });

  it("keeps no view for a tab left with a selection and draws it anew", () => {
    const first = addTab("alpha beta");
    const second = addTab("gamma");
    switchTo(first);
    el<HTMLTextAreaElement>("editor").setSelectionRange(0, 5);
    switchTo(second);
    expect(first.selectionEnd).toBe(5);
    expect(persistentViewCount()).toBe(1);
    first.selectionEnd = 0;
    switchTo(first);
    expect(area().persistentView).toBe("miss");
  });

  it("evicts the least recently used view of another tab at the ninth view", () => {
    const tabs = Array.from({ length: 9 }, (_, index) => addTab(`tab ${index}`));
    for (const tab of tabs.slice(0, 8)) switchTo(tab);
    expect(area().persistentViewEntries).toBe("8");
    expect(area().persistentViewEvictions).toBe("0");
    switchTo(tabs[8]!);
    expect(area().persistentViewEntries).toBe("8");
    expect(area().persistentViewEvictions).toBe("1");
    expect(hasReusableTabView(tabs[0]!)).toBe(false);
    expect(hasReusableTabView(tabs[1]!)).toBe(true);
    expect(el("line-number-stack").dataset.persistentViews).toBe("8");
  });

  it("finds other views stale after a font size change, and their elements leave the page", () => {
    const first = addTab("alpha");
    const second = addTab("beta");
    switchTo(first);
    const oldRows = highlightLayer();
    switchTo(second);
    settingsState.fontScale = 110;
    switchTo(first);
    expect(area().persistentView).toBe("miss");
    expect(area().persistentViewReason).toBe("settings");
    expect(oldRows.isConnected).toBe(false);
  });

  it("uses the shared view for a lightweight tab and drops the tab's own view", () => {
    const tab = addTab("plain <b>text</b>");
    const other = addTab("other");
    switchTo(tab);
    switchTo(other);
    tab.lightweightMode = true;
    switchTo(tab);
    expect(area().persistentView).toBe("shared");
    expect(area().lightweightMode).toBe("true");
    expect(highlightLayer().textContent).toBe("plain <b>text</b>");
    expect(highlightLayer().querySelector("b")).toBeNull();
    expect(lineNumbersList().childElementCount).toBe(0);
  });

  it("restores the selection and scroll two frames later only while the tab is still active", async () => {
    const first = addTab("first tab text", { selectionStart: 2, selectionEnd: 4 });
    const second = addTab("second", { selectionStart: 1, selectionEnd: 1 });
    editorState.activeTabId = first.id;
    showTabInEditor(first);
    editorState.activeTabId = second.id;
    showTabInEditor(second);
    await frames();
    const editor = el<HTMLTextAreaElement>("editor");
    expect(editor.value).toBe("second");
    expect([editor.selectionStart, editor.selectionEnd]).toEqual([1, 1]);
    expect(editorState.tabSwitchInProgress).toBe(false);
  });

  // A key typed before the frames goes where the text area's caret is:
  // writing its value leaves that at the end of what it holds.
  it.each([
    { name: "a short text", text: "first\nsecond\nthird", start: 8, end: 10 },
    { name: "a long text held near the screen", text: numberedLines(3000), start: 9, end: 9 },
  ])("gives the text area the tab's selection at once, for $name", ({ text, start, end }) => {
    const tab = addTab(text, { selectionStart: start, selectionEnd: end });
    switchTo(tab);
    const editor = el<HTMLTextAreaElement>("editor");
    expect(editor.value.length).toBeGreaterThan(end);
    expect(readAreaSelection()).toEqual({ start, end });
  });

  // Typing right after a show (a file just opened, under load): the frames
  // that end the show must not put the caret back, or the next key lands
  // before the one typed.
  it.each([
    { name: "a short text", text: "first\nsecond\nthird" },
    { name: "a long text held near the screen", text: numberedLines(3000) },
  ])("keeps the caret of a key typed before the frames, for $name", async ({ text }) => {
    const tab = addTab(text, { selectionStart: 0, selectionEnd: 0 });
    switchTo(tab);
    applyTextEdit(0, 0, "t", 1, 1);
    await frames();
    expect(tab.text.startsWith("t")).toBe(true);
    expect(readAreaSelection()).toEqual({ start: 1, end: 1 });
  });

  // Ctrl+End or a click right after a show: the caret the user moved stays.
  it.each([
    { name: "a caret key", event: () => new KeyboardEvent("keydown", { key: "End", ctrlKey: true, bubbles: true }) },
    { name: "a press", event: () => new MouseEvent("pointerdown", { bubbles: true }) },
  ])("keeps the caret moved by $name before the frames", async ({ event }) => {
    const tab = addTab("first\nsecond\nthird", { selectionStart: 0, selectionEnd: 0 });
    switchTo(tab);
    const editor = el<HTMLTextAreaElement>("editor");
    editor.dispatchEvent(event());
    editor.setSelectionRange(18, 18);
    await frames();
    expect(readAreaSelection()).toEqual({ start: 18, end: 18 });
    expect(tab.selectionEnd).toBe(18);
  });
});

describe("detached views", () => {
  /** Parks the active tab with stale transient rows, which forbids a persistent view but not a detached one. */
  function parkWithTransientRows(): void {
    viewState.transientDecorationRows = new Set([1]);
    parkActiveTabView();
  }

  it("moves a 1,500-row document out and back, keeping its transient rows for the next refresh", async () => {
    const big = addTab(numberedLines(1500));
    const other = addTab("other");
    switchTo(big);
    // Layers still being drawn are never kept.
    for (let frame = 0; frame < 20 && isDeferredRenderActive(big.id); frame += 1) await frames(1);
    expect(isDeferredRenderActive(big.id)).toBe(false);
    const firstRow = highlightLayer().children[0];
    parkWithTransientRows();
    expect(hasDetachedTabView(big.id)).toBe(true);
    expect(persistentViewCount()).toBe(0);
    editorState.activeTabId = other.id;
    showTabInEditor(other);
    parkActiveTabView();
    editorState.activeTabId = big.id;
    showTabInEditor(big);
    expect(area().tabRenderCache).toBe("hit");
    expect(area().tabRenderCacheReason).toBe("");
    expect(highlightLayer().children[0]).toBe(firstRow);
    // The gutter came back with the same drawn rows as the highlight layer.
    expect(drawnRangeOf(lineNumbersList())).toEqual(drawnRangeOf(highlightLayer()));
    expect(lineNumbersList().style.counterReset).toBe("editor-line 0");
    expect([...viewState.transientDecorationRows]).toEqual([1]);
  });

  it("keeps a tab's view left during a replace all within lines with every minimap row of the new texts", async () => {
    const tab = addTab(numberedLines(3000));
    const other = addTab("other");
    switchTo(tab);
    for (let frame = 0; frame < 200 && isDeferredRenderActive(tab.id); frame += 1) await frames(1);
    // Every line but the first and the last changes where it is: the minimap's rows take their texts a part after each paint.
    const changes = Array.from({ length: 2998 }, (_, index) => {
      const start = linesOf(tab.text).lineStart(index + 2);
      return { start, end: start + 4, text: "LINE" };
    });
    dispatchEdit(tab, { changes, selection: [{ start: 0, end: 0 }], cause: "replace" }, { undo: "none", follow: { source: "command" } });
    // Left before those parts, and shown again from the view kept.
    switchTo(other);
    await frames(5);
    switchTo(tab);
    await frames(5);
    const lines = tab.text.split("\n");
    const stale = [...minimapContent().children].filter((row, index) => row.textContent !== lines[index]).length;
    expect(stale).toBe(0);
  });

  it("never detaches a document of 1,499 rows", () => {
    const tab = addTab(numberedLines(1499));
    switchTo(tab);
    parkWithTransientRows();
    expect(hasDetachedTabView(tab.id)).toBe(false);
  });
});

describe("discardTabEditorState", () => {
  it("forgets the views of closed tabs and the active tab's transient state", () => {
    const first = addTab("alpha");
    const second = addTab("beta");
    switchTo(first);
    switchTo(second);
    const firstRows = [...el("line-number-stack").children].length;
    viewState.transientDecorationRows = new Set([1]);
    viewState.renderedSelectedMatchQuery = "x";
    editorState.openTabs = [];
    discardTabEditorState([first, second]);
    expect(persistentViewCount()).toBe(0);
    expect(firstRows).toBeGreaterThan(el("line-number-stack").children.length);
    expect(viewState.transientDecorationRows.size).toBe(0);
    expect(viewState.renderedSelectedMatchQuery).toBe("");
    expect(area().persistentViewEntries).toBe("0");
  });

  it.each<[string, boolean, string[]]>([
    ["another tab is active next", true, []],
    ["none is left", false, ["shown:none"]],
  ])("lets go of the shown tab's state when it closes and %s", (_name, oneLeft, told) => {
    const first = addTab("alpha");
    const second = addTab("beta beta");
    switchTo(first);
    switchTo(second);
    dispatchSelection(second, { multiCarets: [{ start: 0, end: 0 }, { start: 5, end: 5 }] });
    viewState.transientDecorationRows = new Set([1]);
    // As the documents close: the list moves on first, then the closed tabs' state goes.
    const closed = removeOpenTabs((tab) => tab === second || !oneLeft, (remaining) => remaining[0] ?? null);
    expect(editorState.activeTabId).toBe(oneLeft ? first.id : null);
    const updates: string[] = [];
    const stop = onViewUpdate((update, tab) => updates.push(`${update}:${tab?.id ?? "none"}`));
    discardTabEditorState(closed);
    stop();
    expect(multiCaretRanges()).toEqual([]);
    expect(viewState.transientDecorationRows.size).toBe(0);
    expect(updates).toEqual(told);
    // With none left the editor empties and is disabled; the next tab's show is the caller's.
    const editor = el<HTMLTextAreaElement>("editor");
    expect([editor.value, editor.disabled, area().empty]).toEqual(oneLeft ? ["beta beta", false, "false"] : ["", true, "true"]);
    if (!oneLeft) {
      // One empty row (drawn holding a space).
      expect([...highlightLayer().children].map((row) => row.textContent?.trim())).toEqual([""]);
      expect(lineNumbersList().childElementCount).toBe(0);
    }
  });

  it("a tab shown after none was left enables the editor and leaves the empty state", () => {
    const first = addTab("alpha");
    switchTo(first);
    discardTabEditorState(removeOpenTabs(() => true, () => null));
    const next = addTab("one\ntwo");
    switchTo(next);
    const editor = el<HTMLTextAreaElement>("editor");
    expect([editor.value, editor.disabled, area().empty, lineNumbersList().childElementCount]).toEqual(["one\ntwo", false, "false", 2]);
  });
});

// Each case steps a 2,000-line scan through hundreds of frames: a few seconds
// alone, far longer on a loaded machine, so these cases get a wider guard than
// the suite's default.
describe("a tab left while its highlighting runs", { timeout: 300_000 }, () => {
  /** Statements with a block comment every 25 lines, strings, line comments, and lines without a slash. */
  function source(lines: number): string {
    return Array.from({ length: lines }, (_, line) =>
      line % 25 === 0 ? `/* part ${line} */` : line % 3 === 0 ? `  total += item${line};` : `  let item${line} = build(${line}, "label ${line}"); // ${line}`,
    ).join("\n");
  }

  const lineStart = (text: string, line: number) => text.split("\n").slice(0, line - 1).join("\n").length + (line > 1 ? 1 : 0);

  /** Frames until the tab's slices are over (a bounded number: the scan always moves on). */
  async function highlightingDone(tab: EditorTab): Promise<void> {
    for (let frame = 0; frame < 500 && isDeferredHighlightActive(tab.id); frame += 1) await frames(1);
    expect(isDeferredHighlightActive(tab.id)).toBe(false);
  }

  /** The drawn rows of the highlight layer and the minimap, as markup by list and line. */
  const drawnRows = () =>
    new Map(
      [...highlightLayer().children, ...minimapContent().children].map((row) => [`${row.className.split(" ")[0]} ${(row as HTMLElement).dataset.line}`, row.outerHTML]),
    );

  /**
   * Once the tab's slices are over, its drawn rows are those a fresh render
   * of its text draws (rows both draw: the windows may differ by a few rows).
   */
  async function expectFreshRender(tab: EditorTab, path: string): Promise<void> {
    await highlightingDone(tab);
    const kept = drawnRows();
    expect(highlightLayer().querySelector(".is-pending-highlight")).toBeNull();
    scanCache.clear();
    const fresh = addTab(tab.text, { path });
    switchTo(fresh);
    expect(area().persistentView).toBe("miss");
    await highlightingDone(fresh);
    const drawn = drawnRows();
    const both = [...kept.keys()].filter((key) => drawn.has(key));
    const lines = tab.text.split("\n").length;
    expect(both.filter((key) => key.startsWith("syntax-line")).length).toBeGreaterThan(Math.min(40, lines - 1));
    expect(both.filter((key) => key.startsWith("minimap-line")).length).toBeGreaterThan(Math.min(1000, lines - 1));
    expect(both.filter((key) => drawn.get(key) !== kept.get(key))).toEqual([]);
  }

  it.each([
    ["a long source shown at once", 2000, false],
    ["a long source left and shown again first", 2000, true],
    ["a short source", 60, false],
  ])("under a Markdown preview, %s: drawn plain until it shows, then as a fresh render draws it", async (_name, lines, leave) => {
    let now = 0;
    setHighlightClock(() => (now += 2));
    const editorView = { scrollTop: 0, scrollLeft: 0, selectionStart: 0, selectionEnd: 0, selectionDirection: "none" as const, focusTarget: "editor" as const };
    const covered = addTab(source(lines), { path: "/long.md", markdownView: { preview: true, scrollTop: 0, editorView } });
    const other = addTab("other");
    switchTo(covered);
    const firstScreen = drawnRows();
    await frames(40);
    expect(drawnRows()).toEqual(firstScreen);
    expect(highlightLayer().querySelectorAll(".syntax-line:not(.is-pending-highlight)")).toHaveLength(0);
    expect(isDeferredHighlightActive(covered.id)).toBe(true);
    if (leave) {
      switchTo(other);
      await frames(2);
      switchTo(covered);
      expect(area().persistentView).toBe("hit");
      await frames(10);
      expect(drawnRows()).toEqual(firstScreen);
    }
    covered.markdownView!.preview = false;
    continueCoveredHighlight();
    await expectFreshRender(covered, "/long.md");
  });

  type Replacement = { start: number; end: number; text: string } | null;
  it.each<[string, (text: string) => Replacement, boolean]>([
    ["no edit", () => null, false],
    ["letters typed on a row without a slash", (text) => ({ start: lineStart(text, 4) + 2, end: lineStart(text, 4) + 2, text: "sub" }), false],
    ["a block comment opened near the top", (text) => ({ start: lineStart(text, 3), end: lineStart(text, 3), text: "/* " }), false],
    ["a line removed on the first screen", (text) => ({ start: lineStart(text, 5), end: lineStart(text, 6), text: "" }), true],
    ["a quote typed far below the first screen", (text) => ({ start: lineStart(text, 1900), end: lineStart(text, 1900), text: "'" }), true],
  ])("comes back after %s drawn as a fresh render draws it", async (_name, replacement, settle) => {
    // Each look at the clock moves it on, so the scan stops after a few chunks a frame.
    let now = 0;
    setHighlightClock(() => (now += 2));
    const long = addTab(source(2000), { path: "/long.js" });
    const other = addTab("other");
    switchTo(long);
    await frames(2);
    const edit = replacement(long.text);
    expect(isDeferredHighlightActive(long.id)).toBe(true);
    // Left at once, and left once the edit's rows are drawn again.
    if (edit) applyTextEdit(edit.start, edit.end, edit.text, 0, 0);
    if (settle) await vi.advanceTimersByTimeAsync(130);
    switchTo(other);
    await frames(2);
    switchTo(long);
    // Rows an edit has not drawn again yet are not kept.
    expect(area().persistentView).toBe(edit && !settle ? "miss" : "hit");
    expect(isDeferredHighlightActive(long.id)).toBe(true);
    await highlightingDone(long);
    await expectFreshRender(long, "/long.js");
  });
});

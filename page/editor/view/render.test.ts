import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { el, part, readStoredText } from "../../ui";
import { editorState } from "../state";
import type { EditorTab } from "../tab-record";
import { cancelDeferredRowRender } from "./deferred-render";
import { isDeferredRenderActive } from "./deferred-highlight";
import { setHighlightClock } from "./deferred-highlight";
import { renderDocument } from "./document-render";
import { drawGutterRows } from "./gutter-window";
import { renderLineNumbers, updateLineNumberMarks } from "./line-numbers";
import { applyMinimapVisibility, buildMinimapRows, setMinimapWanted } from "./minimap";
import { cancelScheduledRender, pendingRenderReason, scheduleCaretLineRender, scheduleRender } from "./render-schedule";
import { renderLineCountChange, renderPasteRows } from "./row-splice";
import { addTab, mountViewTestPage } from "../../test-support/view-test-page";
import { highlightLayer, lineNumbersList, minimapContent, viewState } from "./view-state";
import { editTabText } from "../../test-support/test-edits";
import { applyTextEdit } from "../editing/document";
import { editingState } from "../editing/state";
import { columnWindowMinLength } from "../layout/column-window";
import { drawnColumnWindow } from "./column-redraw";
import { highlighter } from "../grammars";

/** Makes the tab active and draws it the way a full render does. */
function show(tab: EditorTab): void {
  editorState.activeTabId = tab.id;
  el<HTMLTextAreaElement>("editor").value = tab.text;
  renderLineNumbers(tab.text);
  renderDocument(tab.text);
}

/** The text shown by each drawn row, with an empty line drawn as " ". */
function rowTexts(list: HTMLElement): string[] {
  return [...list.children].map((row) => row.textContent ?? "");
}

function expectListsMatch(text: string): void {
  const lines = text.split("\n").map((line) => line || " ");
  expect(rowTexts(highlightLayer())).toEqual(lines);
  expect(lineNumbersList().childElementCount).toBe(lines.length);
  expect(rowTexts(minimapContent())).toEqual(lines);
}

/** Edits the active tab's text the way the editing core does before a splice. */
function edit(tab: EditorTab, next: string): string {
  const old = tab.text;
  editTabText(tab, next);
  el<HTMLTextAreaElement>("editor").value = next;
  return old;
}

beforeEach(() => {
  vi.useFakeTimers({ toFake: ["setTimeout", "clearTimeout", "requestAnimationFrame", "cancelAnimationFrame", "performance"] });
  mountViewTestPage();
});

afterEach(() => {
  cancelDeferredRowRender();
  cancelScheduledRender();
  vi.useRealTimers();
});

describe("renderDocument", () => {
  it("draws one row per line and one blank row for an empty document", () => {
    show(addTab("alpha\n\nbeta"));
    expect([...highlightLayer().children].every((row) => row.matches("span.syntax-line"))).toBe(true);
    expectListsMatch("alpha\n\nbeta");
    show(addTab(""));
    expect(rowTexts(highlightLayer())).toEqual([" "]);
    expect(rowTexts(minimapContent())).toEqual([" "]);
  });

  it("never turns document text into elements", () => {
    const text = '<img src=x onerror="alert(1)">\n<b>bold</b>';
    show(addTab(text, { path: "/page.html" }));
    show(addTab(text));
    for (const list of [highlightLayer(), minimapContent()]) {
      expect(list.querySelector("img, b")).toBeNull();
    }
    expectListsMatch(text);
  });

  it("draws a lightweight tab's rows as plain text, never markup, without a minimap", () => {
    const tab = addTab("<i>a</i>\nb", { lightweightMode: true });
    editorState.activeTabId = tab.id;
    applyMinimapVisibility();
    renderDocument(tab.text);
    expect([...highlightLayer().children].map((row) => row.textContent)).toEqual(["<i>a</i>", "b"]);
    expect(highlightLayer().querySelector("i")).toBeNull();
    expect(minimapContent().childElementCount).toBe(0);
    expect(viewState.renderedRowCount).toBe(2);
  });
});

describe("a long document", () => {
  const longText = Array.from({ length: 5000 }, (_, index) => (index === 0 ? "/* opened" : `const row${index} = ${index};`)).join("\n");
  const drawnLines = () => [...highlightLayer().children].map((row) => Number((row as HTMLElement).dataset.line));

  it("draws only the rows near the screen, the line numbers of the same rows, and the minimap's part", () => {
    show(addTab(longText, { path: "/long.js" }));
    const lines = drawnLines();
    expect(lines[0]).toBe(1);
    expect(lines.length).toBeLessThan(200);
    expect(lines).toEqual(lines.map((_, index) => index + 1));
    expect([...lineNumbersList().children].map((row) => Number((row as HTMLElement).dataset.line))).toEqual(lines);
    expect(lineNumbersList().style.getPropertyValue("--rows-after")).not.toBe("0px");
    expect(minimapContent().childElementCount).toBeLessThan(5000);
  });

  it("shows the first screen as plain text, then highlights it in the next frame from the text then", async () => {
    // The highlighter is ready, as after any line highlighted before: no frame goes to readying it.
    highlighter().highlight("const a = 1;", { language: "javascript", ignoreIllegals: true });
    const tab = addTab(longText, { path: "/long.js" });
    show(tab);
    expect(highlightLayer().querySelectorAll(".is-pending-highlight").length).toBe(drawnLines().length);
    expect(highlightLayer().querySelector(".hljs-keyword")).toBeNull();
    editTabText(tab, tab.text.replace("const row1 = 1;", "const row1 = 11;"));
    await vi.advanceTimersToNextFrame();
    expect(highlightLayer().querySelectorAll(".is-pending-highlight")).toHaveLength(0);
    const second = highlightLayer().children[1]!;
    expect(second.textContent).toBe("const row1 = 11;");
    expect(second.querySelector(".multiline-comment")).not.toBeNull();
  });

  it("draws the minimap rows its track holds a part per frame from its top, while the scan still runs", async () => {
    let now = 0;
    setHighlightClock(() => (now += 2));
    try {
      Object.defineProperty(el("minimap-track"), "clientHeight", { configurable: true, value: 400 });
      const long = Array.from({ length: 5000 }, (_, index) => `const row${index} = "${index}"; // ${index}`).join("\n");
      show(addTab(long, { path: "/long.js" }));
      const drawnLines = () => [...minimapContent().children].map((row) => Number((row as HTMLElement).dataset.line));
      await vi.advanceTimersToNextFrame();
      expect(part("editor-area").dataset.deferredHighlight).toBe("true");
      // 5,000 rows squeezed to the 1,000-row limit: 400 px of track hold 1,000 of them.
      expect(el("minimap-track").dataset.contentScale).toBe("0.1");
      const first = drawnLines();
      expect(first.slice(0, 3)).toEqual([1, 2, 3]);
      expect(first.length).toBeLessThan(1000);
      expect(minimapContent().children[1]!.textContent).toBe('const row1 = "1"; // 1');
      // Each later frame adds at most as many, until the view and the 300 rows below it are drawn, in order.
      let drawn = first;
      for (let frame = 0; frame < 100 && drawn.length < 1300; frame += 1) {
        await vi.advanceTimersToNextFrame();
        const next = drawnLines();
        expect(next.length - drawn.length).toBeLessThanOrEqual(first.length);
        drawn = next;
      }
      expect(drawn).toEqual(Array.from({ length: 1300 }, (_, index) => index + 1));
    } finally {
      setHighlightClock(() => performance.now());
    }
  });

  it("draws the rows again from the text after an edit made while they were being highlighted", async () => {
    const tab = addTab(longText, { path: "/long.js" });
    show(tab);
    await vi.advanceTimersToNextFrame();
    expect(highlightLayer().children[1]!.querySelector(".multiline-comment")).not.toBeNull();
    // Closing the comment on the first line while the slices still run.
    expect(part("editor-area").dataset.deferredHighlight).toBe("true");
    // Typed as a user types it: the edit path draws the rows whose comment state it changed.
    applyTextEdit(9, 9, " */", 12, 12);
    for (let frame = 0; frame < 20 && part("editor-area").dataset.deferredHighlight; frame += 1) await vi.advanceTimersToNextFrame();
    expect(part("editor-area").dataset.deferredHighlight).toBeUndefined();
    expect(highlightLayer().querySelectorAll(".is-pending-highlight")).toHaveLength(0);
    const second = highlightLayer().children[1]!;
    expect(second.querySelector(".multiline-comment")).toBeNull();
    expect(second.querySelector(".hljs-keyword")).not.toBeNull();
  });
});

describe("line numbers", () => {
  it("marks the selection's row and moves the mark on the existing rows", () => {
    const tab = addTab("a\nb\nc", { selectionStart: 2, selectionEnd: 2 });
    show(tab);
    const rows = [...lineNumbersList().children];
    expect(rows.map((row) => row.className)).toEqual(["line-number", "line-number is-active", "line-number"]);
    tab.selectionStart = 4;
    updateLineNumberMarks(tab.text);
    expect([...lineNumbersList().children]).toEqual(rows);
    expect(rows.map((row) => row.classList.contains("is-active"))).toEqual([false, false, true]);
    expect(el("line-highlight-layer").querySelectorAll(".line-highlight-row.is-active")).toHaveLength(1);
  });

  it("grows and shrinks the list at its end only while its first row stays", () => {
    const list = lineNumbersList();
    drawGutterRows({ first: 1, last: 3 }, 3);
    const first = list.children[0];
    drawGutterRows({ first: 1, last: 5 }, 5);
    drawGutterRows({ first: 1, last: 2 }, 2);
    expect(list.childElementCount).toBe(2);
    expect(list.children[0]).toBe(first);
    expect([...list.children].map((row) => (row as HTMLElement).dataset.line)).toEqual(["1", "2"]);
  });
});

describe("row splices", () => {
  it("splits a line with Enter in place: one row replaced by two, the rows after kept", () => {
    const tab = addTab("one\ntwo words\nthree");
    show(tab);
    const lastRow = highlightLayer().children[2];
    const firstNumber = lineNumbersList().children[0];
    const old = edit(tab, "one\ntwo\nwords\nthree");
    expect(renderLineCountChange(old, tab.text)).toBe(true);
    expectListsMatch(tab.text);
    expect(highlightLayer().children[3]).toBe(lastRow);
    expect(lineNumbersList().children[0]).toBe(firstNumber);
    expect(viewState.renderedRowCount).toBe(4);
  });

  it("joins lines with Backspace across a line break", () => {
    const tab = addTab("a\nb\nc\nd");
    show(tab);
    const old = edit(tab, "a\nbc\nd");
    expect(renderLineCountChange(old, tab.text)).toBe(true);
    expectListsMatch(tab.text);
  });

  it("refuses when the row lists do not match the old text", () => {
    const tab = addTab("a\nb");
    show(tab);
    lineNumbersList().lastElementChild!.remove();
    const old = edit(tab, "a\nb\nc");
    expect(renderLineCountChange(old, tab.text)).toBe(false);
  });

  it("only replaces the plain text of a lightweight tab, and refuses a paste there", () => {
    const tab = addTab("a", { lightweightMode: true });
    editorState.activeTabId = tab.id;
    const old = edit(tab, "a\n<b>");
    expect(renderLineCountChange(old, tab.text)).toBe(true);
    expect([...highlightLayer().children].map((row) => row.textContent)).toEqual(["a", "<b>"]);
    expect(highlightLayer().querySelector("b")).toBeNull();
    expect(renderPasteRows("a", "a\nb\nc")).toBe(false);
  });

  it("shows pasted rows as plain text at once and highlights them over frames", async () => {
    const tab = addTab("start\nend", { path: "/code.js" });
    show(tab);
    const pasted = Array.from({ length: 40 }, (_, index) => `const v${index} = ${index};`).join("\n");
    const old = edit(tab, `start\n${pasted}\nend`);
    expect(renderPasteRows(old, tab.text)).toBe(true);
    // The pasted lines and the line they were pasted into.
    expect(highlightLayer().querySelectorAll(".is-pending-paste-render")).toHaveLength(41);
    expect(part("editor-area").dataset.deferredPasteRender).toBe("true");
    expect(isDeferredRenderActive(tab.id)).toBe(true);
    expectListsMatch(tab.text);
    for (let frame = 0; frame < 50 && isDeferredRenderActive(tab.id); frame += 1) await vi.advanceTimersToNextFrame();
    expect(isDeferredRenderActive(tab.id)).toBe(false);
    expect(highlightLayer().querySelectorAll(".is-pending-paste-render")).toHaveLength(0);
    expect(highlightLayer().querySelector(".hljs-keyword")).not.toBeNull();
    expect(part("editor-area").dataset.deferredPasteRender).toBeUndefined();
    expectListsMatch(tab.text);
  });

  it("abandons the deferred render when its tab is no longer active", async () => {
    const tab = addTab("a");
    show(tab);
    const old = edit(tab, "a\nb\nc");
    renderPasteRows(old, tab.text);
    editorState.activeTabId = null;
    await vi.advanceTimersToNextFrame();
    expect(highlightLayer().querySelectorAll(".is-pending-paste-render")).toHaveLength(3);
  });
});

describe("render scheduling", () => {
  it("never lets a later theme change swallow a pending document render", () => {
    const tab = addTab("a\nb");
    show(tab);
    scheduleRender(120, true, "document-change");
    scheduleRender(0, true, "theme-change");
    expect(pendingRenderReason()).toBe("document-change");
    edit(tab, "a\nb\nc");
    vi.advanceTimersByTime(120);
    expect(pendingRenderReason()).toBeNull();
    expect(lineNumbersList().childElementCount).toBe(3);
    expectListsMatch("a\nb\nc");
  });

  it("skips the caret-line render of a tab that is no longer active", () => {
    const tab = addTab("a\nb");
    show(tab);
    highlightLayer().children[0]!.textContent = "stale";
    scheduleCaretLineRender(tab, 160);
    editorState.activeTabId = null;
    vi.advanceTimersByTime(200);
    expect(highlightLayer().children[0]!.textContent).toBe("stale");
  });

  it("writes the caret line's minimap row in a later frame than its row, with the line the text holds then", () => {
    const tab = addTab("a\nb", { selectionStart: 3, selectionEnd: 3 });
    show(tab);
    edit(tab, "a\nbx");
    scheduleCaretLineRender(tab, 160);
    vi.advanceTimersByTime(160);
    expect([rowTexts(highlightLayer()), rowTexts(minimapContent())]).toEqual([["a", "bx"], ["a", "b"]]);
    edit(tab, "a\nbxy");
    vi.advanceTimersByTime(50);
    expect(rowTexts(minimapContent())).toEqual(["a", "bxy"]);
  });
});

describe("the caret-line render of a very long line", () => {
  it.each([
    ["held whole", 20, 0],
    ["held by a window", columnWindowMinLength * 3, columnWindowMinLength * 3 - 2000],
  ])("with the input line %s draws the row from the line's start", (_name, length, placed) => {
    const text = `first\n${"abcdefghij".repeat(length / 10)}\nlast`;
    const tab = addTab(text, { selectionStart: text.length - 6, selectionEnd: text.length - 6 });
    show(tab);
    editingState.inputLineStart = 6 + placed;
    editingState.inputLineRow = 2;
    highlightLayer().children[1]!.textContent = "stale";
    scheduleCaretLineRender(tab, 160);
    vi.advanceTimersByTime(200);
    const row = highlightLayer().children[1] as HTMLElement;
    const drawn = drawnColumnWindow(row);
    expect(drawn !== null).toBe(length > columnWindowMinLength);
    const window = drawn ?? { start: 0, end: length };
    expect(row.textContent).toBe(text.slice(6 + window.start, 6 + window.end));
    editingState.inputLineStart = null;
    editingState.inputLineRow = null;
  });
});

describe("minimap visibility", () => {
  it("stores only the choice made with the open and close buttons", () => {
    localStorage.removeItem("editor.minimapVisible");
    show(addTab("a"));
    editorState.minimapVisible = false;
    applyMinimapVisibility();
    expect(readStoredText("editor.minimapVisible")).toBeNull();
    expect(part("editor-area").dataset.minimapVisible).toBe("false");
    expect(minimapContent().childElementCount).toBe(0);
    setMinimapWanted(true);
    expect(readStoredText("editor.minimapVisible")).toBe("true");
    expect(minimapContent().childElementCount).toBe(1);
    setMinimapWanted(false);
    expect(readStoredText("editor.minimapVisible")).toBe("false");
    expect(el("minimap-open").hidden).toBe(false);
  });

  it("shows neither the minimap nor its open button for a lightweight tab", () => {
    const tab = addTab("a\nb", { lightweightMode: true });
    editorState.activeTabId = tab.id;
    applyMinimapVisibility();
    buildMinimapRows(tab.text);
    expect(part("editor-area").dataset.lightweightMode).toBe("true");
    expect(el("minimap-open").hidden).toBe(true);
    expect(minimapContent().childElementCount).toBe(0);
  });
});

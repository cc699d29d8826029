// @vitest-environment node
import { afterEach, describe, expect, it } from "vitest";
import { editorState } from "../state";
import { isTabDirty, makeUntitledTab, type EditorTab } from "../tab-record";
import type { EditorDelta } from "./apply-edit";
import { dispatchEdit, onDocumentEdit, type EditNotice } from "./dispatch";
import { modelOf, tabSource } from "./editor-model";
import { undoHistory } from "./history";
import { getScanLanguage } from "../languages";
import { scanCache } from "../scan-cache";
import { referenceScan } from "../../test-support/scan-reference";

function tabWith(id: string, text: string): EditorTab {
  return { ...makeUntitledTab(id), text, savedText: text };
}

describe("dispatchEdit", () => {
  const stops: Array<() => void> = [];
  afterEach(() => {
    for (const stop of stops.splice(0)) stop();
    editorState.openTabs = [];
    editorState.activeTabId = null;
    undoHistory.discard(["active", "background"]);
  });

  it("writes a background tab, records one undo step for it and tells the listeners", () => {
    const active = tabWith("active", "shown");
    const background = tabWith("background", "old\ntext");
    editorState.openTabs = [active, background];
    editorState.activeTabId = active.id;
    const told: Array<[string, EditorDelta, EditNotice]> = [];
    stops.push(onDocumentEdit((tab, delta, notice) => told.push([tab.id, delta, notice])));

    const { delta } = dispatchEdit(
      background,
      { changes: [{ start: 0, end: 8, text: "new\ntext\n" }], selection: [{ start: 0, end: 0 }], cause: "reload" },
      { follow: { source: "command" } },
    );
    expect(background.text).toBe("new\ntext\n");
    expect(modelOf(background).lineCount).toBe(3);
    expect(told.map(([id]) => id)).toEqual(["background"]);
    expect(told[0]![1]).toBe(delta);
    // A tab that is not shown has no view to follow: the view update is told so.
    expect(told[0]![2]).toMatchObject({ active: false, lineCountBefore: 2, follow: { source: "command" } });
    expect(active.text).toBe("shown");
    const undo = undoHistory.takeUndo("background", background.text);
    expect(undo?.text).toBe("old\ntext");
  });

  it("records from the given base and not at all while asked not to", () => {
    const tab = tabWith("active", "ab");
    editorState.openTabs = [tab];
    editorState.activeTabId = tab.id;
    dispatchEdit(tab, { changes: [{ start: 2, end: 2, text: "c" }], selection: [{ start: 3, end: 3 }], cause: "composition" }, { undo: "none" });
    dispatchEdit(tab, { changes: [{ start: 3, end: 3, text: "d" }], selection: [{ start: 4, end: 4 }], cause: "composition" }, { undo: "none" });
    expect(undoHistory.undoStacks.get("active")).toBeUndefined();
    // The composition ends: one entry from the text it began with.
    dispatchEdit(tab, { changes: [], selection: [{ start: 4, end: 4 }], cause: "composition" }, { undoBase: { text: "ab", start: 2, end: 2 } });
    const undo = undoHistory.takeUndo("active", tab.text);
    expect(undo?.text).toBe("ab");
    expect(undo?.entry.beforeStart).toBe(2);
  });

  it.each([
    ["a one-line edit", "a\nb", { start: 0, end: 1, text: "x" }, false],
    ["a paste of 400 lines", "a", { start: 1, end: 1, text: "\nx".repeat(400) }, false],
    ["a paste of 401 lines", "a", { start: 1, end: 1, text: "\nx".repeat(401) }, true],
    ["removing 401 lines", "x\n".repeat(402), { start: 0, end: 802, text: "" }, true],
    ["replacing 401 lines by as many", "x\n".repeat(402), { start: 0, end: 802, text: "y\n".repeat(401) }, true],
  ])("calls %s wide from its own line counts", (_name, text, change, wide) => {
    const tab = tabWith("active", text);
    editorState.openTabs = [tab];
    editorState.activeTabId = tab.id;
    const result = dispatchEdit(tab, { changes: [change], selection: [{ start: 0, end: 0 }], cause: "replace" });
    expect(result.wide).toBe(wide);
    // A wide edit is drawn anew and scanned with it, not row by row now.
    if (wide) expect(result.commentRows).toEqual([]);
  });

  it.each([
    ["a one-line edit keeps the scan along it", { start: 3, end: 4, text: "y" }, true],
    ["every line edited at once leaves it to the view's slices", null, false],
  ])("%s", (_name, only, scannedAfter) => {
    const text = Array.from({ length: 1000 }, (_line, index) => `let x${index} = 1; /* c */`).join("\n");
    const tab = { ...tabWith("active", text), path: "/w/a.js", title: "a.js" };
    editorState.openTabs = [tab];
    editorState.activeTabId = tab.id;
    const language = getScanLanguage(tab);
    scanCache.getScanResult(text, language);
    const everyLine = [...text.matchAll(/x/g)].map((match) => ({ start: match.index, end: match.index + 1, text: "yy" }));
    dispatchEdit(tab, { changes: only ? [only] : everyLine, selection: [{ start: 0, end: 0 }], cause: "replace" });
    expect(tab.text).toBe(only ? text.slice(0, 3) + "y" + text.slice(4) : text.replaceAll("x", "yy"));
    expect(scanCache.hasScanResult(tab.text, language)).toBe(scannedAfter);
  });

  it("undoes a long run of typing in a large file back to each earlier text exactly, the caret moving far off between runs", () => {
    const text = Array.from({ length: 20000 }, (_line, index) => `line ${index} of a large file`).join("\n");
    const tab = { ...tabWith("active", text), path: "/w/a.txt", title: "a.txt" };
    editorState.openTabs = [tab];
    editorState.activeTabId = tab.id;
    scanCache.getScanResult(text, getScanLanguage(tab));
    const texts = [tab.text];
    // Runs of keys at three places far apart: letters, line breaks and backspaces.
    for (const start of [text.length - 50, 10, Math.floor(text.length / 2)]) {
      let caret = start;
      for (let key = 0; key < 36; key += 1) {
        const change = key % 6 === 5 ? { start: caret - 1, end: caret, text: "" } : { start: caret, end: caret, text: key % 9 === 4 ? "\n" : "k" };
        caret = change.start + change.text.length;
        dispatchEdit(tab, { changes: [change], selection: [{ start: caret, end: caret }], cause: "input" });
        texts.push(tab.text);
      }
    }
    expect(undoHistory.undoStacks.get("active")).toHaveLength(texts.length - 1);
    for (let step = texts.length - 2; step >= 0; step -= 1) {
      const replay = undoHistory.takeUndo(tab.id, tab.text)!;
      const { delta, beforeStart, beforeEnd } = replay.entry;
      dispatchEdit(
        tab,
        { changes: [{ start: delta.start, end: delta.start + delta.insertedText.length, text: delta.removedText }], selection: [{ start: beforeStart, end: beforeEnd }], cause: "undo" },
        { undo: "none" },
      );
      expect(tab.text).toBe(replay.text);
      expect(tab.text).toBe(texts[step]);
      expect(modelOf(tab).lineCount).toBe(texts[step]!.split("\n").length);
    }
    expect(tab.text).toBe(text);
  });

  it("follows the scan along the model's buffers through an edit and its undo back to the first text", () => {
    const text = Array.from({ length: 600 }, (_line, index) => `let x${index} = [${index}]; /* c */`).join("\n");
    const tab = { ...tabWith("active", text), path: "/w/a.js", title: "a.js" };
    editorState.openTabs = [tab];
    editorState.activeTabId = tab.id;
    const language = getScanLanguage(tab);
    scanCache.getScanResult(tabSource(tab), language);
    const opened = { start: 3, end: 3, text: "/*" };
    for (const change of [opened, { start: 3, end: 5, text: "" }]) {
      const before = tabSource(tab);
      dispatchEdit(tab, { changes: [change], selection: [{ start: 3, end: 3 }], cause: "input" });
      // Known by the new buffer (followed, not dropped), and by it alone among the buffers.
      expect(tabSource(tab)).not.toBe(before);
      expect(scanCache.hasScanResult(tabSource(tab), language)).toBe(true);
      expect(scanCache.hasScanResult(before, language)).toBe(false);
      expect(scanCache.getScanResult(tabSource(tab), language)).toEqual(referenceScan(tab.text, language));
    }
    expect(tab.text).toBe(text);
  });

  it("refuses a record whose text was written past the dispatch", () => {
    const tab = tabWith("active", "one");
    expect(modelOf(tab).lineCount).toBe(1);
    tab.text = "one\ntwo";
    expect(() => modelOf(tab)).toThrow("written outside the edit dispatch");
    // A new record (a tab opened or moved in) is indexed from its text.
    expect(modelOf({ ...tab }).lineCount).toBe(2);
  });

  it.each<[string, string, boolean]>([
    ["another text of the same length", "two", true],
    ["a longer text", "one\ntwo", true],
    ["the same text in another string", ["o", "n", "e", "!"].join(""), false],
    ["the text an edit made, written again", "one!", false],
  ])("a record written past the dispatch after an edit, with %s", (_case, written, refused) => {
    const tab = tabWith("active", "one");
    editorState.openTabs = [tab];
    editorState.activeTabId = tab.id;
    dispatchEdit(tab, { changes: [{ start: 3, end: 3, text: "!" }], selection: [{ start: 4, end: 4 }], cause: "input" });
    tab.text = written;
    expect(tab.text).toBe(written);
    expect({ ...tab }.text).toBe(written);
    expect(JSON.parse(JSON.stringify(tab)).text).toBe(written);
    // The dirty state reads the record's text whether or not its model still holds it.
    expect(isTabDirty(tab)).toBe(written !== tab.savedText);
    if (refused) expect(() => modelOf(tab)).toThrow("written outside the edit dispatch");
    else expect(modelOf(tab).text).toBe(written);
    // Written back to what the model holds, the record is its model's again.
    tab.text = "one!";
    expect(modelOf(tab).lineCount).toBe(1);
    dispatchEdit(tab, { changes: [{ start: 0, end: 0, text: "\n" }], selection: [{ start: 1, end: 1 }], cause: "input" });
    expect(tab.text).toBe("\none!");
    expect(modelOf(tab).lineCount).toBe(2);
  });
});

describe("a tab's dirty state while typing", () => {
  afterEach(() => {
    editorState.openTabs = [];
    editorState.activeTabId = null;
    undoHistory.discard(["active"]);
  });
  const saved = Array.from({ length: 3000 }, (_line, index) => `line ${index} of a saved file`).join("\n");
  const middle = Math.floor(saved.length / 2);
  const end = saved.length;
  type Key = { start: number; end: number; text: string };
  const type = (at: number): Key => ({ start: at, end: at, text: "x" });
  const erase = (at: number): Key => ({ start: at, end: at + 1, text: "" });
  it.each<[string, string, Key[]]>([
    ["x and Backspace in turn at the end", saved, [type(end), erase(end), type(end), erase(end), type(end), erase(end)]],
    ["x and Backspace in turn in the middle", saved, [type(middle), erase(middle), type(middle), erase(middle)]],
    ["a same-length replacement", saved, [{ start: middle, end: middle + 1, text: "#" }]],
    ["a letter replaced in the middle, then put back", saved, [{ start: middle, end: middle + 1, text: "#" }, { start: middle, end: middle + 1, text: saved.charAt(middle) }]],
    ["a letter typed far from an undone edit", saved, [type(end), erase(end), type(10), erase(10), { start: 10, end: 11, text: "#" }, { start: 10, end: 11, text: saved.charAt(10) }]],
    ["a saved text that is another string of the same content", [...saved].join(""), [type(middle), erase(middle), { start: middle, end: middle + 1, text: "#" }, type(end), erase(end)]],
  ])("%s", (_case, savedText, keys) => {
    const tab = { ...tabWith("active", saved), savedText };
    editorState.openTabs = [tab];
    editorState.activeTabId = tab.id;
    expect(isTabDirty(tab)).toBe(false);
    for (const key of keys) {
      dispatchEdit(tab, { changes: [key], selection: [{ start: key.start, end: key.start }], cause: "input" });
      // Asked twice: the second answer comes from what the first one kept.
      expect(isTabDirty(tab)).toBe(tab.text !== savedText);
      expect(isTabDirty(tab)).toBe(tab.text !== savedText);
    }
  });
});

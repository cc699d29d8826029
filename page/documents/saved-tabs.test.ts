import { describe, expect, it } from "vitest";
import { makeUntitledTab, type EditorTab } from "../editor/tab-record";
import { adoptRecordScrollTop, recordScrollTopOf } from "../editor/view/wrap-tops";
import {
  filterChangedTabs,
  isSameOptionalFingerprint,
  isSameSavedTab,
  isViewStateOnlyChange,
  normalizeSavedTab,
  toSavedTabState,
  toSavedTabViewState,
} from "./saved-tabs";
import type { TextRange } from "./text-range";

function tab(id: string, change: Partial<EditorTab> = {}): EditorTab {
  return { ...makeUntitledTab(id), path: `/w/${id}.txt`, text: "abc", savedText: "abc", ...change };
}

describe("normalizeSavedTab", () => {
  it.each([null, 3, "tab", [1, 2]])("refuses %j", (value) => expect(normalizeSavedTab(value)).toBeNull());

  it("fills every field of a sparse record", () => {
    const restored = normalizeSavedTab({ text: "hello", selectionStart: 99, selectionEnd: -4, scrollTop: -3, lineEnding: "\r" });
    expect(restored).toMatchObject({
      path: null,
      title: "Untitled",
      text: "hello",
      savedText: "hello",
      lineEnding: "\n",
      savedLineEnding: "\n",
      encoding: "utf-8",
      savedEncoding: "utf-8",
      lightweightMode: false,
      scrollTop: 0,
      scrollLeft: 0,
      selectionStart: 5,
      selectionEnd: 0,
      diskFingerprint: null,
    });
    expect(restored?.id).toMatch(/^[0-9a-f-]{36}$/);
  });

  it.each([
    ["a line ending", { lineEnding: "\r\n", savedLineEnding: "\n" }],
    ["an encoding", { encoding: "utf-8-bom", savedEncoding: "utf-8" }],
  ])("keeps %s chosen but not saved yet", (_case, record) => {
    expect(normalizeSavedTab(record)).toMatchObject(record);
  });

  it("keeps a full record", () => {
    const record = {
      id: "t1",
      path: "\\\\?\\C:\\a.txt",
      title: "a.txt",
      text: "x\ny",
      savedText: "x",
      lineEnding: "\r\n",
      savedLineEnding: "\n",
      encoding: "utf-8",
      savedEncoding: "utf-8-bom",
      lightweightMode: true,
      scrollTop: 40.5,
      scrollLeft: 7,
      selectionStart: 1,
      selectionEnd: 2,
      diskFingerprint: { length: 3, modifiedMs: "x" },
    };
    const restored = normalizeSavedTab(record)!;
    expect(restored).toEqual({
      ...record,
      path: "C:\\a.txt",
      diskFingerprint: { length: 3, modifiedMs: null },
    });
    expect(recordScrollTopOf(restored)).toBe(40.5);
  });

  it("takes a record's scroll offset as the one its record keeps, and drops keys of earlier builds", () => {
    const restored = normalizeSavedTab({ id: "t", text: "abc", scrollTop: 240.5, topLine: 11, topLineOffset: -18 })!;
    expect(restored.scrollTop).toBe(240.5);
    expect(recordScrollTopOf(restored)).toBe(240.5);
    const stored = toSavedTabState(restored);
    expect(Object.keys(stored)).toEqual([
      "id", "path", "title", "text", "savedText", "lineEnding", "savedLineEnding", "encoding", "savedEncoding",
      "lightweightMode", "scrollTop", "scrollLeft", "selectionStart", "selectionEnd", "diskFingerprint",
    ]);
    expect(Object.keys(toSavedTabViewState(restored))).toEqual(["id", "scrollTop", "scrollLeft", "selectionStart", "selectionEnd"]);
  });

  it.each([
    ["a wrapped view's kept offset", 900, 812.5, 812.5],
    ["no kept offset", 900, null, 900],
    ["a kept offset that is not a number", 900, Number.NaN, 900],
  ])("stores %s as the scroll offset", (_case, scrollTop, recordScrollTop, stored) => {
    const tab = { ...normalizeSavedTab({ id: "t", text: "abc" })!, scrollTop };
    adoptRecordScrollTop(tab, recordScrollTop);
    expect(toSavedTabState(tab).scrollTop).toBe(stored);
    expect(toSavedTabViewState(tab).scrollTop).toBe(stored);
  });
});

describe("toSavedTabState", () => {
  it("carries exactly the fifteen fields, texts well formed", () => {
    const source = tab("a", { text: "x\uD800", markdownView: { preview: true, scrollTop: 0, editorView: { scrollTop: 0, scrollLeft: 0, selectionStart: 0, selectionEnd: 0, selectionDirection: "none", focusTarget: "editor" } }, selectionEnd: 2.7 });
    const state = toSavedTabState(source);
    expect(Object.keys(state)).toHaveLength(15);
    expect(state.text).toBe("x\uFFFD");
    expect(state.selectionEnd).toBe(2);
    expect("markdownView" in state).toBe(false);
  });
});

describe("isSameSavedTab", () => {
  const saved = toSavedTabState(tab("a"));
  it.each<[string, Partial<EditorTab>, boolean]>([
    ["only scroll and selection moved", { scrollTop: 80, selectionStart: 2, selectionEnd: 3 }, true],
    ["text changed", { text: "abcd" }, false],
    ["saved text changed", { savedText: "" }, false],
    ["line ending changed", { lineEnding: "\r\n" }, false],
    ["encoding changed", { encoding: "utf-8-bom" }, false],
    ["mode changed", { lightweightMode: true }, false],
    ["fingerprint learned", { diskFingerprint: { length: 3, modifiedMs: 5 } }, false],
    ["path changed in letter case", { path: "/w/A.txt" }, false],
  ])("%s", (_case, change, same) => expect(isSameSavedTab(tab("a", change), saved)).toBe(same));

  it.each<[string, Partial<EditorTab>, TextRange | null, boolean]>([
    ["a text known unchanged, whatever it reads", { text: "other" }, null, true],
    ["a text known replaced, though it reads the same", {}, { start: 1, end: 2, text: "b" }, false],
    ["a text known unchanged beside a changed saved text", { savedText: "" }, null, false],
  ])("%s", (_case, change, textChange, same) => expect(isSameSavedTab(tab("a", change), saved, textChange)).toBe(same));

  it("reads absent saved values as their defaults", () => {
    const { savedLineEnding: _a, encoding: _b, savedEncoding: _c, ...older } = saved;
    expect(isSameSavedTab(tab("a"), older)).toBe(true);
  });

  it("treats a lone surrogate as its stored replacement", () => {
    const odd = tab("a", { text: "\uDC00" });
    expect(isSameSavedTab(odd, toSavedTabState(odd))).toBe(true);
  });

  it.each([
    [null, undefined, true],
    [{ length: 1, modifiedMs: null }, { length: 1, modifiedMs: null }, true],
    [{ length: 1, modifiedMs: 2 }, { length: 1, modifiedMs: 3 }, false],
    [{ length: 1, modifiedMs: 2 }, null, false],
  ])("fingerprints %j and %j", (a, b, same) => expect(isSameOptionalFingerprint(a, b)).toBe(same));
});

describe("isViewStateOnlyChange and filterChangedTabs", () => {
  const a = tab("a");
  const b = tab("b");
  const baseline = [a, b].map(toSavedTabState);

  it.each<[string, EditorTab[], typeof baseline | null, boolean, boolean]>([
    ["a caret move", [{ ...a, selectionStart: 2 }, b], baseline, false, true],
    ["a reorder", [b, a], baseline, false, false],
    ["a closed tab", [a], baseline, false, false],
    ["a forced full save", [a, b], baseline, true, false],
    ["no baseline", [a, b], null, false, false],
  ])("%s", (_case, tabs, base, forced, viewOnly) => {
    expect(isViewStateOnlyChange(tabs, base, forced)).toBe(viewOnly);
  });

  it("keeps the new and the changed states in order", () => {
    const states = [tab("c"), { ...b, text: "new" }, a].map(toSavedTabState);
    expect(filterChangedTabs(states, baseline, isSameSavedTab).map((state) => state.id)).toEqual(["c", "b"]);
  });
});

import { describe, expect, test } from "vitest";
import { makeUntitledTab, type EditorTab } from "../../editor/tab-record";
import { recordScrollTopOf } from "../../editor/view/wrap-tops";
import { readDetachedTabRequest, storeDetachedTabHandoff, takeDetachedTabHandoff, type HandoffStorage } from "./handoff";

class MemoryStorage implements HandoffStorage {
  readonly items = new Map<string, string>();
  constructor(private readonly quota = Number.POSITIVE_INFINITY) {}
  getItem(key: string): string | null {
    return this.items.get(key) ?? null;
  }
  setItem(key: string, value: string): void {
    if (value.length > this.quota) throw new DOMException("The quota has been exceeded.", "QuotaExceededError");
    this.items.set(key, value);
  }
  removeItem(key: string): void {
    this.items.delete(key);
  }
}

const KEY = "editor.detachedTab.17-x";

function dirtyTab(): EditorTab {
  return {
    ...makeUntitledTab("t1"),
    path: "/w/notes.txt",
    text: "edited\ntext",
    savedText: "text",
    lineEnding: "\r\n",
    savedLineEnding: "\r\n",
    encoding: "utf-8-bom",
    savedEncoding: "utf-8-bom",
    scrollTop: 240,
    scrollLeft: 16,
    selectionStart: 2,
    selectionEnd: 6,
    diskFingerprint: { length: 6, modifiedMs: 1700000000000 },
  };
}

describe("the hand-over through storage", () => {
  test("a tab arrives whole in the new window and the key is gone", () => {
    const storage = new MemoryStorage();
    expect(storeDetachedTabHandoff(storage, "17-x", dirtyTab())).toBe(true);
    expect(JSON.parse(storage.items.get(KEY)!)).toEqual({ tab: expect.objectContaining({ id: "t1", text: "edited\ntext" }) });
    const read = takeDetachedTabHandoff(storage, "17-x");
    // Its scroll offset is the one its record kept, in the record's measure.
    expect(read).toEqual({ kind: "tab", tab: dirtyTab() });
    expect(read.kind === "tab" && recordScrollTopOf(read.tab)).toBe(dirtyTab().scrollTop);
    expect(storage.items.has(KEY)).toBe(false);
  });

  test("storage over its quota refuses it and keeps nothing", () => {
    const storage = new MemoryStorage(10);
    expect(storeDetachedTabHandoff(storage, "17-x", dirtyTab())).toBe(false);
    expect(storage.items.size).toBe(0);
    expect(takeDetachedTabHandoff(storage, "17-x")).toEqual({ kind: "missing" });
  });

  test.each([
    ["not JSON", "{tab:", "unreadable"],
    ["JSON null", "null", "empty"],
    ["no tab", "{}", "empty"],
    ["a tab that is no record", '{"tab":"x"}', "empty"],
  ])("%s: removed, and the window starts untitled", (_name, raw, kind) => {
    const storage = new MemoryStorage();
    storage.items.set(KEY, raw);
    expect(takeDetachedTabHandoff(storage, "17-x")).toEqual({ kind });
    expect(storage.items.has(KEY)).toBe(false);
  });

  test("not a detached window: nothing is read", () => {
    const storage = new MemoryStorage();
    storage.items.set("editor.detachedTab.", "{}");
    expect(takeDetachedTabHandoff(storage, null)).toEqual({ kind: "none" });
    expect(takeDetachedTabHandoff(storage, "")).toEqual({ kind: "none" });
    expect(storage.items.size).toBe(1);
  });

  test("storage that cannot be read counts as missing", () => {
    const broken: HandoffStorage = {
      getItem: () => {
        throw new Error("denied");
      },
      setItem: () => {},
      removeItem: () => {},
    };
    expect(takeDetachedTabHandoff(broken, "17-x")).toEqual({ kind: "missing" });
  });
});

describe("a stored record read back", () => {
  function readBack(tab: Record<string, unknown>): EditorTab | null {
    const storage = new MemoryStorage();
    storage.items.set(KEY, JSON.stringify({ tab }));
    const read = takeDetachedTabHandoff(storage, "17-x");
    return read.kind === "tab" ? read.tab : null;
  }

  test.each([
    ["a selection beyond the text ends at the text's end", { text: "abc", selectionStart: 2, selectionEnd: 99 }, { selectionStart: 2, selectionEnd: 3 }],
    ["an unknown line ending gets LF", { text: "a", lineEnding: "\r" }, { lineEnding: "\n", savedLineEnding: "\n" }],
    ["negative scroll becomes 0", { scrollTop: -5, scrollLeft: "x" }, { scrollTop: 0, scrollLeft: 0 }],
    ["a missing saved text equals the text", { text: "abc" }, { savedText: "abc" }],
    ["a fingerprint without time", { diskFingerprint: { length: 4 } }, { diskFingerprint: { length: 4, modifiedMs: null } }],
    ["a fingerprint without length", { diskFingerprint: { modifiedMs: 4 } }, { diskFingerprint: null }],
  ])("%s", (_name, record, expected) => {
    expect(readBack(record)).toMatchObject(expected);
  });
});

test.each([
  [{ label: "detached-17-x" }, { label: "detached-17-x" }],
  [{ label: "" }, null],
  [{}, null],
  [null, null],
])("readDetachedTabRequest(%j)", (payload, expected) => {
  expect(readDetachedTabRequest(payload)).toEqual(expected);
});

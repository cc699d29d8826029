// @vitest-environment node
import { describe, expect, it } from "vitest";
import {
  applyEditDelta,
  deltaBetweenTexts,
  deltaMatchesTexts,
  maxUndoBytes,
  trimHistory,
  UndoHistory,
  type EditDelta,
  type UndoEntry,
} from "./undo-history";

const delta = (start: number, removedText: string, insertedText: string, beforeLength: number, afterLength: number): EditDelta => ({
  start,
  removedText,
  insertedText,
  beforeLength,
  afterLength,
});

describe("applyEditDelta", () => {
  it.each([
    ["undo a typed character", "abXc", delta(2, "", "X", 3, 4), "undo", "abc"],
    ["redo a typed character", "abc", delta(2, "", "X", 3, 4), "redo", "abXc"],
    ["undo a replacement", "aZZd", delta(1, "bc", "ZZ", 4, 4), "undo", "abcd"],
    ["redo a deletion", "abcd", delta(1, "bc", "", 4, 2), "redo", "ad"],
    ["undo a deletion at the start", "cd", delta(0, "ab", "", 4, 2), "undo", "abcd"],
    ["undo on a text of the wrong length", "abXcd", delta(2, "", "X", 3, 4), "undo", null],
    ["undo when the text at start differs", "abYc", delta(2, "", "X", 3, 4), "undo", null],
    ["redo when the removed text is gone", "axyd", delta(1, "bc", "", 4, 2), "redo", null],
    ["a start past the end", "ab", delta(3, "", "", 2, 2), "undo", null],
    ["a negative start", "ab", delta(-1, "", "", 2, 2), "redo", null],
  ] as const)("%s", (_name, text, change, direction, expected) => {
    expect(applyEditDelta(text, change, direction)).toBe(expected);
  });
});

describe("deltaMatchesTexts", () => {
  it.each([
    ["a matching delta", delta(1, "b", "XY", 3, 4), "abc", "aXYc", true],
    ["wrong before length", delta(1, "b", "XY", 4, 4), "abc", "aXYc", false],
    ["removed text not at start", delta(0, "b", "XY", 3, 4), "abc", "aXYc", false],
    ["inserted text not at start", delta(1, "b", "XZ", 3, 4), "abc", "aXYc", false],
    ["lengths that cannot fit the change", delta(1, "", "", 3, 4), "abc", "abcd", false],
  ] as const)("%s", (_name, change, before, after, expected) => {
    expect(deltaMatchesTexts(change, before, after)).toBe(expected);
  });

  it("places a change inside a run of equal characters as late as possible", () => {
    expect(deltaBetweenTexts("aa", "aaa")).toEqual(delta(2, "", "a", 2, 3));
  });
});

function entryOfSize(units: number): UndoEntry {
  return {
    delta: delta(0, "", "x".repeat(units), 0, units),
    beforeStart: 0,
    beforeEnd: 0,
    afterStart: units,
    afterEnd: units,
    beforeStateId: 0,
    afterStateId: 0,
  };
}

describe("trimHistory", () => {
  it("keeps the newest 120 entries", () => {
    const stack = Array.from({ length: 121 }, (_, i) => ({ ...entryOfSize(1), afterStateId: i }));
    trimHistory(stack);
    expect(stack).toHaveLength(120);
    expect(stack[0]!.afterStateId).toBe(1);
  });

  it("drops the oldest entries over 16 MiB but never the newest", () => {
    const stack = [entryOfSize(5_000_000), entryOfSize(5_000_000)];
    trimHistory(stack);
    expect(stack).toHaveLength(1);
    const single = [entryOfSize(9_000_000)];
    trimHistory(single);
    expect(single).toHaveLength(1);
    expect(9_000_000 * 2).toBeGreaterThan(maxUndoBytes);
  });
});

describe("UndoHistory", () => {
  it("skips an edit that changed neither text nor selection and records a selection move", () => {
    const history = new UndoHistory();
    expect(history.record("t", "a", 0, 0, "a", 0, 0)).toBeNull();
    expect(history.record("t", "a", 0, 0, "a", 1, 1)).not.toBeNull();
    expect(history.takeUndo("t", "a")?.entry.beforeStart).toBe(0);
  });

  it("replaces a delta that does not describe the texts", () => {
    const history = new UndoHistory();
    const entry = history.record("t", "abc", 0, 0, "abXc", 3, 3, delta(0, "", "Q", 3, 4));
    expect(entry?.delta).toEqual(delta(2, "", "X", 3, 4));
  });

  it("ends every redo with a new edit", () => {
    const history = new UndoHistory();
    history.record("t", "", 0, 0, "a", 1, 1);
    expect(history.takeUndo("t", "a")?.text).toBe("");
    history.record("t", "", 0, 0, "b", 1, 1);
    expect(history.takeRedo("t", "b")).toBeNull();
  });

  it("refuses an entry whose state or text no longer fits, and keeps it", () => {
    const history = new UndoHistory();
    history.record("t", "ab", 2, 2, "abc", 3, 3);
    expect(history.takeUndo("t", "abcd")).toBeNull();
    expect(history.undoStacks.get("t")).toHaveLength(1);
    expect(history.takeUndo("t", "abc")?.text).toBe("ab");
    expect(history.takeUndo("t", "ab")).toBeNull();
  });

  it("keeps tabs apart and forgets discarded ones", () => {
    const history = new UndoHistory();
    history.record("one", "", 0, 0, "1", 1, 1);
    history.record("two", "", 0, 0, "2", 1, 1);
    expect(history.takeUndo("one", "1")?.text).toBe("");
    expect(history.undoStacks.get("two")).toHaveLength(1);
    history.discard(["two"]);
    expect(history.takeUndo("two", "2")).toBeNull();
  });

  it("reproduces every intermediate text when random edits are undone and redone", () => {
    let seed = 7;
    const random = (limit: number): number => {
      seed = (seed * 1103515245 + 12345) % 2147483648;
      return seed % limit;
    };
    const alphabet = ["a", "b", "\n", " ", "é", "😀", "xy"];
    for (let round = 0; round < 20; round += 1) {
      const history = new UndoHistory();
      const texts = [""];
      let text = "";
      for (let step = 0; step < 60; step += 1) {
        const start = random(text.length + 1);
        const end = Math.min(text.length, start + random(4));
        const inserted = Array.from({ length: random(3) }, () => alphabet[random(alphabet.length)]).join("");
        const next = text.slice(0, start) + inserted + text.slice(end);
        if (next === text) continue;
        // Half of the rounds give the exact delta, the others leave it to the text comparison.
        const given = round % 2 === 0 ? delta(start, text.slice(start, end), inserted, text.length, next.length) : undefined;
        history.record("tab", text, start, end, next, start + inserted.length, start + inserted.length, given);
        texts.push(next);
        text = next;
      }
      for (let i = texts.length - 2; i >= 0; i -= 1) {
        text = history.takeUndo("tab", text)!.text;
        expect(text).toBe(texts[i]);
      }
      expect(history.takeUndo("tab", text)).toBeNull();
      for (let i = 1; i < texts.length; i += 1) {
        text = history.takeRedo("tab", text)!.text;
        expect(text).toBe(texts[i]);
      }
      expect(history.takeRedo("tab", text)).toBeNull();
    }
  });
});

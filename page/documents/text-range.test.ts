// @vitest-environment node
import { describe, expect, it } from "vitest";
import { toWellFormedText } from "./text-format";
import { findReplacedRange, spanReplacedRange, textParts, type TextRange } from "./text-range";
import { joinSpans, type ChangedSpan } from "./session-edits";

function apply(text: string, range: TextRange): string {
  return text.slice(0, range.start) + range.text + text.slice(range.end);
}

describe("findReplacedRange", () => {
  it.each([
    ["insert at start", "hello", ">hello", { start: 0, end: 0, text: ">" }],
    ["insert in the middle", "hello", "he--llo", { start: 2, end: 2, text: "--" }],
    ["insert at end", "hello", "hello!", { start: 5, end: 5, text: "!" }],
    ["delete at start", "hello", "llo", { start: 0, end: 2, text: "" }],
    ["delete in the middle", "hello", "ho", { start: 1, end: 4, text: "" }],
    ["delete at end", "hello", "hel", { start: 3, end: 5, text: "" }],
    ["replace in the middle", "a cat sat", "a dog sat", { start: 2, end: 5, text: "dog" }],
    ["a repeated letter typed", "aaa", "aaaa", { start: 3, end: 3, text: "a" }],
    ["everything replaced", "abc", "xyz", { start: 0, end: 3, text: "xyz" }],
    ["from empty", "", "new", { start: 0, end: 0, text: "new" }],
    ["to empty", "old", "", { start: 0, end: 3, text: "" }],
    ["after a non-ASCII letter", "é€", "é|€", { start: 1, end: 1, text: "|" }],
  ])("%s", (_case, before, after, range) => {
    expect(findReplacedRange(before, after)).toEqual(range);
    expect(apply(before, range)).toBe(after);
  });

  it("finds nothing in equal texts", () => {
    expect(findReplacedRange("same", "same")).toBeNull();
  });

  // Ends between the halves of a pair would cut a character in two on the
  // native side, which counts the same units over UTF-8.
  it.each([
    ["one emoji for another of the same high half", "x\u{1F600}y", "x\u{1F601}y", { start: 1, end: 3, text: "\u{1F601}" }],
    ["typing after an emoji", "\u{1F600}", "\u{1F600}!", { start: 2, end: 2, text: "!" }],
    ["typing before an emoji", "\u{1F600}", "!\u{1F600}", { start: 0, end: 0, text: "!" }],
    ["a lone high half completed", "x\uD83D", "x\u{1F600}", { start: 1, end: 2, text: "\u{1F600}" }],
    ["a lone low half completed", "\uDE00y", "\u{1F600}y", { start: 0, end: 1, text: "\u{1F600}" }],
    ["a pair broken by deleting its low half", "x\u{1F600}", "x\uD83D", { start: 1, end: 3, text: "\uFFFD" }],
    ["text typed between the halves", "\u{1F600}", "\uD83Da\uDE00", { start: 0, end: 2, text: "\uFFFDa\uFFFD" }],
  ])("keeps pairs whole: %s", (_case, before, after, range) => {
    const found = findReplacedRange(before, after);
    expect(found).toEqual(range);
    // What the store holds is the well-formed text; the range turns it into
    // the well-formed text after.
    expect(apply(toWellFormedText(before), found as TextRange)).toBe(toWellFormedText(after));
  });
});

describe("findReplacedRange in long texts", () => {
  // Differences at every distance from the chunk edges of the comparison.
  const base = Array.from({ length: 3000 }, (_, i) => `line ${i}`).join("\n");
  it.each([0, 1, 15, 16, 17, 255, 256, 257, 1023, 5000, base.length - 300, base.length - 1, base.length])(
    "finds a letter typed at %i",
    (at) => {
      const after = `${base.slice(0, at)}#${base.slice(at)}`;
      // A run of equal letters makes the typed one ambiguous: only its text is fixed.
      const range = findReplacedRange(base, after) as TextRange;
      expect(range.text).toBe("#");
      expect(range.end - range.start).toBe(0);
      expect(apply(base, range)).toBe(after);
    },
  );

  it("finds a replaced stretch far from both ends", () => {
    const after = `${base.slice(0, 7000)}${"changed ".repeat(40)}${base.slice(9000)}`;
    expect(findReplacedRange(base, after)).toMatchObject({ start: 7000, end: 9000 });
  });
});

describe("textParts", () => {
  it.each([
    ["empty", "", 4, []],
    ["shorter than a part", "abc", 4, ["abc"]],
    ["exactly parts long", "abcdefgh", 4, ["abcd", "efgh"]],
    ["a last short part", "abcdefghi", 4, ["abcd", "efgh", "i"]],
    ["a pair across a cut goes to the next part", "abc\u{1F600}def", 4, ["abc", "\u{1F600}de", "f"]],
    ["a pair just before a cut stays", "ab\u{1F600}cd", 4, ["ab\u{1F600}", "cd"]],
    ["pairs only", "\u{1F600}\u{1F601}\u{1F602}", 3, ["\u{1F600}", "\u{1F601}", "\u{1F602}"]],
    ["a lone high half is cut like any unit", "abc\uD83Dx", 4, ["abc\uD83D", "x"]],
  ])("%s", (_case, text, size, parts) => {
    expect(textParts(text, size)).toEqual(parts);
    expect(textParts(text, size).join("")).toBe(text);
  });
});

describe("spanReplacedRange", () => {
  /** A text edited step by step, with the span the edits gathered since `stored`. */
  function editedSince(stored: string, steps: readonly [number, number, string][]): { text: string; span: ChangedSpan | undefined } {
    let text = stored;
    let span: ChangedSpan | undefined;
    for (const [start, end, inserted] of steps) {
      span = joinSpans(span, { prefix: start, suffix: text.length - end });
      text = text.slice(0, start) + inserted + text.slice(end);
    }
    return { text, span };
  }

  const stored = Array.from({ length: 300 }, (_, line) => `line ${line} 😀 text`).join("\n");
  it.each<[string, [number, number, string][]]>([
    ["typing at the top after edits near the end", [[stored.length - 40, stored.length - 40, "late"], [3, 3, "x"], [4, 4, "y"]]],
    ["typing and deleting back to the stored text", [[100, 100, "x"], [100, 101, ""]]],
    ["typing at the end", [[stored.length, stored.length, "!"]]],
    ["a deletion over an earlier insertion", [[500, 500, "inserted"], [490, 520, ""]]],
    ["an edit that splits a surrogate pair's neighbours", [[stored.indexOf("😀") + 1, stored.indexOf("😀") + 1, "\uD83D"]]],
    ["a replacement of the whole text", [[0, stored.length, "new"]]],
  ])("%s: the range turns the stored text into the edited one", (_name, steps) => {
    const { text, span } = editedSince(stored, steps);
    const range = spanReplacedRange(stored.length, text, span!);
    expect(range === null ? stored : apply(stored, range)).toBe(toWellFormedText(text));
    // Null only for the stored text itself, and no wider than the edits reached.
    expect(range === null).toBe(findReplacedRange(stored, text) === null);
    expect(range?.start ?? span!.prefix).toBeGreaterThanOrEqual(Math.min(...steps.map(([start]) => start)) - 1);
  });

  it("reads the edited text within the span alone", () => {
    const read: [number, number][] = [];
    const text = `${stored.slice(0, 50)}X${stored.slice(50)}`;
    const reader = {
      length: text.length,
      slice: (start: number, end: number) => (read.push([start, end]), text.slice(start, end)),
      charCodeAt: (offset: number) => (read.push([offset, offset + 1]), text.charCodeAt(offset)),
    };
    expect(spanReplacedRange(stored.length, reader, { prefix: 50, suffix: stored.length - 50 })).toEqual({ start: 50, end: 50, text: "X" });
    expect(read.every(([start, end]) => start >= 49 && end <= 52)).toBe(true);
  });
});

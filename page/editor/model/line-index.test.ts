// The index of a whole text against the lines `split` finds, and the
// longest line it keeps along edits against a count of the text.
import { describe, expect, it } from "vitest";
import { LineIndex } from "./line-index";

/** Every line's start and end, as a plain split of the text gives them. */
function splitLines(text: string): Array<{ start: number; end: number }> {
  let start = 0;
  return text.split("\n").map((line) => {
    const range = { start, end: start + line.length };
    start += line.length + 1;
    return range;
  });
}

describe("LineIndex.of", () => {
  it.each([
    ["an empty text", ""],
    ["one line without a break", "abc"],
    ["a text of breaks only", "\n\n\n"],
    ["a break at both ends", "\nab\ncd\n"],
    ["lines beyond ASCII and surrogate pairs", "grüß\n日本\n😀x\n"],
    ["a long document", "line of text\n".repeat(50000) + "last"],
  ])("indexes %s as its lines", (_name, text) => {
    const index = LineIndex.of(text);
    const lines = splitLines(text);
    expect(index.lineCount).toBe(lines.length);
    // One comparison per question: an expect per line made the long case
    // hundreds of thousands of assertions, a minute on a busy machine.
    const numbers = lines.map((_line, at) => at + 1);
    expect(numbers.map((line) => index.lineStart(line))).toEqual(lines.map(({ start }) => start));
    expect(numbers.map((line) => index.lineEnd(line))).toEqual(lines.map(({ end }) => end));
    expect(lines.map(({ start }) => index.lineAt(start))).toEqual(numbers);
    expect(lines.map(({ end }) => index.lineAt(end))).toEqual(numbers);
    expect(index.lineStart(lines.length + 1)).toBe(text.length);
  });
});

const longestLength = (text: string): number => Math.max(...text.split("\n").map((line) => line.length));
const lengthOfLine = (text: string, line: number): number => text.split("\n")[line - 1]!.length;

/** A small deterministic generator, so a failing sequence is the same on every run. */
function generator(seed: number): (below: number) => number {
  let state = seed;
  return (below) => {
    state = (state * 1103515245 + 12345) % 2147483648;
    return state % below;
  };
}

describe("LineIndex.longestLine", () => {
  it.each([
    ["one line", "abc", 1],
    ["the first of equal lines", "ab\ncd\nx", 1],
    ["a later line", "a\nbbb\ncc", 2],
    ["the last line", "a\nb\nccc", 3],
    ["empty lines", "\n\n", 1],
  ])("finds %s", (_name, text, line) => {
    expect(LineIndex.of(text).longestLine()).toBe(line);
  });

  it.each([
    ["lengthening a short line", "aaaa\nb\ncc", 5, "", "bbbbbb", 2],
    ["shortening the longest line", "aaaa\nbbb\ncc", 0, "aaa", "", 2],
    ["lines inserted above it", "a\nbbbb", 0, "", "x\ny\n", 4],
    ["lines removed above it", "a\nb\nc\ndddd", 0, "a\nb\n", "", 2],
    ["a longer line pasted below", "aaaa\nb", 6, "", "\nccccccc", 3],
    ["joining two lines into the longest", "aaa\nbbb\ncccc", 3, "\n", "", 1],
  ])("follows %s", (_name, text, start, removed, inserted, line) => {
    const index = LineIndex.of(text);
    index.longestLine();
    expect(text.slice(start, start + removed.length)).toBe(removed);
    index.applyChange(start, removed, inserted);
    expect(index.longestLine()).toBe(line);
  });

  it("stays a longest line along a run of random edits", () => {
    const next = generator(7);
    let text = Array.from({ length: 60 }, (_, line) => "x".repeat(next(30))).join("\n");
    const index = LineIndex.of(text);
    const pieces = ["", "a", "bcd", "\n", "ef\ngh", "\n\n", "long line ".repeat(5)];
    for (let step = 0; step < 400; step += 1) {
      const start = next(text.length + 1);
      const end = Math.min(text.length, start + next(12));
      const inserted = pieces[next(pieces.length)]!;
      index.applyChange(start, text.slice(start, end), inserted);
      text = text.slice(0, start) + inserted + text.slice(end);
      if (step % 3 === 0) expect(lengthOfLine(text, index.longestLine()), `step ${step}`).toBe(longestLength(text));
    }
    expect(lengthOfLine(text, index.longestLine())).toBe(longestLength(text));
  });
});

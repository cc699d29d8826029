// @vitest-environment node
// The index of a whole text against the lines `split` finds, and the
// longest line it keeps along edits against a count of the text.
import { describe, expect, it } from "vitest";
import { LineIndex } from "./line-index";
import type { TextChange } from "../text";
import { linesOfString } from "../../shell/answer-text";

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

/** Replacements [start, end, text] of `before`, as the edit path sorts them. */
function changesOf(before: string, replacements: Array<[number, number, string]>): TextChange[] {
  let shift = 0;
  return replacements.map(([start, end, text]) => {
    const change = {
      beforeStart: start,
      beforeEnd: end,
      nextStart: start + shift,
      nextEnd: start + shift + text.length,
      removedText: before.slice(start, end),
      insertedText: text,
    };
    shift += text.length - (end - start);
    return change;
  });
}

function applied(before: string, changes: readonly TextChange[]): string {
  let text = before;
  for (const change of [...changes].reverse()) text = text.slice(0, change.beforeStart) + change.insertedText + text.slice(change.beforeEnd);
  return text;
}

describe("LineIndex.applyChanges", () => {
  const source = "ab\ncd\n\nefg\nh\n";
  it.each<[string, string, Array<[number, number, string]>]>([
    ["words within lines", source, [[0, 1, "xyz"], [3, 5, ""], [8, 9, "q"]]],
    ["breaks removed and added", source, [[1, 4, "1\n2\n3"], [6, 7, ""], [10, 13, "\n\n"]]],
    ["a change at each end", source, [[0, 0, "\n"], [source.length, source.length, "tail\n"]]],
    ["a change over a break that ends a line", source, [[2, 3, ""], [5, 7, "\n"]]],
    ["every occurrence of a word", "fn a\nfn b fn\n\nfn", [[0, 2, "function"], [5, 7, "function"], [10, 12, "function"], [14, 16, "function"]]],
  ])("indexes the text after %s as its lines", (_name, before, replacements) => {
    const index = LineIndex.of(before);
    index.longestLine();
    const changes = changesOf(before, replacements);
    index.applyChanges(changes);
    const after = applied(before, changes);
    const fresh = LineIndex.of(after);
    const lines = Array.from({ length: fresh.lineCount + 1 }, (_line, at) => at);
    expect(index.lineCount).toBe(fresh.lineCount);
    expect(lines.map((line) => [index.lineStart(line), index.lineEnd(line)])).toEqual(lines.map((line) => [fresh.lineStart(line), fresh.lineEnd(line)]));
    expect(index.lineStart(fresh.lineCount + 1)).toBe(after.length);
    const longest = (lines: LineIndex) => lines.lineEnd(lines.longestLine()) - lines.lineStart(lines.longestLine());
    expect(longest(index)).toBe(longest(fresh));
  });
});

describe("LineIndex.fromFoundLines", () => {
  /** Every line's start and end, each line's number at its start, end and middle, and a longest line's length. */
  const answers = (index: LineIndex, text: string) => {
    const lines = Array.from({ length: index.lineCount + 2 }, (_line, at) => at);
    const offsets = Array.from({ length: text.length + 2 }, (_offset, at) => at - 1);
    return {
      count: index.lineCount,
      ranges: lines.map((line) => [index.lineStart(line), index.lineEnd(line)]),
      lineOfOffset: offsets.map((offset) => index.lineAt(offset)),
      longest: index.lineEnd(index.longestLine()) - index.lineStart(index.longestLine()),
    };
  };

  it.each([
    ["an empty text", ""],
    ["no line break", "abc"],
    ["breaks only", "\n\n"],
    ["LF breaks with a trailing one", "ab\ncd\n"],
    ["no trailing break", "ab\ncd"],
    ["CR LF breaks (the CR a character of its line)", "ab\r\ncd\r\n\r\ne"],
    ["lone CR breaks (not lines)", "ab\rcd\ref\n"],
    ["characters beyond the BMP", "😀\n a😀b\n\n😀😀"],
  ])("answers for %s as the index of the whole text does, before and after edits", (_name, text) => {
    const index = LineIndex.fromFoundLines(linesOfString(text), text.length);
    const whole = LineIndex.of(text);
    expect(answers(index, text)).toEqual(answers(whole, text));
    // A break added in the first character's place, and the second half replaced by lines.
    const replacements: Array<[number, number, string]> = [[0, Math.min(1, text.length), "x\ny"]];
    if (text.length > 1) replacements.push([Math.max(1, Math.floor(text.length / 2)), text.length, "\nlast\n"]);
    const changes = changesOf(text, replacements);
    index.applyChanges(changes);
    whole.applyChanges(changes);
    const after = applied(text, changes);
    expect(answers(index, after)).toEqual(answers(whole, after));
    expect(answers(index, after)).toEqual(answers(LineIndex.of(after), after));
  });

  it("indexes a long text of many lines as the whole-text index does", () => {
    const text = Array.from({ length: 30000 }, (_line, at) => "x".repeat(at % 97)).join("\n");
    const index = LineIndex.fromFoundLines(linesOfString(text), text.length);
    const whole = LineIndex.of(text);
    const same = () => {
      const lines = Array.from({ length: whole.lineCount + 1 }, (_line, at) => at + 1);
      expect(index.lineCount).toBe(whole.lineCount);
      expect(lines.map((line) => index.lineStart(line))).toEqual(lines.map((line) => whole.lineStart(line)));
      expect(index.longestLine()).toBe(whole.longestLine());
    };
    same();
    // Edits within lines, then one that adds lines: each moves both indexes alike.
    const edits: Array<(lines: LineIndex) => void> = [
      (lines) => lines.applyChanges(changesOf(text, [[200, 201, "yy"], [90000, 90003, ""]])),
      (lines) => lines.applyChange(5000, "", "a\nb\nc"),
    ];
    for (const edit of edits) {
      edit(index);
      edit(whole);
      same();
    }
  });
});

// The index of a whole text against the lines `split` finds.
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

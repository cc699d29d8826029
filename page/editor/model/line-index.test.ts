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
    lines.forEach(({ start, end }, at) => {
      expect(index.lineStart(at + 1)).toBe(start);
      expect(index.lineEnd(at + 1)).toBe(end);
      expect(index.lineAt(start)).toBe(at + 1);
      expect(index.lineAt(end)).toBe(at + 1);
    });
    expect(index.lineStart(lines.length + 1)).toBe(text.length);
  });
});

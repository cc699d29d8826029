// @vitest-environment node
import { describe, expect, it } from "vitest";
import { TextBuffer, type BufferReplacement } from "./text-buffer";

/** A small seeded generator, so a failing run can be replayed. */
function random(seed: number): () => number {
  let state = seed;
  return () => {
    state = (state * 1103515245 + 12345) % 2147483648;
    return state / 2147483648;
  };
}

function replaced(text: string, changes: readonly BufferReplacement[]): string {
  let result = text;
  for (const change of [...changes].reverse()) result = result.slice(0, change.start) + change.text + result.slice(change.end);
  return result;
}

/** Every read of the buffer answers what the same read of the string does. */
function expectReadsLike(buffer: TextBuffer, text: string, next: () => number): void {
  expect(buffer.length).toBe(text.length);
  for (let probe = 0; probe < 12; probe += 1) {
    const a = Math.floor(next() * (text.length + 2)) - 1;
    const b = a + Math.floor(next() * 300);
    expect(buffer.slice(a, b)).toBe(text.slice(Math.max(a, 0), Math.max(b, Math.max(a, 0))));
    expect(buffer.charAt(a)).toBe(text.charAt(a));
    expect(buffer.charCodeAt(a)).toEqual(text.charCodeAt(a));
    expect(buffer.codePointAt(a)).toEqual(text.codePointAt(a));
    const needle = text.slice(Math.max(a, 0), Math.max(a, 0) + 1 + Math.floor(next() * 6));
    const from = Math.max(0, a - Math.floor(next() * 9000));
    expect(buffer.indexOf(needle, from)).toBe(text.indexOf(needle, from));
    expect(buffer.indexOf("\n", from)).toBe(text.indexOf("\n", from));
    const back = a + Math.floor(next() * 9000);
    expect(buffer.lastIndexOf(needle, back)).toBe(text.lastIndexOf(needle, back));
    expect(buffer.lastIndexOf("\n", back)).toBe(text.lastIndexOf("\n", back));
    expect(buffer.lastIndexOf("\n", a)).toBe(text.lastIndexOf("\n", a));
    expect(buffer.startsWith(needle, a)).toBe(text.startsWith(needle, a));
  }
  expect(buffer.indexOf("never in the text")).toBe(-1);
  expect(buffer.lastIndexOf("never in the text")).toBe(-1);
  expect(buffer.lastIndexOf("\n")).toBe(text.lastIndexOf("\n"));
  expect(buffer.lastIndexOf("")).toBe(text.length);
  expect(buffer.equals(text)).toBe(true);
  const at = Math.floor(next() * text.length);
  expect(buffer.equals(`${text.slice(0, at)}#${text.slice(at + 1)}`)).toBe(text.charAt(at) === "#");
  expect(buffer.equals(`${text}!`)).toBe(false);
  expect(buffer.slice(0)).toBe(text);
}

/** `text` cut into parts of `size` code units (the last one shorter). */
function partsOf(text: string, size: number): string[] {
  return Array.from({ length: Math.ceil(text.length / size) }, (_, index) => text.slice(index * size, (index + 1) * size));
}

describe("TextBuffer", () => {
  it.each<[string, (text: string) => TextBuffer]>([
    ["one string", (text) => TextBuffer.of(text)],
    ["parts of 97 code units", (text) => TextBuffer.ofParts(partsOf(text, 97))],
    ["parts of 4,096 code units", (text) => TextBuffer.ofParts(partsOf(text, 4096), text)],
  ])("made of %s, follows typing in one place, edits far apart and edits at several places as the string does", (_case, make) => {
    const next = random(7);
    let text = Array.from({ length: 400 }, (_, line) => `line ${line} with some words${line % 9 === 0 ? " 😀" : ""}${line % 5 === 0 ? "\r" : ""}`).join("\n");
    let buffer = make(text);
    let caret = Math.floor(text.length / 2);
    for (let step = 0; step < 600; step += 1) {
      const roll = next();
      let changes: BufferReplacement[];
      if (roll < 0.05) {
        // The caret jumps far off.
        caret = Math.floor(next() * text.length);
        changes = [{ start: caret, end: caret, text: "J" }];
      } else if (roll < 0.1) {
        const first = Math.floor(next() * (text.length / 2));
        const second = first + 10 + Math.floor(next() * (text.length / 2 - 10));
        changes = [
          { start: first, end: first + 2, text: "<" },
          { start: second, end: second, text: ">\n" },
        ];
      } else if (roll < 0.3 && caret > 0) {
        changes = [{ start: caret - 1, end: caret, text: "" }];
      } else if (roll < 0.35) {
        // A selection typed over, reaching out of the edited stretch.
        const start = Math.max(0, caret - Math.floor(next() * 5000));
        changes = [{ start, end: Math.min(text.length, caret + Math.floor(next() * 50)), text: "over" }];
      } else {
        changes = [{ start: caret, end: caret, text: next() < 0.1 ? "\n" : "x" }];
      }
      const expected = replaced(text, changes);
      buffer = buffer.replace(changes);
      text = expected;
      const last = changes.at(-1)!;
      caret = Math.min(text.length, last.start + last.text.length + (changes.length > 1 ? 1 : 0));
      expectReadsLike(buffer, text, next);
      expect(buffer.text).toBe(text);
    }
  });

  it("keeps the buffer it was made from as it was, and answers one string on every ask", () => {
    const before = TextBuffer.of("abcdef");
    const typed = before.replace([{ start: 3, end: 3, text: "X" }]);
    const again = typed.replace([{ start: 4, end: 4, text: "Y" }]);
    expect([before.text, typed.text, again.text]).toEqual(["abcdef", "abcXdef", "abcXYdef"]);
    expect(again.text).toBe(again.text);
    expect(before.replace([])).toBe(before);
  });

  it("starts a new stretch once the edited one grows long", () => {
    let text = "a".repeat(1000);
    let buffer = TextBuffer.of(text);
    const long = "b".repeat(40000);
    for (let step = 0; step < 4; step += 1) {
      const changes = [{ start: 500, end: 500, text: long }];
      buffer = buffer.replace(changes);
      text = replaced(text, changes);
    }
    expect(buffer.slice(480, 520)).toBe(text.slice(480, 520));
    expect(buffer.text).toBe(text);
  });
});

describe("TextBuffer of parts", () => {
  // A surrogate pair and a CR LF each split by a part boundary, an empty part, and a part of one line break.
  const parts = ["ab\uD83D", "\uDE00c\r", "\nd", "", "\n", "ef😀"];
  const text = parts.join("");
  const boundaries = [3, 6, 8, 9];

  it("reads ranges, characters and searches across the part boundaries as the string does", () => {
    const buffer = TextBuffer.ofParts(parts, text);
    expect(buffer.text).toBe(text);
    expectReadsLike(buffer, text, random(3));
    for (let start = 0; start <= text.length; start += 1) {
      for (let end = start; end <= text.length; end += 1) expect(buffer.slice(start, end)).toBe(text.slice(start, end));
      expect([buffer.charCodeAt(start), buffer.codePointAt(start), buffer.charAt(start)]).toEqual([text.charCodeAt(start), text.codePointAt(start), text.charAt(start)]);
    }
    for (const needle of ["\uD83D\uDE00", "\r\n", "c\r\nd\n\ne", "\n"]) {
      expect([buffer.indexOf(needle), buffer.lastIndexOf(needle)]).toEqual([text.indexOf(needle), text.lastIndexOf(needle)]);
    }
  });

  it.each<[string, BufferReplacement[]]>([
    ["a letter typed at a boundary", [{ start: 3, end: 3, text: "x" }]],
    ["a surrogate pair removed across a boundary", [{ start: 2, end: 4, text: "" }]],
    ["a CR LF replaced across a boundary", [{ start: 5, end: 7, text: "\n" }]],
    ["a range over several parts and the empty one replaced", [{ start: 4, end: 10, text: "new\nlines" }]],
    ["the whole text replaced", [{ start: 0, end: text.length, text: "all" }]],
    ["text added at the end", [{ start: text.length, end: text.length, text: "\nend" }]],
    ["edits at several boundaries at once", boundaries.map((at) => ({ start: at, end: at, text: "|" }))],
  ])("follows %s and its undo as the string does", (_case, changes) => {
    const original = TextBuffer.ofParts(parts, text);
    const edited = original.replace(changes);
    const expected = replaced(text, changes);
    expectReadsLike(edited, expected, random(5));
    expect(edited.text).toBe(expected);
    expect(edited.equals(text)).toBe(expected === text);
    // The undo replaces the new text back by the old, in offsets of the edited text.
    let shift = 0;
    const undo = changes.map((change) => {
      const start = change.start + shift;
      shift += change.text.length - (change.end - change.start);
      return { start, end: start + change.text.length, text: text.slice(change.start, change.end) };
    });
    const undone = edited.replace(undo);
    expectReadsLike(undone, text, random(6));
    expect(undone.equals(text)).toBe(true);
    expect(undone.equals(original)).toBe(true);
  });

  it("stays in parts when a stretch far from the last is folded in, and compares with its own text by the parts", () => {
    const long = "line of text\n".repeat(20000);
    const buffer = TextBuffer.ofParts(partsOf(long, 1 << 16), long);
    const near = buffer.replace([{ start: 100, end: 100, text: "A" }]);
    const far = near.replace([{ start: 200000, end: 200001, text: "B" }]);
    const expected = `${long.slice(0, 100)}A${long.slice(100, 199999)}B${long.slice(200000)}`;
    expect(far.slice(0, 300)).toBe(expected.slice(0, 300));
    expect(far.slice(199900, 200100)).toBe(expected.slice(199900, 200100));
    expect(far.text).toBe(expected);
    expect([buffer.equals(long), near.equals(long), far.equals(expected)]).toEqual([true, false, true]);
    expect(near.replace([{ start: 100, end: 101, text: "" }]).equals(long)).toBe(true);
  });
});

describe("TextBuffer.equals of another buffer", () => {
  const base = Array.from({ length: 300 }, (_, line) => `line ${line} of the text`).join("\n");
  const middle = Math.floor(base.length / 2);
  const far = base.length - 40;
  const edit = (buffer: TextBuffer, start: number, end: number, text: string) => buffer.replace([{ start, end, text }]);
  const of = TextBuffer.of(base);
  it.each<[string, TextBuffer, TextBuffer]>([
    ["a letter typed and deleted against the text it came from", edit(edit(of, middle, middle, "x"), middle, middle + 1, ""), of],
    ["a letter typed against the text before it", edit(of, middle, middle, "x"), of],
    ["the same letter typed in two buffers", edit(of, middle, middle, "x"), edit(of, middle, middle, "x")],
    ["a same-length replacement", edit(of, middle, middle + 1, "#"), of],
    ["a same-length replacement restored", edit(edit(of, middle, middle + 1, "#"), middle, middle + 1, base.charAt(middle)), of],
    ["the same replacement in stretches far apart", edit(of, 10, 11, "#"), edit(edit(of, far, far, "x"), 10, 11, "#").replace([{ start: far, end: far + 1, text: "" }])],
    ["different letters in stretches far apart", edit(of, 10, 11, "#"), edit(of, far, far + 1, "#")],
    ["one stretch reaching before the other, apart only there", edit(edit(of, 10, 11, "#"), 50, 51, "#"), edit(of, 50, 51, "#")],
    ["one stretch reaching past the other, apart only there", edit(edit(of, 50, 51, "#"), 90, 91, "#"), edit(of, 50, 51, "#")],
    ["a stretch widened over unchanged text", edit(of, middle - 20, middle + 20, base.slice(middle - 20, middle + 20)), edit(of, middle, middle, "")],
    ["a base that is another string of the same text", edit(TextBuffer.of([...base].join("")), middle, middle + 1, "#"), edit(of, middle, middle + 1, "#")],
    ["a base that is another string, one letter apart", edit(TextBuffer.of([...base].join("")), middle, middle + 1, "#"), edit(of, middle, middle + 1, "%")],
  ])("%s", (_case, a, b) => {
    expect(a.equals(b)).toBe(a.text === b.text);
    expect(b.equals(a)).toBe(a.text === b.text);
    expect(a.equals(b.text)).toBe(a.text === b.text);
  });
});

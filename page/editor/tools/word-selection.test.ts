// @vitest-environment node
import { describe, expect, test } from "vitest";
import { computeWordSelection, findEnclosedToken, findWordAt, trimTokenSelection, wordSelectionAnchor } from "./word-selection";

/** The offset is where "|" stands; the marker is removed from the text. */
function at(source: string): [string, number] {
  const offset = source.indexOf("|");
  return [source.slice(0, offset) + source.slice(offset + 1), offset];
}

const slice = (text: string, range: { start: number; end: number } | null) => range && text.slice(range.start, range.end);
const math = "\u{1D4B3}"; // a letter outside the BMP
const face = "\u{1F600}"; // a symbol outside the BMP

describe("findWordAt", () => {
  test.each([
    ["foo b|ar baz", "bar"],
    ["foo bar| baz", "bar"], // just after the word steps back
    ["foo |bar", "bar"],
    ["$el_1.x", "$el_1"], // offset 0
    ["a |  b", null],
    ["x = |", null],
    ["über|Straße", "überStraße"],
    ["数据|库 x", "数据库"],
    [`a${math}|b c`, `a${math}b`],
    [`${math}|`, math], // steps back over a whole pair
    [`a ${face}| b`, null], // a symbol is no word character
    [`x${face}|y`, "y"],
    ["ab\n|cd", "cd"], // never crosses the line start
    ["ab|\ncd", "ab"],
    ["|", null],
  ])("%j", (source, word) => {
    const [text, offset] = at(source);
    expect(slice(text, findWordAt(text, offset))).toBe(word);
  });
});

describe("findEnclosedToken", () => {
  test.each([
    // source with the offset, token
    ['say "wo|rd" now', "word"],
    ['say "@wo|rd"', "@word"], // an at sign inside the quotes joins
    ['say "%|d"', "%d"],
    ['"\\@wo|rd"', "word"], // an escaped at sign does not
    ['@"wo|rd"', "word"], // outside the quotes it does not either
    ['"a b|c d"', "bc"],
    ['"word|"', "word"], // right before the closing quote
    ["f(ar|g)", "arg"],
    ["f(a, |b)", null], // a comma in brackets: no token
    ["f(a; |b)", null],
    ['"a, |b"', "b"], // quotes allow commas
    ["[ |x ]", "x"],
    ["{ user.na|me }", "name"], // "." is a delimiter
    ["<a/b|c>", "bc"],
    ['"$na|me"', "name"],
    ['"|$name"', "name"], // on "$" followed by a word: the word
    ['"a $ |b"', "b"],
    ['"a-| c"', "a-"], // on a blank: the non-delimiter before it
    ['"x | y"', null], // blanks on both sides
    ["( |)", null], // empty content
    ["(|)", null],
    ['"a" |b', null], // not enclosed
    ["f(x) + |y", null],
    ['"unclosed |x', null],
    ["(a] |b)", null], // a wrong closer clears the stack
    ['"\\"|x\\""', "x"], // escaped quotes neither open nor close a pair
    ['"a\'b|c\'d"', "bc"], // the innermost pair wins: the apostrophes
    ['(["wo|rd"])', "word"],
    ["'数据|库'", "数据库"],
    [`"x${math}|y"`, `x${math}y`],
    ["a\n(b|c)\nd", "bc"], // within the offset's line
  ])("%j", (source, token) => {
    const [text, offset] = at(source);
    expect(slice(text, findEnclosedToken(text, offset))).toBe(token);
  });
});

describe("trimTokenSelection", () => {
  test.each([
    [' "word" ', "word"],
    ["「語」", "語"],
    ["『x』\n", "x"],
    ["\t'`a`'\r", "a"],
    ['  " ', null],
    ["", null],
    ["a b", "a b"],
  ])("%j", (text, trimmed) => {
    expect(slice(text, trimTokenSelection(text, { start: 0, end: text.length }))).toBe(trimmed);
  });
});

describe("computeWordSelection", () => {
  test("the enclosed token replaces the web view's own selection", () => {
    const text = 'x = "@word";';
    expect(computeWordSelection(text, { start: 4, end: 11 }, 7, 7)).toEqual({ start: 5, end: 10 });
  });

  test("without a token the web view's selection stays, trimmed", () => {
    const text = "f(a, b) c";
    expect(computeWordSelection(text, { start: 1, end: 4 }, 2, 2)).toEqual({ start: 1, end: 4 });
    expect(computeWordSelection('say "x, y" z', { start: 4, end: 7 }, null, null)).toEqual({ start: 5, end: 7 });
  });

  test("without a token or a selection the word at the hit is taken", () => {
    const text = "call $my_var now";
    expect(computeWordSelection(text, { start: 7, end: 7 }, 7, 7)).toEqual({ start: 5, end: 12 });
  });

  test("nothing to select gives null", () => {
    expect(computeWordSelection("a   b", { start: 2, end: 2 }, 2, 2)).toBeNull();
    expect(computeWordSelection('""', { start: 0, end: 2 }, null, null)).toBeNull();
  });

  test.each([
    [5, { start: 0, end: 0 }, 5],
    [null, { start: 2, end: 7 }, 4],
    [null, { start: 3, end: 3 }, null],
  ])("anchor from hit %j and selection %j", (hit, selection, anchor) => {
    expect(wordSelectionAnchor(hit, selection)).toBe(anchor);
  });
});

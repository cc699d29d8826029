// @vitest-environment node
import { describe, expect, test } from "vitest";
import { diffTexts, type TextChange } from "./text";
import { TextBuffer, wholeText } from "./text-buffer";
import { referenceScan } from "../test-support/scan-reference";
import { scanCommentRanges } from "./scan";
import { findPhpTagBoundaries, findUnmatchedPairs, phpTagsAfterEdit } from "./scan-pairs";
import {
  ScanCache,
  type ScanText,
  keptScanMaximumEntries,
  keptScanMaximumRows,
  needsFullRescan,
  shiftCommentRanges,
  shiftRanges,
} from "./scan-cache";

function unmatched(text: string, language: string | null): string {
  const ranges = findUnmatchedPairs(text, scanCommentRanges(text, language), language);
  return ranges.map((range) => `${range.start}${text[range.start]}`).join(" ");
}

describe("findUnmatchedPairs", () => {
  test.each<[string, string | null, string, string]>([
    ["a lone ) in plain text", "plaintext", "a)b", "1)"],
    ["(] marks both", "c", "(]", "0( 1]"],
    ["(() marks the first (", "c", "(()", "0("],
    ["brackets without a scan language", null, "{ x", "0{"],
    ["brackets in comments, strings and literals are ignored", "javascript", "f(/\\(/, ')', '(') // (\n/* ] */", ""],
    ["an unclosed quote is marked and hides later brackets", "python", "x = (1)\ns = 'abc\n)", "12'"],
    ["quotes are not tracked in markdown", "markdown", "don't (", "6("],
    ["quotes are not tracked without a scan language", null, "'", ""],
    ["a full-width ( closed by ASCII )", "c", "（a)", ""],
    ["an ASCII [ closed by full-width ］", "c", "[a］", ""],
    ["an escaped quote does not open", "c", 'a = \\"(', "6("],
    ["closers, openers and an open quote interleaved come in text order", "python", ") ( ] [ 'q )", "0) 2( 4] 6[ 8'"],
    ["an open quote before every open bracket", "python", "'a ( ]", "0'"],
    ["a line of openers after a lone closer", "c", `]${"[".repeat(5)}`, "0] 1[ 2[ 3[ 4[ 5["],
  ])("%s", (_name, language, text, expected) => {
    expect(unmatched(text, language)).toBe(expected);
  });
});

test("PHP tags carried along an edit are the ones a fresh search finds", () => {
  // Every one-character insertion and deletion, and a few replacements, in texts with whole, partial and no tags.
  const texts = ["a <?php b ?> c", "x <?ph y", "<?= z ?", "p < q ? r : s", "plain words only here"];
  const typed = ["p", "x", "<", "?", "=", ">", " "];
  for (const before of texts) {
    const edits: string[] = [];
    for (let at = 0; at <= before.length; at += 1) {
      for (const ch of typed) edits.push(before.slice(0, at) + ch + before.slice(at));
      if (at < before.length) edits.push(before.slice(0, at) + before.slice(at + 1));
    }
    edits.push(before.replace(/\w+$/, "?>"), before.replace(/^\S+/, "<?php"), `${before} tail words`);
    const tags = findPhpTagBoundaries(before);
    for (const after of edits) {
      const carried = phpTagsAfterEdit(after, tags, { oldText: before, change: diffTexts(before, after) });
      expect({ before, after, tags: carried }).toEqual({ before, after, tags: findPhpTagBoundaries(after) });
    }
  }
});

function change(before: string, after: string): TextChange {
  return diffTexts(before, after);
}

describe("needsFullRescan", () => {
  test.each<[string, string | null, string, string, boolean]>([
    ["letters far from tokens", "python", "alpha beta # c", "alphax beta # c", false],
    ["a bracket", "python", "alpha beta", "alpha( beta", true],
    ["a quote", "python", "alpha beta", "alpha' beta", true],
    ["a line break", "python", "alpha beta", "alpha\n beta", true],
    ["a full-width bracket", "c", "alpha beta", "alpha（ beta", true],
    ["a letter between a backslash and a quote", "c", 'x = "a\\" b"', 'x = "a\\q" b"', true],
    ["any edit on a JavaScript line holding a /", "javascript", "a = b / c\nd", "a = bx / c\nd", true],
    ["a JavaScript line without a /", "javascript", "a = b + c\n// d", "a = bx + c\n// d", false],
    ["typing before a line's trailing comment", "javascript", 'f(1, "s"); // d', 'f(12, "s"); // d', false],
    ["typing after a / on the line", "javascript", "a = /x/; b", "a = /x/; bc", true],
    ["a regex flag", "javascript", "a = /x/g;", "a = /x/gi;", true],
    ["a condition keyword remembered across a string", "javascript", 'if "s" (a) /* c */ /x"/', 'iff "s" (a) /* c */ /x"/', true],
    ["a word typed between a string and (", "javascript", 'if "s" (a) /x"/', 'if "s" n(a) /x"/', true],
    ["next to a comment token", "python", "x# c", "xy# c", true],
    ["a case-changed batch REM still counts as a token", "dos", "Re x", "Rem x", true],
    ["no tokens without a scan language", null, "abc // d", "abxc // d", false],
    ["renaming a script element", "xml", "<script>\nx", "<scrxipt>\nx", true],
    ["the letter right after <", "php", "$a = 1 < b;", "$a = 1 <xb;", true],
    ["the first word of a Ruby line", "ruby", "a\n=begin\nb", "a\nx=begin\nb", true],
    ["a Perl POD head", "perl", "=head1 A\nb", "=heaxd1 A\nb", true],
    ["a word before a / on the next line", "javascript", "return\n/x'/", "returnx\n/x'/", true],
    ["a condition keyword before (", "javascript", "if (a)\n/x/", "iff (a)\n/x/", true],
  ])("%s → %j", (_name, language, before, after, expected) => {
    const edit = change(before, after);
    expect(needsFullRescan(before, after, edit, language)).toBe(expected);
    // Read through the model's buffers, a long text on either side of the edit.
    const margin = "q;\n".repeat(3000);
    const far = { ...edit, beforeStart: edit.beforeStart + margin.length, beforeEnd: edit.beforeEnd + margin.length, nextStart: edit.nextStart + margin.length, nextEnd: edit.nextEnd + margin.length };
    const old = TextBuffer.of(margin + before + margin);
    const next = old.replace([{ start: far.beforeStart, end: far.beforeEnd, text: edit.insertedText }]);
    expect(next.text).toBe(margin + after + margin);
    expect(needsFullRescan(old, next, far, language)).toBe(expected);
  });
});

describe("shiftRanges and shiftCommentRanges", () => {
  const ranges = [
    { start: 0, end: 2 },
    { start: 4, end: 8 },
    { start: 10, end: 12 },
  ];

  test.each<[string, TextChange, { start: number; end: number }[]]>([
    [
      "an insertion inside a range grows it; one at a range's start moves it",
      { beforeStart: 4, beforeEnd: 4, nextStart: 4, nextEnd: 6, removedText: "", insertedText: "xx" },
      [{ start: 0, end: 2 }, { start: 6, end: 10 }, { start: 12, end: 14 }],
    ],
    [
      "an insertion at a range's end leaves it",
      { beforeStart: 8, beforeEnd: 8, nextStart: 8, nextEnd: 9, removedText: "", insertedText: "x" },
      [{ start: 0, end: 2 }, { start: 4, end: 8 }, { start: 11, end: 13 }],
    ],
    [
      "a replacement overlapping two ranges",
      { beforeStart: 6, beforeEnd: 11, nextStart: 6, nextEnd: 7, removedText: "xxxxx", insertedText: "y" },
      [{ start: 0, end: 2 }, { start: 4, end: 7 }, { start: 6, end: 8 }],
    ],
  ])("%s", (_name, edit, expected) => {
    expect(shiftRanges(ranges, edit)).toEqual(expected);
  });

  test("text typed at the end of a line comment joins it; after a block comment it does not", () => {
    const old = "x # c\ny /* d */\n";
    const comments = scanCommentRanges(old, "python");
    const typed = { beforeStart: 5, beforeEnd: 5, nextStart: 5, nextEnd: 7, removedText: "", insertedText: "ab" };
    expect(shiftCommentRanges(comments, typed, old, ["#"])).toEqual([{ start: 2, end: 7 }]);
    const block = [{ start: 8, end: 15 }];
    const afterBlock = { beforeStart: 15, beforeEnd: 15, nextStart: 15, nextEnd: 16, removedText: "", insertedText: "z" };
    expect(shiftCommentRanges(block, afterBlock, old, ["//"])).toEqual(block);
  });
});

describe("ScanCache", () => {
  test("typing letters at the end of a Python comment keeps them in the comment without a rescan", () => {
    const cache = new ScanCache();
    const before = "x = 1  # note\ny = 2";
    cache.getScanResult(before, "python");
    const after = "x = 1  # notes\ny = 2";
    cache.update(before, after, change(before, after), "python");
    expect(cache.peekCommentRanges(after, "python")?.toArray()).toEqual([{ start: 7, end: 14 }]);
    expect(cache.getScanResult(after, "python").text).toBe(after);
  });

  test("a structural edit drops the scan result and the next request scans afresh", () => {
    const cache = new ScanCache();
    const before = "a = 1\nb = 2";
    const first = cache.getScanResult(before, "python");
    const after = "a = '1\nb = 2";
    cache.update(before, after, change(before, after), "python");
    const next = cache.getScanResult(after, "python");
    expect(next).not.toBe(first);
    expect(next.unmatchedRanges).toEqual([{ start: 4, end: 5 }]);
  });

  test("a change that is not given drops the scan result", () => {
    const cache = new ScanCache();
    const result = cache.getScanResult("abc", "c");
    cache.update("abc", "abcd", null, "c");
    expect(cache.getScanResult("abc", "c")).not.toBe(result);
  });

  test("a line opening with a comment token that the cache misses is rescanned", () => {
    const cache = new ScanCache();
    const text = "a\n// b";
    cache.replaceCommentRanges(text, "c", []);
    cache.refreshLineComment(text, 2, 6, "c");
    expect(cache.getScanResult(text, "c").commentRanges.toArray()).toEqual([{ start: 2, end: 6 }]);
  });

  // The edited text read through its buffer, whose stretch and base split the line differently in each case.
  test.each([
    { name: "the token typed at the text's start", base: "x = 1;\nend", edit: { start: 0, end: 0, text: "// " }, line: 1 },
    { name: "blanks in the stretch, the token in the base", base: "a\n\t// b\nc", edit: { start: 2, end: 2, text: "  " }, line: 2 },
    { name: "the token split across the stretch's end, CRLF", base: "a\n/ b\r\nc", edit: { start: 2, end: 2, text: "/" }, line: 2 },
    { name: "the last line, past the stretch, CRLF", base: "a\r\nb\r\n  // c", edit: { start: 0, end: 1, text: "aa" }, line: 3 },
    { name: "a line that opens with no token", base: "a\nb // c", edit: { start: 0, end: 0, text: "z" }, line: 2 },
  ])("a line read through the buffer is refreshed as the string's: $name", ({ base, edit, line }) => {
    const buffer = TextBuffer.of(base).replace([edit]);
    const text = buffer.text;
    const starts = [0, ...[...text.matchAll(/\n/g)].map((found) => found.index + 1)];
    const lineStart = starts[line - 1]!;
    const lineEnd = line < starts.length ? starts[line]! - 1 : text.length;
    const refreshed = (source?: TextBuffer) => {
      const cache = new ScanCache();
      cache.replaceCommentRanges(text, "c", []);
      cache.refreshLineComment(text, lineStart, lineEnd, "c", source);
      return cache.peekCommentRanges(text, "c")!.toArray();
    };
    expect(refreshed(buffer)).toEqual(refreshed());
    expect(refreshed().length).toBe(text.slice(lineStart, lineEnd).trimStart().startsWith("//") ? 1 : 0);
  });

  test("a kept scan comes back for its text, and a kept scan under way goes on where it stopped", () => {
    const cache = new ScanCache();
    const first = "a = (1) // one";
    const result = cache.getScanResult(first, "python");
    cache.keepScan(first, "python");
    cache.getScanResult("b = 2", "python");
    expect(cache.getScanResult(first, "python")).toBe(result);

    const long = "x = 1  # note\n".repeat(2000);
    cache.beginScan(long, "python");
    cache.advanceScan(long, "python", 0, () => 1);
    const frontier = cache.scanFrontier(long, "python");
    expect(frontier).toBeGreaterThan(0);
    expect(frontier).toBeLessThan(long.length);
    cache.keepScan(long, "python");
    cache.getScanResult("other", "python");
    expect(cache.isScanning(long, "python")).toBe(true);
    expect(cache.scanFrontier(long, "python")).toBe(frontier);
  });

  test("kept scans are bounded: eight, and 20,000 rows together unless one alone is larger", () => {
    const cache = new ScanCache();
    const texts = Array.from({ length: 9 }, (_, index) => `text ${index}`);
    for (const text of texts) {
      cache.getScanResult(text, "c");
      cache.keepScan(text, "c");
    }
    expect(cache.keptScanCount()).toBe(keptScanMaximumEntries);
    const large = "a\n".repeat(keptScanMaximumRows);
    cache.getScanResult(large, "c");
    cache.keepScan(large, "c");
    expect(cache.keptScanCount()).toBe(1);
    cache.getScanResult("small", "c");
    cache.keepScan("small", "c");
    expect(cache.keptScanCount()).toBe(1);
    cache.forgetKeptScan("small", "c");
    expect(cache.keptScanCount()).toBe(0);
  });

  test("no scan language: no comments, brackets still examined", () => {
    const result = new ScanCache().getScanResult("(// x", null);
    expect(result).toMatchObject({ language: "", commentRanges: { length: 0 }, unmatchedRanges: [{ start: 0, end: 1 }] });
  });
});

// Deterministic pseudo-random numbers so a failure can be reproduced.
function random(seed: number): () => number {
  let state = seed >>> 0;
  return () => {
    state = (state * 1664525 + 1013904223) >>> 0;
    return state / 2 ** 32;
  };
}

const common = [" ", "a", "x", "\n", "'", '"', "`", "\\", "(", ")", "[", "]", "{", "}", "/", "*", "#", "-", "=", "<", ">", "!", ";", "%", ":", "@", "?"];
const fragments: Readonly<Record<string, readonly string[]>> = {
  javascript: [...common, "//", "/*", "*/", "return", "if", "(a)", "/x/", "++", "typeof"],
  typescript: [...common, "//", "/*", "*/", "return", "case", "/[/]/g"],
  c: [...common, "//", "/*", "*/"],
  rust: [...common, "//", "/*", "*/", "/* /*"],
  python: [...common, "#", "def"],
  lua: [...common, "--", "[[", "]]", "[=[", "]=]", "--[==[", "]==]"],
  haskell: [...common, "{-", "-}", "--"],
  delphi: [...common, "(*", "*)", "{", "}", "//"],
  nim: [...common, "#[", "]#"],
  powershell: [...common, "<#", "#>"],
  sql: [...common, "--", "/*", "*/"],
  ocaml: [...common, "(*", "*)"],
  perl: [...common, "=pod", "=head1", "=cut", "=end", "=begin", "=heax"],
  ruby: [...common, "=begin", "=end"],
  dos: [...common, "rem", "REM", "@rem", "::", "remark"],
  vbnet: [...common, "rem", "REM", "Rem"],
  markdown: [...common, "<!--", "-->"],
  properties: [...common],
  css: [...common, "/*", "*/"],
  xml: [...common, "<p>", "</p>", "<script>", "</script>", "<style>", "</style>", '<style lang="scss">', "<!--", "-->", "//", "/*", "*/", "<?php", "?>", "<?="],
  php: [...common, "<?php", "?>", "<p>", "</p>", "<script>", "</script>", "<!--", "-->", "$a", "//", "/*", "*/", "echo", "<!doctype"],
  astro: [...common, "---", "---\n", "const", "//", "/*", "*/", "<p>", "</p>", "<!--", "-->", "<script>", "</script>"],
};
const typed = ["a", "x", "Z", "0", " ", "_", "é", "-", "*", "#", ";", "%", "!", "m", "e", "r", "\t", "p", "h", "s", "c", "i", "t", "@", ":", "+", "&", "b", "g", "n", "d", "R", "E", "M", "[", "（", "$", "|", "~", ",", "."];

function randomText(pieces: readonly string[], next: () => number, count: number): string {
  let text = "";
  for (let i = 0; i < count; i += 1) text += pieces[Math.floor(next() * pieces.length)];
  return text;
}

function randomEdit(text: string, next: () => number): string {
  const start = Math.floor(next() * (text.length + 1));
  const end = next() < 0.6 ? start : Math.min(text.length, start + 1 + Math.floor(next() * 3));
  const insert = next() < 0.8 ? randomText(typed, next, 1 + Math.floor(next() * 2)) : "";
  return text.slice(0, start) + insert + text.slice(end);
}

describe("moving the cache along with an edit", () => {
  test.each(Object.keys(fragments))("equals a fresh scan for random single edits in %s", (language) => {
    const next = random(language.length * 7919 + 17);
    let checked = 0;
    for (let round = 0; round < 2000; round += 1) {
      const before = randomText(fragments[language]!, next, 10 + Math.floor(next() * 40));
      const after = randomEdit(before, next);
      const edit = diffTexts(before, after);
      if (needsFullRescan(before, after, edit, language)) continue;
      const cache = new ScanCache();
      cache.getScanResult(before, language);
      cache.update(before, after, edit, language);
      const moved = cache.getScanResult(after, language);
      const fresh = new ScanCache().getScanResult(after, language);
      expect({ before, after, ...moved }).toEqual({ before, after, ...fresh });
      checked += 1;
    }
    expect(checked).toBeGreaterThan(10);
  });
});

describe("what the cache knows a scan by", () => {
  const language = "javascript";
  // Several scan slices long; a "/*" typed near the top changes the comments and pairs of all that follows.
  const base = Array.from({ length: 400 }, (_, i) => (i % 5 === 0 ? `f(${i}); // note (${i}\n` : `let a${i} = [b / 2, "c"]; /* d ${i} */\n`)).join("");
  const opener = base.indexOf("let") + 3;
  const opened = { start: opener, end: opener, text: "/*" };
  /** A buffer edited from `buffer`, told to the cache as the edit dispatch does, or not (the tab was not shown). */
  function edited(cache: ScanCache | null, buffer: TextBuffer, edit: { start: number; end: number; text: string }): TextBuffer {
    const after = buffer.replace([edit]);
    cache?.update(buffer.text, after.text, diffTexts(buffer.text, after.text), language, { before: buffer, after });
    return after;
  }
  /** What the cache answers for `text`, each way it is asked, equals a fresh scan of its text. */
  function expectFresh(cache: ScanCache, text: ScanText): void {
    const fresh = referenceScan(wholeText(text), language);
    expect(cache.getScanResult(text, language)).toEqual(fresh);
    expect(cache.getCommentRanges(text, language)).toEqual(fresh.commentRanges);
    expect(cache.peekCommentRanges(text, language)).toEqual(fresh.commentRanges);
    expect(cache.hasScanResult(text, language)).toBe(true);
  }

  test.each<[string, (cache: ScanCache) => ScanText[]]>([
    ["an edit the cache was not told of, one character replaced (the same length, the same base)", (cache) => {
      const first = TextBuffer.of(base);
      cache.getScanResult(first, language);
      return [edited(null, first, { start: opener, end: opener + 2, text: "/*" })];
    }],
    ["two buffers of one text, one of them followed along an edit", (cache) => {
      const first = TextBuffer.of(base);
      const twin = TextBuffer.of(base.split("").join(""));
      cache.getScanResult(first, language);
      const next = edited(cache, first, opened);
      return [twin, next, twin];
    }],
    ["an edit, then its undo back to a text equal to the first", (cache) => {
      const first = TextBuffer.of(base);
      cache.getScanResult(first, language);
      const next = edited(cache, first, opened);
      expect(cache.getScanResult(next, language)).toEqual(referenceScan(next.text, language));
      const back = edited(cache, next, { start: opener, end: opener + 2, text: "" });
      return [back, base, first, next];
    }],
    ["a scan under way followed along an edit, asked by the buffers before and after it", (cache) => {
      const first = TextBuffer.of(base);
      cache.beginScan(first, language);
      cache.advanceScan(first, language, 0, () => 1);
      const next = edited(cache, first, { start: base.length - 3, end: base.length - 3, text: "(" });
      expect(cache.isScanning(first, language)).toBe(false);
      expect(cache.isScanning(next, language)).toBe(true);
      cache.advanceScan(next, language, Infinity, () => 0);
      return [next, first];
    }],
    ["plain strings asked of a buffer's scan, and buffers of a string's", (cache) => {
      const first = TextBuffer.of(base);
      const scan = cache.getScanResult(first, language);
      expect(cache.getScanResult(base, language)).toBe(scan);
      const next = edited(cache, first, opened);
      const moved = cache.getScanResult(next, language);
      expect(cache.getScanResult(next.text.split("").join(""), language)).toBe(moved);
      const other = new ScanCache();
      const byString = other.getScanResult(base, language);
      expect(other.getScanResult(TextBuffer.of(base), language)).toBe(byString);
      return [base, next.text, first];
    }],
    ["a kept scan taken back after a switch to another tab and back", (cache) => {
      const first = TextBuffer.of(base);
      const second = TextBuffer.of(base.slice(0, 900));
      const scan = cache.getScanResult(first, language);
      cache.keepScan(first, language);
      cache.getScanResult(second, language);
      cache.keepScan(second, language);
      expect(cache.getScanResult(first, language)).toBe(scan);
      // The other tab edited while hidden, then shown again: its kept scan is of the text before.
      cache.keepScan(first, language);
      const hidden = edited(null, second, { start: 10, end: 10, text: "/*" });
      return [hidden, first];
    }],
  ])("%s", (_name, run) => {
    const cache = new ScanCache();
    for (const text of run(cache)) expectFresh(cache, text);
  });
});

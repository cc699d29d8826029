// @vitest-environment node
import { describe, expect, test } from "vitest";
import { diffTexts, type TextRange } from "../text";
import { scanCommentRanges } from "../scan";
import { LineIndex } from "./line-index";
import { applyEdit, type TextReplacement } from "./apply-edit";
import { TextBuffer } from "../text-buffer";
import { ScanCache } from "../scan-cache";
import { RangeList } from "../range-list";
import { findChangedLines, mergeRenderRequests, rowsOfRangeList, rowsOfRanges, type RenderRequest } from "./render-diff";

/** A range source that scans every text it is asked about and counts the scans. */
function scanningSource(language: string, oldRanges?: readonly TextRange[]) {
  const scanned: string[] = [];
  return {
    scanned,
    source: {
      language,
      oldRanges,
      rangesOf: (text: string) => {
        scanned.push(text);
        return scanCommentRanges(text, language);
      },
    },
  };
}

function changedRows(language: string, before: string, after: string): number[] {
  return findChangedLines(before, after, diffTexts(before, after), scanningSource(language).source);
}

describe("findChangedLines", () => {
  const code = "a = 1;\nb = 2;\nc = 3;\nd = 4;";

  test.each<[string, string, string, string, number[]]>([
    ["equal texts", "c", code, code, []],
    ["a letter inside a line", "c", code, code.replace("b = 2", "b = 22"), []],
    ["typing /* above code", "c", code, code.replace("b = 2;", "b = 2; /*"), [2, 3, 4]],
    ["deleting that /* again", "c", code.replace("b = 2;", "b = 2; /*"), code, [2, 3, 4]],
    ["closing an open comment", "c", "/* a\nb\nc\nd", "/* a */\nb\nc\nd", [1, 2, 3, 4]],
    // A quote far from any comment token hides the comment of a later line.
    ["a quote far from comment tokens", "c", "x = 1;\ny = 2;\nz = 3; /* c */", "x = '1;\ny = 2;\nz = 3; /* c */", [1, 3]],
    ["a backslash that escapes a closing quote", "c", 'x = "a";\ny;\n/* c */', 'x = "a\\";\ny;\n/* c */', [1, 3]],
    ["a letter inside a comment keeps its rows", "python", "a\n# note\nb", "a\n# notes\nb", []],
  ])("%s", (_name, language, before, after, rows) => {
    expect(changedRows(language, before, after)).toEqual(rows);
  });

  test("the old ranges handed in are used instead of scanning the old text again", () => {
    const before = code;
    const after = code.replace("b = 2;", "b = 2; /*");
    const { scanned, source } = scanningSource("c", scanCommentRanges(before, "c"));
    expect(findChangedLines(before, after, null, source)).toEqual([2, 3, 4]);
    expect(scanned).toEqual([after]);
  });

  test("an edit over the whole text with a comment on every other row names each row once", () => {
    // 200,000 rows and 100,000 comments inside one edit: drawing the rows of
    // each comment carried into the edit over the whole edit took minutes.
    const rows = 200000;
    const before = Array.from({ length: rows }, (_, index) => (index % 2 === 0 ? `// c${index}` : `x${index};`)).join("\n");
    const after = before.replaceAll("// c", "// cc");
    const changed = changedRows("c", before, after);
    // From the first comment's row to the last one's, the last row of code after it untouched.
    expect(changed.length).toBe(rows - 1);
    expect(changed.every((row, index) => row === index + 1)).toBe(true);
  });

  test("an edit far from tokens and strings does not look at the comment ranges at all", () => {
    const { scanned, source } = scanningSource("c");
    findChangedLines(code, code.replace("c = 3", "c = 35"), null, source);
    expect(scanned).toEqual([]);
  });
});

describe("findChangedLines with the scan's moved ranges", () => {
  // Lines with comments, strings and literals, and a block left open at the end.
  const text = Array.from({ length: 600 }, (_, i) =>
    i % 5 === 0 ? `/* c ${i} */ a = "s";` : i % 5 === 1 ? `r = /x\\/y/; // n ${i}` : `f(${i}, 'q');`,
  ).join("\n") + "\n/* open\nend";
  const edits: [string, number, number, string][] = [
    ["a quote at the top", 10, 0, '"'],
    ["a comment opened at the top", 2, 0, "/*"],
    ["a comment token in the middle", text.length >> 1, 0, "//"],
    ["a comment closed at the end", text.length - 4, 0, "*/"],
    ["a comment's close taken out near the top", text.indexOf("*/"), 2, ""],
    ["a slash at the end", text.length - 1, 0, "/"],
  ];
  test.each(edits)("%s: the same rows as from ranges stored apart", (_name, at, removed, inserted) => {
    const cache = new ScanCache();
    const before = cache.getCommentRanges(text, "javascript");
    const next = text.slice(0, at) + inserted + text.slice(at + removed);
    const change = { beforeStart: at, beforeEnd: at + removed, nextStart: at, nextEnd: at + inserted.length, removedText: text.slice(at, at + removed), insertedText: inserted };
    cache.getScanResult(text, "javascript");
    cache.update(text, next, change, "javascript");
    const after = cache.getCommentRanges(next, "javascript");
    const rows = findChangedLines(text, next, change, { language: "javascript", oldRanges: before, rangesOf: () => after });
    // Copies share no stored ranges: every range is compared.
    const copy = (ranges: RangeList) => ranges.toArray().map((range) => ({ ...range }));
    expect(rows.length).toBeGreaterThan(0);
    expect(rows).toEqual(findChangedLines(text, next, change, { language: "javascript", oldRanges: copy(before), rangesOf: () => copy(after) }));
  });
});

describe("findChangedLines of an edit at several places", () => {
  // Every line has a string and a comment: an edit spanning lines always crosses them.
  // Rows listed for a harmful edit must be among those found (the rows between its places may be too).
  const code = Array.from({ length: 6 }, (_, index) => `v${index} = f("s${index}"); // r${index}`).join("\n");
  const at = (line: number, column: number) => code.split("\n").slice(0, line - 1).join("\n").length + (line > 1 ? 1 : 0) + column;

  function changedRowsOf(replacements: TextReplacement[]) {
    const lines = LineIndex.of(code);
    const delta = applyEdit({ buffer: TextBuffer.of(code), selection: [] }, lines, { changes: replacements, selection: [], cause: "multi-caret" });
    const { scanned, source } = scanningSource("c");
    const rows = findChangedLines(code, delta.after.text, delta.change, source, delta.changes);
    return { rows, scanned: scanned.length, after: delta.after.text };
  }

  test.each<[string, TextReplacement[], number[]]>([
    ["a letter typed at three carets on lines with strings between", [1, 2, 3].map((line) => ({ start: at(line, 1), end: at(line, 1), text: "x" })), []],
    ["a letter removed at carets on the first and last line", [1, 6].map((line) => ({ start: at(line, 1), end: at(line, 2), text: "" })), []],
    // One caret among harmless ones opens a comment: from its row to the end.
    ["one caret typing /*", [{ start: at(1, 1), end: at(1, 1), text: "x" }, { start: at(3, 0), end: at(3, 0), text: "/*" }], [3, 4, 5, 6]],
    // A quote typed at one caret puts the comments after it in a string.
    ["one caret typing a quote", [{ start: at(2, 0), end: at(2, 0), text: "'" }, { start: at(5, 1), end: at(5, 1), text: "y" }], [2, 3, 4, 5, 6]],
  ])("%s", (_name, replacements, rows) => {
    const result = changedRowsOf(replacements);
    if (rows.length === 0) {
      expect(result.rows).toEqual([]);
      // Harmless places never ask for the comments of either text.
      expect(result.scanned).toBe(0);
    } else {
      expect(result.rows).toEqual(expect.arrayContaining(rows));
      expect(result.rows).toEqual(findChangedLines(code, result.after, null, scanningSource("c").source));
    }
  });
});

describe("rows of offsets", () => {
  test.each([
    [0, 1],
    [2, 1], // on the LF
    [3, 2],
    [6, 3],
    [99, 3],
    [-5, 1],
  ])("LineIndex row of offset %i is %i", (offset, row) => {
    expect(LineIndex.of("ab\ncd\n").lineAt(offset)).toBe(row);
  });

  test("a range reaches the row of its last character, not of its end", () => {
    expect([...rowsOfRanges("ab\ncd\nef", [{ start: 1, end: 3 }, { start: 7, end: 7 }])]).toEqual([1, 3]);
  });

  test.each<[string, { start: number; end: number }[], number[]]>([
    ["none", [], []],
    ["disjoint, out of order", [{ start: 9, end: 10 }, { start: 0, end: 1 }], [1, 4]],
    ["nested", [{ start: 0, end: 11 }, { start: 3, end: 4 }], [1, 2, 3, 4]],
    ["overlapping", [{ start: 0, end: 4 }, { start: 3, end: 7 }], [1, 2, 3]],
    ["touching rows", [{ start: 0, end: 2 }, { start: 3, end: 5 }], [1, 2]],
    ["empty ranges", [{ start: 3, end: 3 }, { start: 3, end: 3 }], [2]],
  ])("rowsOfRangeList: %s", (_name, ranges, rows) => {
    expect(rowsOfRangeList(LineIndex.of("ab\ncd\nef\ngh"), ranges)).toEqual(rows);
  });
});

describe("mergeRenderRequests", () => {
  const request = (reason: RenderRequest["reason"], dueAt: number, rebuildMinimap: boolean): RenderRequest => ({
    reason,
    dueAt,
    rebuildMinimap,
  });

  test.each<[string, RenderRequest, RenderRequest, RenderRequest]>([
    [
      "a theme change never swallows a pending document render",
      request("document-change", 220, true),
      request("theme-change", 100, false),
      request("document-change", 100, true),
    ],
    [
      "a metrics change outranks a later theme change; the earlier due time and the new minimap flag stay",
      request("metrics-change", 160, false),
      request("theme-change", 200, true),
      request("metrics-change", 160, true),
    ],
    [
      "a document change replaces a pending theme change and keeps its minimap flag",
      request("theme-change", 100, true),
      request("document-change", 220, false),
      request("document-change", 100, true),
    ],
  ])("%s", (_name, pending, next, merged) => {
    expect(mergeRenderRequests(pending, next)).toEqual(merged);
  });

  test("without a pending request the new one stands", () => {
    expect(mergeRenderRequests(null, request("metrics-change", 60, true))).toEqual(request("metrics-change", 60, true));
  });
});

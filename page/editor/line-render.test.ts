import { describe, expect, test } from "vitest";
import {
  collectDecorationsOfStretches,
  collectDecorationsWithin,
  collectDocumentDecorations,
  collectLineDecorations,
  decorationsTouchingLine,
  escapeHtml,
  findColorCodes,
  findSelectedTextOccurrences,
  findTrailingWhitespace,
  groupDecorationsByLine,
  indentGuideColumnsInText,
  leadingIndentColumns,
  minimapRowText,
  renderIndentGuides,
  renderLineHtml,
  renderPendingRowHtml,
  renderWhitespaceMarkedText,
  type DecorationSources,
  type LineDecoration,
  type LineRenderContext,
} from "./line-render";
import { ScanCache } from "./scan-cache";
import { TextBuffer } from "./text-buffer";
import { RangeList } from "./range-list";
import { findPhpTagBoundaries } from "./scan-pairs";
import { parseHtml as parse, scannedSources } from "../test-support/line-html";
import { getHighlightLanguage, getScanLanguage } from "./languages";


function context(language: string | null, text: string): LineRenderContext {
  return { source: { language, text } };
}

/** The line's markup with the whitespace markers taken out, to read the decorations. */
function withoutMarkers(html: string): string {
  const root = parse(html);
  for (const marker of [...root.querySelectorAll(".whitespace-marker")]) marker.replaceWith(...marker.childNodes);
  root.normalize();
  return root.innerHTML;
}

test("escapeHtml replaces the five markup characters", () => {
  expect(escapeHtml(`&<>"'x`)).toBe("&amp;&lt;&gt;&quot;&#39;x");
});

describe("colour codes", () => {
  test.each<[string, string[]]>([
    ["#A1B2C3 and #a1b2c3", ["#A1B2C3", "#a1b2c3"]],
    ["#fff #FFF #000", ["#fff", "#FFF", "#000"]],
    ["rgb(255 0 0 / 50%)", ["rgb(255 0 0 / 50%)"]],
    ["rgba(10%, 20%, 30%, .5)", ["rgba(10%, 20%, 30%, .5)"]],
    ["#abc", []],
    ["#11223344", []],
    ["#1122334", []],
    ["#fff_x", []],
    ["&#000000;", []],
    ["rgb(300, 0, 0)", []],
    ["rgba(0, 0, 0, 2)", []],
    ["rgb(0, 0, 101%)", []],
    ["xrgb(1, 2, 3)", []],
  ])("%s", (line, expected) => {
    expect(findColorCodes(line).map((code) => line.slice(code.start, code.end))).toEqual(expected);
  });

  test.each<[string, string | null, string]>([
    ["#fff", null, "background-color: #FFFFFF; color: #000000"],
    ["#000", null, "background-color: #000000; color: #FFFFFF"],
    // Judged after mixing over the dark default background.
    ["rgba(0, 0, 0, 0.5)", null, "background-color: rgba(0, 0, 0, 0.5); color: #FFFFFF"],
    ["rgba(0, 0, 0, 0.5)", "#ffffff", "background-color: rgba(0, 0, 0, 0.5); color: #000000"],
    ["rgb(100%, 50%, 0%)", null, "background-color: rgb(255, 128, 0); color: #000000"],
  ])("%s on %s is styled %j", (line, background, style) => {
    expect(findColorCodes(line, background)[0]?.style).toBe(style);
  });

  test("a CSS id selector written like a colour gets no swatch; a value does", () => {
    const line = "#fff { color: #fff; }";
    const html = renderLineHtml(line, 0, line.length, [], context("css", line));
    const swatches = [...parse(html).querySelectorAll(".color-code")];
    expect(swatches.map((swatch) => swatch.textContent)).toEqual(["#fff"]);
    expect(swatches[0]!.closest(".hljs-selector-id")).toBeNull();
  });
});

describe("whitespace", () => {
  test.each<[string, string[]]>([
    ["a  ", ["  "]],
    ["\u3000", ["\u3000"]],
    ["a\t \nb\n  \n", ["\t ", "  "]],
    ["", []],
    ["a b", []],
  ])("trailing whitespace of %j", (text, expected) => {
    expect(findTrailingWhitespace(text).map((range) => text.slice(range.start, range.end))).toEqual(expected);
  });

  test("runs of blanks and single tabs get markers; other characters stay plain text", () => {
    expect(renderWhitespaceMarkedText("a  b\t\t<c>")).toBe(
      'a<span class="whitespace-marker whitespace-spaces">  </span>b' +
        '<span class="whitespace-marker whitespace-tab">\t</span><span class="whitespace-marker whitespace-tab">\t</span>&lt;c&gt;',
    );
  });

  test("a line ending in two blanks has them marked empty-whitespace", () => {
    const html = renderLineHtml("x  ");
    expect(parse(html).querySelector(".empty-whitespace")?.textContent).toBe("  ");
  });
});

describe("renderLineHtml: decorations", () => {
  test("an empty line is a single blank; a caret on it is still drawn", () => {
    expect(renderLineHtml("")).toBe(" ");
    expect(renderLineHtml("", 4, 4, [{ start: 4, end: 4, className: "", insertHtml: '<span class="multi-caret"></span>' }])).toBe(
      '<span class="multi-caret"></span>',
    );
  });

  test.each<[string, LineDecoration[], string]>([
    [
      "a range clipped to the line and moved to line offsets",
      [{ start: 8, end: 20, className: "m" }],
      'abc<span class="m">def</span>',
    ],
    ["a range outside the line is dropped", [{ start: 0, end: 5, className: "m" }], "abcdef"],
    [
      "a point at the line end stays",
      [{ start: 11, end: 11, className: "", insertHtml: "<i></i>" }],
      "abcdef<i></i>",
    ],
    ["a point beyond the line end is dropped", [{ start: 12, end: 12, className: "", insertHtml: "<i></i>" }], "abcdef"],
    [
      "overlapping ranges: the later start is applied first and split by the earlier one",
      [
        { start: 6, end: 9, className: "a" },
        { start: 8, end: 11, className: "b" },
      ],
      'a<span class="a">bc<span class="b">d</span></span><span class="b">ef</span>',
    ],
    [
      "a range inside another nests",
      [
        { start: 5, end: 11, className: "outer" },
        { start: 7, end: 8, className: "inner" },
      ],
      '<span class="outer">ab<span class="inner">c</span>def</span>',
    ],
    [
      "style text is escaped into its attribute",
      [{ start: 5, end: 6, className: "s", style: 'x:"y"' }],
      '<span class="s" style="x:&quot;y&quot;">a</span>bcdef',
    ],
  ])("%s", (_name, decorations, expected) => {
    expect(renderLineHtml("abcdef", 5, 11, decorations)).toBe(expected);
  });

  test("a decoration that cuts a highlight.js token splits it, both parts keeping the class", () => {
    const line = 'x = "hello";';
    const html = renderLineHtml(line, 0, line.length, [{ start: 6, end: 12, className: "hit" }], context("javascript", line));
    const root = parse(withoutMarkers(html));
    const strings = [...root.querySelectorAll(".hljs-string")].map((span) => span.textContent);
    expect(strings).toEqual(['"h', 'ello"']);
    expect(root.querySelector(".hit")?.textContent).toBe('ello";');
  });

  test("comment and PHP-tag marks wrap the tokens they cover", () => {
    const line = "<?php // note";
    const decorations: LineDecoration[] = [
      { start: 0, end: 5, className: "embedded-php-tag" },
      { start: 6, end: 13, className: "multiline-comment" },
    ];
    const root = parse(renderLineHtml(line, 0, line.length, decorations, context("php", line)));
    expect(root.querySelector(".embedded-php-tag")?.textContent).toBe("<?php");
    expect(root.querySelector(".multiline-comment")?.textContent).toBe("// note");
    expect(root.textContent).toBe(line);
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

const linePieces = [
  "<", ">", "&", "'", '"', "`", " ", "\t", "a", "é", "😀", "<script>", "</script>", "<?php", "?>", "<!--", "-->", "//", "/*",
  "*/", "#fff", "rgb(1 2 3)", "<img src=x onerror=alert(1)>", "&amp;", "&#39;", "${x}", "fn", "=", ";", "(", ")", "{", "}",
];

describe("every rendered line's text content is the line", () => {
  test.each(["html", "php", "js", "dart", "css"])("random lines of a .%s file, with its scan marks and random decorations", (extension) => {
    const tab = { path: `/w/file.${extension}`, title: `file.${extension}`, lightweightMode: false };
    const language = getHighlightLanguage(tab);
    const scanLanguage = getScanLanguage(tab);
    const next = random(extension.charCodeAt(0) * 131 + extension.length);
    for (let round = 0; round < 200; round += 1) {
      let line = "";
      const count = Math.floor(next() * 12);
      for (let i = 0; i < count; i += 1) line += linePieces[Math.floor(next() * linePieces.length)];
      const text = `<p>\n${line}\n</p>`;
      const lineStart = 4;
      const scan = new ScanCache().getScanResult(text, scanLanguage);
      const marks: LineDecoration[] = [
        ...scan.phpTags,
        ...scan.commentRanges.toArray().map((r) => ({ ...r, className: "multiline-comment" })),
        ...scan.unmatchedRanges.map((r) => ({ ...r, className: "unmatched-pair" })),
      ];
      const decorations: LineDecoration[] = marks.concat(Array.from({ length: Math.floor(next() * 4) }, () => {
        const start = lineStart + Math.floor(next() * (line.length + 2)) - 1;
        return next() < 0.2
          ? { start, end: start, className: "", insertHtml: '<span class="multi-caret" aria-hidden="true"></span>' }
          : { start, end: start + Math.floor(next() * 6), className: "d" };
      }));
      const html = renderLineHtml(line, lineStart, lineStart + line.length, decorations, context(language, text));
      const root = parse(html);
      // An empty line shows a blank, or only the caret marks placed on it.
      const shown = line === "" && root.textContent === " " ? "" : root.textContent;
      expect({ line, shown }).toEqual({ line, shown: line });
      // Markup-looking text never becomes an element of its own.
      expect([...root.querySelectorAll("*")].every((element) => element.tagName === "SPAN")).toBe(true);
    }
  });
});

describe("indent guides", () => {
  test.each([
    ["", 0],
    ["    x", 4],
    ["\tx", 4],
    ["  \tx", 4],
    ["\t  x", 6],
    ["x    ", 0],
  ])("leadingIndentColumns(%j) = %i", (line, columns) => {
    expect(leadingIndentColumns(line)).toBe(columns);
  });

  test("blank lines take the deepest of their neighbours", () => {
    const lines = ["if x:", "        a", "", "   ", "    b", "", "c"];
    const expected = [0, 8, 8, 8, 4, 4, 0];
    const text = lines.join("\n");
    let offset = 0;
    const fromText = lines.map((line) => {
      const columns = indentGuideColumnsInText(text, offset, offset + line.length);
      offset += line.length + 1;
      return columns;
    });
    expect(fromText).toEqual(expected);
  });

  // Every line read through a buffer whose edited stretch and base split it, and the blank lines above it, differently.
  test.each([
    { name: "typed at the text's start", base: "\n    a\n\n  b", edit: { start: 0, end: 0, text: "  " } },
    { name: "a blank stretch between indented base lines", base: "if x:\n        a\n\n    b\n\nc", edit: { start: 16, end: 16, text: "\n   \n" } },
    { name: "typed at the text's end after blank lines", base: "    a\n\n", edit: { start: 7, end: 7, text: "\n\t" } },
    { name: "CRLF lines", base: "\tif x:\r\n\r\n  \r\n    b\r\n", edit: { start: 7, end: 9, text: "\r\n \r\n" } },
  ])("a buffer's lines take the string's guides: $name", ({ base, edit }) => {
    const buffer = TextBuffer.of(base).replace([edit]);
    const text = buffer.text;
    let offset = 0;
    for (const line of text.split("\n")) {
      expect(indentGuideColumnsInText(buffer, offset, offset + line.length)).toBe(indentGuideColumnsInText(text, offset, offset + line.length));
      offset += line.length + 1;
    }
  });

  test("no guide below one level", () => {
    expect(renderIndentGuides(3, 8)).toBe("");
    expect(renderIndentGuides(9, 8)).toBe(
      '<span class="indent-guide-layer" aria-hidden="true" style="--indent-guide-step:32.000px;width:64.000px"></span>',
    );
  });
});

describe("plain rows", () => {
  test("pending paste rows and minimap rows never carry markup from the text", () => {
    expect(renderPendingRowHtml("<b>x</b>", 3)).toBe('<span class="syntax-line is-pending-paste-render" data-line="3">&lt;b&gt;x&lt;/b&gt;</span>');
    expect(renderPendingRowHtml("", 1)).toBe('<span class="syntax-line is-pending-paste-render" data-line="1"> </span>');
    expect(minimapRowText("x".repeat(300))).toHaveLength(240);
    expect(minimapRowText("")).toBe(" ");
  });
});

describe("occurrences of the selected text", () => {
  const everywhere = (text: string) => ({ start: 0, end: text.length });

  test("all occurrences, the selection among them", () => {
    const text = "foo bar foo baz foo";
    expect(findSelectedTextOccurrences(text, 8, 11, everywhere(text))).toEqual([
      { start: 0, end: 3 },
      { start: 8, end: 11 },
      { start: 16, end: 19 },
    ]);
  });

  test.each([
    ["a text that occurs once", "foo bar", 0, 3],
    ["whitespace only", "a  b  c", 1, 3],
    ["a selection across lines", "a\nb a\nb", 0, 3],
    ["more than 200 characters", `${"x".repeat(201)} ${"x".repeat(201)}`, 0, 201],
  ])("none for %s", (_name, text, start, end) => {
    expect(findSelectedTextOccurrences(text, start, end, everywhere(text))).toEqual([]);
  });

  test("only near the visible range, though the second occurrence is found anywhere", () => {
    const text = `ab${"-".repeat(50)}ab${"-".repeat(50)}ab`;
    expect(findSelectedTextOccurrences(text, 0, 2, { start: 40, end: 60 })).toEqual([{ start: 52, end: 54 }]);
  });
});

describe("collectDocumentDecorations", () => {
  const text = "f(x\ny = [1, 2]\n";
  const base = scannedSources(text, "python");

  test("unmatched marks on the caret line are held back only while the editor has focus", () => {
    const classes = (sources: DecorationSources) => collectDocumentDecorations(text, sources).map((d) => d.className);
    expect(classes(base)).toEqual(["unmatched-pair"]);
    expect(classes({ ...base, editorFocused: true, selectionStart: 2, selectionEnd: 2 })).toEqual([]);
    expect(classes({ ...base, editorFocused: true, selectionStart: 6, selectionEnd: 6 })).toEqual(["unmatched-pair"]);
  });

  test("the PHP tags come first, then the comments drawn as multiline comments", () => {
    const php = "<?PHP a ?> <?= b ?><?phpx /* c */";
    const sources = { ...base, phpTags: findPhpTagBoundaries(php), commentRanges: RangeList.of([{ start: 26, end: 33 }]), unmatchedRanges: [] };
    const boundaries = collectDocumentDecorations(php, sources);
    expect(boundaries).toEqual([
      { start: 0, end: 5, className: "embedded-php-tag" },
      { start: 8, end: 10, className: "embedded-php-tag" },
      { start: 11, end: 14, className: "embedded-php-tag" },
      { start: 17, end: 19, className: "embedded-php-tag" },
      { start: 26, end: 33, className: "multiline-comment" },
    ]);
  });

  test("diagnostics are clamped into the text", () => {
    const decorations = collectDocumentDecorations(text, {
      ...base,
      diagnostics: [{ start: 10, end: 99, className: "lsp-diagnostic lsp-diagnostic-error" }],
    });
    expect(decorations.at(-1)).toEqual({ start: 10, end: text.length, className: "lsp-diagnostic lsp-diagnostic-error" });
  });

  test.each<[string, Partial<DecorationSources>, string[]]>([
    [
      "multi-caret ranges win over find matches and occurrences",
      {
        multiCursorRanges: [{ start: 9, end: 9 }, { start: 5, end: 6 }],
        searchMatches: [{ start: 0, end: 1 }],
        editorFocused: true,
        selectionStart: 9,
        selectionEnd: 10,
      },
      ["multi-selection", ""],
    ],
    [
      "find matches win over occurrences; the active one is marked",
      {
        searchMatches: [{ start: 8, end: 9 }, { start: 2, end: 3 }, { start: 4, end: 4 }],
        activeSearchMatch: { start: 8, end: 9 },
        editorFocused: true,
        selectionStart: 0,
        selectionEnd: 1,
      },
      ["replace-occurrence", "replace-occurrence is-active"],
    ],
    [
      "occurrences only while the editor has focus",
      { editorFocused: true, selectionStart: 0, selectionEnd: 1 },
      ["match-occurrence", "match-occurrence"],
    ],
    ["no occurrences without focus", { selectionStart: 0, selectionEnd: 1 }, []],
  ])("%s", (_name, sources, expected) => {
    const text2 = "y = 1\ny = 2";
    const decorations = collectDocumentDecorations(text2, { ...base, phpTags: [], commentRanges: RangeList.empty, unmatchedRanges: [], ...sources });
    expect(decorations.map((decoration) => decoration.className)).toEqual(expected);
  });

  test("a caret becomes a point that inserts the caret mark", () => {
    const [caret] = collectDocumentDecorations("ab", { ...base, phpTags: [], commentRanges: RangeList.empty, unmatchedRanges: [], multiCursorRanges: [{ start: 1, end: 1 }] });
    expect(caret).toEqual({ start: 1, end: 1, className: "", insertHtml: '<span class="multi-caret" aria-hidden="true"></span>' });
  });
});

describe("collectLineDecorations", () => {
  // PHP tags, block and line comments over several lines, unmatched pairs, a diagnostic and a selection.
  const text = [
    "<?php /* one",
    "two */ $a = f(1; // end",
    "?>",
    "<p>(</p>",
    "",
    "<?= $b ]; /* open",
    "still */ ?> x",
  ].join("\n");
  const scanned = scannedSources(text, "php");
  const lineStarts = [0, ...[...text.matchAll(/\n/g)].map((match) => match.index + 1)];
  const sourceCases: [string, Partial<DecorationSources>][] = [
    ["no focus", {}],
    ["focus on the second line holds its unmatched mark back", { editorFocused: true, selectionStart: 15, selectionEnd: 15 }],
    ["a diagnostic over two lines", { diagnostics: [{ start: 20, end: 40, className: "lsp-diagnostic" }] }],
    ["multi-caret marks", { multiCursorRanges: [{ start: 3, end: 3 }, { start: 30, end: 33 }] }],
    [
      "find matches on several lines, one across a line break, an empty one and the active one",
      {
        searchMatches: [{ start: 1, end: 4 }, { start: 10, end: 16 }, { start: 20, end: 20 }, { start: 22, end: 25 }, { start: 44, end: 47 }],
        activeSearchMatch: { start: 22, end: 25 },
        editorFocused: true,
        selectionStart: 0,
        selectionEnd: 2,
      },
    ],
    ["find matches out of order", { searchMatches: [{ start: 44, end: 47 }, { start: 1, end: 4 }, { start: 22, end: 25 }] }],
    [
      "find matches past the text's end only: the selection's occurrences instead",
      { searchMatches: [{ start: 500, end: 505 }], editorFocused: true, selectionStart: 0, selectionEnd: 2 },
    ],
  ];

  test.each(sourceCases)("gives every line what the whole document's decorations give it: %s", (_name, extra) => {
    expect(scanned.phpTags.length).toBeGreaterThan(0);
    expect(scanned.commentRanges.length).toBeGreaterThan(0);
    expect(scanned.unmatchedRanges.length).toBeGreaterThan(0);
    const sources: DecorationSources = { ...scanned, ...extra };
    const all = collectDocumentDecorations(text, sources);
    for (const start of lineStarts) {
      const end = text.indexOf("\n", start) === -1 ? text.length : text.indexOf("\n", start);
      expect(collectLineDecorations(text, start, end, sources)).toEqual(decorationsTouchingLine(all, start, end));
    }
  });
});

describe("collectLineDecorations among many find matches", () => {
  test("reads only the matches near each line, not every match for every line", () => {
    const lines = 500;
    const text = Array.from({ length: lines }, (_, index) => `match ${index} and match`).join("\n");
    const found = [...text.matchAll(/match/g)].map((hit) => ({ start: hit.index, end: hit.index + 5 }));
    let reads = 0;
    const counted = new Proxy(found, {
      get(target, key, receiver) {
        if (typeof key === "string" && /^\d+$/.test(key)) reads += 1;
        return Reflect.get(target, key, receiver);
      },
    });
    const sources: DecorationSources = {
      phpTags: [],
      commentRanges: RangeList.empty,
      unmatchedRanges: [],
      editorFocused: false,
      selectionStart: 0,
      selectionEnd: 0,
      searchMatches: counted,
      activeSearchMatch: found[7],
    };
    const all = collectDocumentDecorations(text, { ...sources, searchMatches: found });
    reads = 0;
    let start = 0;
    for (let line = 0; line < lines; line += 1) {
      const end = line === lines - 1 ? text.length : text.indexOf("\n", start);
      expect(collectLineDecorations(text, start, end, sources)).toEqual(decorationsTouchingLine(all, start, end));
      start = end + 1;
    }
    // Once over the list to know it, then a bisection and the few near each line.
    expect(reads).toBeLessThan(3 * found.length + 64 * lines);
  });
});

describe("collectDecorationsWithin", () => {
  const touching = (all: readonly LineDecoration[], from: number, to: number) =>
    all.filter((decoration) => decoration.start <= to && Math.max(decoration.end, decoration.start) >= from);
  const php = ["<?php /* one", "two */ $a = f(1; // end", "?>", "<p>(</p>", "", "<?= $b ]; /* open", "still */ ?> x"].join("\n");
  // Many comments and unmatched brackets, so that bisection has long runs to search.
  const script = Array.from({ length: 300 }, (_, index) =>
    index % 7 === 0 ? `/* note ${index} */ call(${index}` : index % 5 === 0 ? `value[${index}]; // tail ${index}` : `let v${index} = ${index};`,
  ).join("\n");
  const cases: [string, string, string, Partial<DecorationSources>][] = [
    ["php, no focus", php, "php", {}],
    ["php, focus holds the caret line's unmatched mark back", php, "php", { editorFocused: true, selectionStart: 15, selectionEnd: 15 }],
    ["php, a diagnostic past the text end", php, "php", { diagnostics: [{ start: 20, end: 40, className: "d" }, { start: 70, end: 500, className: "e" }] }],
    ["php, multi-caret marks", php, "php", { multiCursorRanges: [{ start: 3, end: 3 }, { start: 30, end: 33 }] }],
    ["script, find matches", script, "javascript", { searchMatches: [{ start: 40, end: 44 }, { start: 2000, end: 2004 }], activeSearchMatch: { start: 40, end: 44 } }],
    ["script, focus and diagnostics", script, "javascript", {
      editorFocused: true,
      selectionStart: 900,
      selectionEnd: 900,
      diagnostics: [{ start: 0, end: 0, className: "d" }, { start: 100, end: 3000, className: "d" }, { start: 4000, end: 4010, className: "d" }],
    }],
    // A long match holding shorter ones: the marks' ends do not rise with their starts.
    ["script, overlapping find matches", script, "javascript", { searchMatches: [{ start: 390, end: 900 }, { start: 40, end: 400 }, { start: 50, end: 52 }] }],
    ["script, occurrences of the selected word", script, "javascript", {
      editorFocused: true,
      selectionStart: script.indexOf("call"),
      selectionEnd: script.indexOf("call") + 4,
    }],
  ];

  test.each(cases)("equals the whole document's decorations filtered to the stretch: %s", (_name, text, language, extra) => {
    const sources = scannedSources(text, language, extra);
    expect(sources.unmatchedRanges.length).toBeGreaterThan(0);
    const all = collectDocumentDecorations(text, sources);
    const lineStarts = [0, ...[...text.matchAll(/\n/g)].map((match) => match.index + 1)];
    const offsets = [...new Set([0, 1, text.length, ...lineStarts, ...lineStarts.map((at) => at - 1), ...all.map((d) => d.end)])]
      .filter((at) => at >= 0 && at <= text.length)
      .sort((a, b) => a - b);
    const step = Math.max(1, Math.floor(offsets.length / 40));
    for (let first = 0; first < offsets.length; first += step) {
      for (let last = first; last < offsets.length; last += step) {
        const [from, to] = [offsets[first]!, offsets[last]!];
        expect(collectDecorationsWithin(text, from, to, sources)).toEqual(touching(all, from, to));
      }
    }
  });

  test.each(cases)("several stretches at once give what each gives alone: %s", (_name, text, language, extra) => {
    const sources = scannedSources(text, language, extra);
    const stretches = [
      { start: 0, end: 30 },
      { start: 41, end: 41 },
      { start: 380, end: 905 },
      { start: text.length - 20, end: text.length },
    ];
    expect(collectDecorationsOfStretches(text, stretches, sources)).toEqual(
      stretches.map(({ start, end }) => collectDecorationsWithin(text, start, end, sources)),
    );
  });
});

test("groupDecorationsByLine puts a range on every line it touches and a point on its own line", () => {
  const text = "ab\ncd\nef";
  const groups = groupDecorationsByLine(text, [
    { start: 1, end: 4, className: "r" },
    { start: 6, end: 6, className: "", insertHtml: "<i></i>" },
    { start: 2, end: 3, className: "lf" }, // ends right after the first LF: still line 1 only
  ]);
  expect([...groups].map(([line, list]) => [line, list.map((d) => d.className)])).toEqual([
    [1, ["r", "lf"]],
    [2, ["r"]],
    [3, [""]],
  ]);
});

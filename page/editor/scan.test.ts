// @vitest-environment node
import { describe, expect, test } from "vitest";
import {
  findFrontMatter,
  findPhpBlockRanges,
  findRegexLiteralRanges,
  findScriptRanges,
  getCommentTokens,
  getLineCommentTokens,
  isEscapedAt,
  mergeRanges,
  scanCommentRanges,
} from "./scan";
import type { TextRange } from "./text";

function pieces(text: string, ranges: readonly TextRange[]): string[] {
  return ranges.map((range) => text.slice(range.start, range.end));
}

function comments(text: string, language: string | null): string[] {
  return pieces(text, scanCommentRanges(text, language));
}

describe("scanCommentRanges: comment syntaxes", () => {
  test.each<[string, string | null, string, string[]]>([
    ["c stops at the first close", "c", "/* a /* b */ c */ x", ["/* a /* b */"]],
    ["rust nests block comments", "rust", "/* a /* b */ c */ x", ["/* a /* b */ c */"]],
    ["an unterminated block runs to the end", "java", "x /* open\nmore", ["/* open\nmore"]],
    ["a line comment stops before its LF", "go", "a // b\nc", ["// b"]],
    ["a token inside a string does not count", "javascript", 'u = "http://x.org"; // c', ["// c"]],
    ["an unclosed string hides every later comment", "c", 'a = "oops\n/* no */\n// no', []],
    ["a quote runs across lines", "python", "s = 'a\n# not\n' # yes", ["# yes"]],
    ["escaped quotes stay inside the string", "c", 'x = "a\\"/*"; /* c */', ["/* c */"]],
    ["lua level 0 long bracket", "lua", "--[[ a\nb ]] x", ["--[[ a\nb ]]"]],
    ["lua level 2 is closed only by ]==]", "lua", "--[==[ a ]] b ]==] c", ["--[==[ a ]] b ]==]"]],
    ["lua -- without long bracket is a line comment", "lua", "x --[=x\ny", ["--[=x"]],
    ["haskell nests {- -}", "haskell", "{- a {- b -} c -} d -- e", ["{- a {- b -} c -}", "-- e"]],
    ["delphi braces and (* *)", "delphi", "{ a } x (* b *) // c", ["{ a }", "(* b *)", "// c"]],
    ["ini takes ; and #", "ini", "; a\nk=v\n# b", ["; a", "# b"]],
    ["sql", "sql", "select 1 -- a\n/* b */", ["-- a", "/* b */"]],
    ["markdown HTML comment", "markdown", "text <!-- c --> more", ["<!-- c -->"]],
    ["markdown apostrophe hides a comment", "markdown", "don't <!-- c --> it's", []],
    ["json has none", "json", '{"a": "// no"} /* no */', []],
    ["plaintext has none", "plaintext", "# no", []],
    ["no scan language has none", null, "// no", []],
    ["ignore files: # to the end of the line", "ignore", "node_modules\n# build output\ndist", ["# build output"]],
    ["vbnet apostrophe", "vbnet", "x = 1 ' note", ["' note"]],
    ["empty text", "c", "", []],
  ])("%s", (_name, language, text, expected) => {
    expect(comments(text, language)).toEqual(expected);
  });
});

describe("scanCommentRanges: regular-expression literals in script code", () => {
  test.each<[string, string, string[], string[]]>([
    ["after return a slash starts a literal", "return /\\/*x/g; // c", ["// c"], ["/\\/*x/g"]],
    ["after ( a slash starts a literal", "f(/a*/, 1) // c", ["// c"], ["/a*/"]],
    ["a block comment opening wins over a literal", "f(/*/, 1) // c", ["/*/, 1) // c"], []],
    ["after if (...) a slash starts a literal", "if (a) /x/.test(s)", [], ["/x/"]],
    ["after a call's ) a slash divides", "f(a) / 2 /* c */", ["/* c */"], []],
    ["after a word a slash divides", "a / b /* c */", ["/* c */"], []],
    ["after ] a slash divides", "a[0] / b /* c */", ["/* c */"], []],
    ["a literal does not end on its line", "x = /abc\n/* c */", ["/* c */"], []],
    ["a / in a class does not end it", "x = /[/]/ // c", ["// c"], ["/[/]/"]],
    ["++ leaves the flag as it was", "a++ / 2 /* c */", ["/* c */"], []],
  ])("%s", (_name, text, expectedComments, expectedLiterals) => {
    expect(comments(text, "javascript")).toEqual(expectedComments);
    expect(pieces(text, findRegexLiteralRanges(text, "javascript"))).toEqual(expectedLiterals);
  });

  test("no literals outside script languages", () => {
    expect(findRegexLiteralRanges("return /a/", "c")).toEqual([]);
  });
});

describe("scanCommentRanges: line-oriented blocks", () => {
  test.each<[string, string, string, string[]]>([
    ["ruby =begin … =end", "ruby", "a\n=begin\nx\n=end\nb", ["=begin\nx\n=end"]],
    ["ruby =begin without =end comments the rest", "ruby", "a\n  =begin\nx\ny", ["  =begin\nx\ny"]],
    ["perl POD head to =cut", "perl", "my $x;\n=head1 NAME\ntext\n=cut\nprint;", ["=head1 NAME\ntext\n=cut"]],
    ["perl =heading is not POD", "perl", "=heading\nx", []],
    ["dos rem lines in any case, with @ and indentation", "dos", "REM a\n  @rem b\nrem\nRem\tc\necho", ["REM a", "  @rem b", "rem", "Rem\tc"]],
    ["dos remark is no comment; :: is", "dos", "remark x\n:: c", [":: c"]],
    ["vbnet REM lines", "vbnet", "Dim x\n  REM note\nx = 1 ' tail", ["  REM note", "' tail"]],
  ])("%s", (_name, language, text, expected) => {
    expect(comments(text, language)).toEqual(expected);
  });
});

describe("scanCommentRanges: markup languages", () => {
  test.each<[string, string, string, string[]]>([
    [
      "html comments, script and style comments",
      "xml",
      '<!-- a --><script>\nx = 1; // b\n</script><style>/* c */ p {}</style>',
      ["<!-- a -->", "// b", "/* c */"],
    ],
    ["<!-- inside a tag is not a comment", "xml", '<a title="x" <!-- y -->b', []],
    ["a // in plain style is no comment", "xml", "<style>a { b: url(//x) }</style>", []],
    ["a // in a scss style block is", "xml", '<style lang="scss">// c\n</style>', ["// c"]],
    ["an unclosed comment in a script stops at its end", "xml", "<script>/* a</script><!-- b -->", ["/* a", "<!-- b -->"]],
    ["php template: comments inside blocks only", "php", "<p># no</p><?php # yes\n$a = 1; ?>", ["# yes"]],
    ["php template: // ends before ?>", "php", "<?php // c ?> <b>// no</b>", ["// c "]],
    ["php template: ?> inside /* */ does not close", "php", "<?php /* ?> */ $a; ?>", ["/* ?> */"]],
    ["php template: <?php inside an HTML comment opens nothing", "php", "<!-- <?php --> // no", ["<!-- <?php -->"]],
    ["plain php code: # comments everywhere", "php", "$a = 1; # c\n$b = '<?'; // d", ["# c", "// d"]],
    ["php script element outside blocks", "php", "<?php $a; ?><script>// s\n</script>", ["// s"]],
    ["astro front matter as typescript", "astro", "---\nconst a = 1; // fm\n---\n<!-- h --><p>// no</p>", ["// fm", "<!-- h -->"]],
    ["astro without front matter", "astro", "<p>x</p><!-- c -->", ["<!-- c -->"]],
  ])("%s", (_name, language, text, expected) => {
    expect(comments(text, language)).toEqual(expected);
  });
});

describe("PHP blocks, scripts and front matter", () => {
  test("plain PHP code has no blocks; markup outside comments makes a template", () => {
    expect(findPhpBlockRanges("$a = 1; // <div>\n/* <?php */")).toBeNull();
    const text = "<div><?php echo 1; ?></div><?= $x";
    expect(pieces(text, findPhpBlockRanges(text)!)).toEqual(["<?php echo 1; ?>", "<?= $x"]);
    expect(findPhpBlockRanges("<p>only markup</p>")).toEqual([]);
    expect(findPhpBlockRanges("<!DOCTYPE html>")).toEqual([]);
  });

  test("<?phpx does not open a block; <?PHP does", () => {
    const text = "<p><?phpx ?><?PHP $a ?>";
    expect(pieces(text, findPhpBlockRanges(text)!)).toEqual(["<?PHP $a ?>"]);
  });

  test("script ranges exclude style, and a PHP block inside a script cuts it", () => {
    const text = "<script>a()</script><style>b{}</style><script>c(<?php d ?>)</script>";
    expect(pieces(text, findScriptRanges(text))).toEqual(["a()", "c("]);
  });

  test.each<[string, string, { start: number; end: number; contentStart: number; contentEnd: number } | null]>([
    ["closed", "---\na: 1\n---\nbody", { start: 0, end: 12, contentStart: 4, contentEnd: 9 }],
    ["with trailing blanks and a BOM", "\uFEFF--- \na\n---\t\nb", { start: 0, end: 12, contentStart: 6, contentEnd: 8 }],
    ["never closed", "---\na: 1", { start: 0, end: 8, contentStart: 4, contentEnd: 8 }],
    ["not at the start", "x\n---\n---", null],
    ["---- is not an opening", "----\n---", null],
  ])("front matter %s", (_name, text, expected) => {
    expect(findFrontMatter(text)).toEqual(expected);
  });
});

describe("token lists and small helpers", () => {
  test.each<[string | null, string[]]>([
    ["php", ["<?php", "<!--", "-->", "<?=", "//", "/*", "*/", "?>", "#"]],
    ["dos", ["REM", "rem", "::"]],
    ["astro", ["<!--", "-->", "---", "/*", "*/", "//"]],
    ["json", []],
    [null, []],
  ])("getCommentTokens(%j)", (language, tokens) => {
    expect(getCommentTokens(language)).toEqual(tokens);
  });

  test("getLineCommentTokens", () => {
    expect(getLineCommentTokens("xml")).toEqual(["//", "#"]);
    expect(getLineCommentTokens("hcl")).toEqual(["//", "#"]);
    expect(getLineCommentTokens("lua")).toEqual(["--"]);
  });

  test("getCommentTokens(lua) holds the nine long brackets, longest first", () => {
    const tokens = getCommentTokens("lua");
    expect(tokens[0]).toBe("--[========[");
    expect(tokens).toContain("--");
    expect(tokens).toHaveLength(19);
  });

  test.each([
    ['\\"', 1, true],
    ['\\\\"', 2, false],
    ['a"', 1, false],
    ['\\\\\\"', 3, true],
  ])("isEscapedAt(%j, %i) = %j", (text, index, escaped) => {
    expect(isEscapedAt(text, index)).toBe(escaped);
  });

  test("mergeRanges drops empty ranges and joins touching ones", () => {
    expect(mergeRanges([{ start: 5, end: 7 }, { start: 0, end: 2 }, { start: 2, end: 3 }, { start: 4, end: 4 }, { start: 6, end: 9 }])).toEqual([
      { start: 0, end: 3 },
      { start: 5, end: 9 },
    ]);
  });
});

// @vitest-environment node
import { describe, expect, test } from "vitest";
import {
  commentLine,
  computeToggleLineComments,
  getLineCommentStyle,
  isCommentedLine,
  uncommentLine,
  type LineCommentStyle,
} from "./line-comments";

const tab = (path: string | null, title = "Untitled-1") => ({ path, title });
const slashes: LineCommentStyle = { type: "line", prefix: "//", caseInsensitive: false };
const rem: LineCommentStyle = { type: "line", prefix: "REM", caseInsensitive: true };
const html: LineCommentStyle = { type: "blockLine", open: "<!--", close: "-->" };
const css: LineCommentStyle = { type: "blockLine", open: "/*", close: "*/" };

describe("getLineCommentStyle", () => {
  test.each([
    ["/p/index.html", html],
    ["/p/a.HTM", html],
    ["/p/icon.svg", html],
    ["/p/App.vue", html],
    ["/p/site.css", css],
    ["/p/site.scss", css],
    ["/p/q.sql", { type: "line", prefix: "--", caseInsensitive: false }],
    ["/p/init.lua", { type: "line", prefix: "--", caseInsensitive: false }],
    ["/p/Main.hs", { type: "line", prefix: "--", caseInsensitive: false }],
    ["/p/setup.ini", { type: "line", prefix: ";", caseInsensitive: false }],
    ["/p/run.bat", rem],
    ["/p/RUN.CMD", rem],
    ["/p/x.py", { type: "line", prefix: "#", caseInsensitive: false }],
    ["/p/ci.yml", { type: "line", prefix: "#", caseInsensitive: false }],
    ["/p/Makefile", { type: "line", prefix: "#", caseInsensitive: false }],
    ["/p/Dockerfile", { type: "line", prefix: "#", caseInsensitive: false }],
    ["/p/.env", { type: "line", prefix: "#", caseInsensitive: false }],
    ["/p/.gitignore", { type: "line", prefix: "#", caseInsensitive: false }],
    ["/p/rules.mk", { type: "line", prefix: "#", caseInsensitive: false }],
    ["/p/a.js", slashes],
    ["/p/notes.md", slashes],
    ["/p/README", slashes],
  ])("%s", (path, style) => {
    expect(getLineCommentStyle(tab(path))).toEqual(style);
  });

  test("an untitled tab uses //, a tab without path uses its title", () => {
    expect(getLineCommentStyle(tab(null))).toEqual(slashes);
    expect(getLineCommentStyle(tab(null, "query.sql"))).toMatchObject({ prefix: "--" });
  });
});

describe("single lines", () => {
  test.each([
    // line, style, commented?
    ["", slashes, true],
    ["   \t", slashes, true],
    ["// x", slashes, true],
    ["  //x", slashes, true],
    ["x // y", slashes, false],
    ["rem x", rem, true],
    ["Rem", rem, true],
    ["REM\tx", rem, true],
    ["remove.bat", rem, false], // REM must stand alone
    ["REMARK", rem, false],
    ["<!-- a -->", html, true],
    ["  <!--a-->  ", html, true],
    ["<!-- a", html, false],
    ["<!-->", html, false], // the markers overlap
  ])("isCommentedLine(%j)", (line, style, commented) => {
    expect(isCommentedLine(line, style)).toBe(commented);
  });

  test.each([
    // line, style, commented, uncommented back
    ["word", slashes, "// word", "word"],
    ["  word  ", slashes, "  // word  ", "  word  "], // trailing white space kept
    ["\tif (x) {}", slashes, "\t// if (x) {}", "\tif (x) {}"],
    ["", slashes, "", ""],
    ["   ", slashes, "   ", "   "],
    ["  <p>hi</p> ", html, "  <!-- <p>hi</p> -->", "  <p>hi</p>"],
    ["a { b }", css, "/* a { b } */", "a { b }"],
    ["echo on", rem, "REM echo on", "echo on"],
  ])("commentLine(%j) and back", (line, style, commented, back) => {
    expect(commentLine(line, style)).toBe(commented);
    expect(uncommentLine(commented, style)).toBe(back);
  });

  test.each([
    ["//   word", slashes, "  word"], // only one space after the prefix goes
    ["//word", slashes, "word"],
    ["  //  x", slashes, "   x"],
    ["// // x", slashes, "// x"],
    ["plain", slashes, "plain"],
    ["rem  x", rem, " x"],
    ["ReM", rem, ""],
    ["remove.bat", rem, "remove.bat"], // never "ove.bat"
    ["<!--x-->", html, "x"],
    ["  <!--   x  -->", html, "  x"],
    ["<!-- a", html, "<!-- a"],
  ])("uncommentLine(%j)", (line, style, result) => {
    expect(uncommentLine(line, style)).toBe(result);
  });
});

describe("computeToggleLineComments", () => {
  const js = "word\n\n  word\nend";

  test("comments every line of the block, leaving blank lines, and selects the block", () => {
    expect(computeToggleLineComments(js, 0, 12, slashes)).toEqual({
      start: 0,
      end: 12,
      text: "// word\n\n  // word",
      selectionStart: 0,
      selectionEnd: 18,
    });
  });

  test("pressing again restores the lines", () => {
    const once = computeToggleLineComments(js, 0, 12, slashes)!;
    const text = js.slice(0, once.start) + once.text + js.slice(once.end);
    const twice = computeToggleLineComments(text, once.selectionStart, once.selectionEnd, slashes)!;
    expect(text.slice(0, twice.start) + twice.text + text.slice(twice.end)).toBe(js);
  });

  test("a mixed block is commented throughout, doubling an existing prefix", () => {
    expect(computeToggleLineComments("// a\nb", 0, 6, slashes)?.text).toBe("// // a\n// b");
  });

  test("a caret takes its own line; the last line without a line break works", () => {
    expect(computeToggleLineComments("a\nb\nc", 4, 4, slashes)).toMatchObject({ start: 4, end: 5, text: "// c" });
  });

  test("a selection ending right after a line feed stops before the next line", () => {
    expect(computeToggleLineComments("a\nb\nc", 0, 2, slashes)).toMatchObject({ start: 0, end: 1, text: "// a" });
  });

  test.each([
    ["", 0],
    ["a\n\nb", 2],
    ["  \t\n   ", 0],
  ])("a block of blank lines changes nothing (%j at %i)", (text, caret) => {
    expect(computeToggleLineComments(text, caret, caret, slashes)).toBeNull();
  });

  test("a .bat block with rem in any case is uncommented", () => {
    expect(computeToggleLineComments("rem a\nREM b\n", 0, 11, rem)?.text).toBe("a\nb");
  });
});

import { afterEach, describe, expect, it } from "vitest";
import { settingsState } from "../ui";
import { buildTabDiagnostics, keepServerDiagnostic, toEditorDiagnostic } from "./findings";
import type { LspDiagnostic } from "./lsp-diagnostic";
import { lineLookupOf, lspPositionToOffset } from "./positions";

function server(change: Partial<LspDiagnostic> = {}): LspDiagnostic {
  return { startLine: 0, startCharacter: 0, endLine: 0, endCharacter: 1, severity: 1, code: null, message: "bad", source: "s", ...change };
}

afterEach(() => {
  settingsState.uiLanguage = "en";
});

describe("keepServerDiagnostic", () => {
  it.each([
    ["an error", "cpp", {}, true],
    ["no severity", "cpp", { severity: null }, true],
    ["a warning", "cpp", { severity: 2 }, false],
    ["a hint", "cpp", { severity: 4 }, false],
    ["an undefined variable", "php", { message: "Undefined variable '$x'." }, false],
    ["an undefined function in capitals", "php", { message: "UNDEFINED FUNCTION foo" }, false],
    ["undefined later in the message", "php", { message: "Call to Undefined function" }, true],
    ["a go undefined name", "go", { message: "undefined: fmt" }, false],
    ["an undeclared identifier", "cpp", { message: "Use of undeclared identifier 'x'" }, false],
    ["a name that cannot be resolved", "java", { message: "Foo cannot be resolved to a type" }, false],
    ["a name that is undefined", "typescript", { message: "'x' is undefined" }, false],
    ["an undefined global", "lua", { message: "Undefined global `vim`." }, false],
    ["a css brace finding", "web", { source: "css", code: "css-lcurlyexpected" }, false],
    ["a css selector finding", "web", { source: "css", code: "css-ruleorselectorexpected" }, false],
    ["another css code", "web", { source: "css", code: "css-semicolonexpected" }, true],
    ["the css code from another tool", "php", { source: "css", code: "css-lcurlyexpected" }, true],
  ])("%s: %s", (_name, tool, change, kept) => {
    expect(keepServerDiagnostic(tool, server(change))).toBe(kept);
  });
});

describe("lspPositionToOffset", () => {
  const text = "ab\nc😀d\n";
  const at = (line: number, character: number) => lspPositionToOffset(lineLookupOf(text), text.length, line, character);
  it.each([
    ["the start", 0, 0, 0],
    ["in the second line, counting the emoji as two units", 1, 3, 6],
    ["past a line's end, into the next line", 0, 5, 5],
    ["a negative character", 1, -4, 3],
    ["the empty last line", 2, 0, 8],
    ["past the text's end", 2, 9, 8],
    ["a line that does not exist", 7, 0, 8],
  ])("%s", (_name, line, character, offset) => {
    expect(at(line, character)).toBe(offset);
  });

  it("gives an empty range one character, or none at the very end", () => {
    const lines = lineLookupOf(text);
    expect(toEditorDiagnostic(lines, text.length, server({ startLine: 0, startCharacter: 1, endLine: 0, endCharacter: 1 }))).toMatchObject({ start: 1, end: 2 });
    expect(toEditorDiagnostic(lines, text.length, server({ startLine: 2, startCharacter: 0, endLine: 0, endCharacter: 0 }))).toMatchObject({ start: 8, end: 8 });
  });
});

describe("buildTabDiagnostics", () => {
  it("keeps the first of two findings with one range, sorts by start and end, and drops the code", () => {
    const text = "one\ntwo\nthree";
    const answer = [
      server({ startLine: 2, endLine: 2, endCharacter: 3, message: "late" }),
      server({ startLine: 0, endLine: 0, endCharacter: 3, message: "wide", severity: null }),
      server({ startLine: 0, endLine: 0, endCharacter: 1, message: "narrow", code: "E1" }),
      server({ startLine: 2, endLine: 2, endCharacter: 3, message: "same range" }),
      server({ startLine: 1, endLine: 1, endCharacter: 2, severity: 2, message: "warning" }),
    ];
    expect(buildTabDiagnostics(text, "cpp", "/w/a.c", answer)).toEqual([
      { start: 0, end: 1, className: "lsp-diagnostic lsp-diagnostic-error", severity: 1, message: "narrow", source: "s" },
      { start: 0, end: 3, className: "lsp-diagnostic", severity: null, message: "wide", source: "s" },
      { start: 8, end: 11, className: "lsp-diagnostic lsp-diagnostic-error", severity: 1, message: "late", source: "s" },
    ]);
  });

  it("adds the page's CSS findings for a web tab of a style sheet only", () => {
    const text = "a {\n  color: #12345;\n}\n";
    expect(buildTabDiagnostics(text, "web", "/w/a.css", []).map((found) => found.message)).toEqual(["Invalid color code."]);
    expect(buildTabDiagnostics(text, "web", "/w/a.html", [])).toEqual([]);
    expect(buildTabDiagnostics(text, "cpp", "/w/a.css", [])).toEqual([]);
  });
});

describe("the PHP semicolon marker", () => {
  const expected = (line: number) => server({ startLine: line, startCharacter: 0, endLine: line, endCharacter: 1, message: "Expected ';'." });
  const markers = (text: string, answer: LspDiagnostic[]) =>
    buildTabDiagnostics(text, "php", "/w/a.php", answer).filter((found) => found.message !== "Expected ';'.");

  it.each([
    ["under $a = 1", "<?php\nif (1) {\n}\n$a = 1\necho 2;\n", 4, [{ start: 22, end: 23 }]],
    ["across a blank line", "<?php\nif (1) {\n$a = 1  \n\n   \necho 2;\n", 5, [{ start: 20, end: 21 }]],
    ["after an opening brace", "<?php\nif (1) {\necho 2;\n", 2, []],
    ["after a comment line", "<?php\n// $a = 1\necho 2;\n", 2, []],
    ["on the first line", "$a = 1\n", 0, []],
  ])("%s", (_name, text, line, ranges) => {
    const found = markers(text, [expected(line)]);
    expect(found.map(({ start, end }) => ({ start, end }))).toEqual(ranges);
    if (ranges.length > 0) expect(found[0]).toMatchObject({ className: "lsp-diagnostic lsp-diagnostic-error", severity: 1, source: "s", message: "Missing semicolon at the end of this line." });
  });

  it("adds nothing above a line that has a finding of its own, even one the filter drops", () => {
    const text = "<?php\n$a = 1\necho 2;\n";
    const own = server({ startLine: 1, severity: 2, message: "warning" });
    expect(markers(text, [own, expected(2)])).toEqual([]);
  });

  it("is Japanese in Japanese", () => {
    settingsState.uiLanguage = "ja";
    expect(markers("$a = 1\necho 2;\n", [expected(1)])[0]?.message).toBe("行末に ; が必要です。");
  });
});

// @vitest-environment node
import { describe, expect, it } from "vitest";
import { shortenWhitespaceRuns } from "./code-rules";
import { extractTextSymbols } from "./extract-symbols";
import { addSymbol, type SymbolEntry } from "./symbol-entry";

const first = (extension: string | null, line: string): Omit<SymbolEntry, "line"> | null => {
  const [symbol] = extractTextSymbols(line, extension);
  if (!symbol) return null;
  const { line: _line, ...rest } = symbol;
  return rest;
};

describe("extractTextSymbols, one line", () => {
  it.each<[string | null, string, Omit<SymbolEntry, "line"> | null]>([
    ["md", "## Setup", { name: "Setup", kind: "section", detail: "##" }],
    ["md", "##Setup", null],
    ["md", "def run():", null],
    ["py", "class Point:", { name: "Point", kind: "class" }],
    ["py", "async def run(self):", { name: "run", kind: "function" }],
    ["py", "# def hidden(", null],
    ["rb", "  def save!", { name: "save!", kind: "function" }],
    ["rb", "module Admin::Tools", { name: "Admin::Tools", kind: "module" }],
    ["rb", "class User < Base", { name: "User", kind: "class" }],
    ["rs", "impl<T> Foo<T> {", { name: "Foo", kind: "type" }],
    ["rs", "pub async fn fetch<'a>(x: &str) {", { name: "fetch", kind: "function" }],
    ["rs", "pub struct Point {", { name: "Point", kind: "type" }],
    ["go", "func (r *R) Do(x int) error {", { name: "Do", kind: "function" }],
    ["go", "type Server struct {", { name: "Server", kind: "type" }],
    ["ps1", "Function Get-Thing {", { name: "Get-Thing", kind: "function" }],
    ["sh", "build_all() {", { name: "build_all", kind: "function" }],
    ["php", "define('X', 1);", { name: "X", kind: "constant" }],
    ["php", "  public static function make($a) {", { name: "make", kind: "function" }],
    ["php", "final class Repo {", { name: "Repo", kind: "class" }],
    ["php", "const LIMIT = 3;", { name: "LIMIT", kind: "constant" }],
    ["ts", "if (x) {", null],
    ["ts", "  render() {", { name: "render", kind: "method" }],
    ["ts", "export default async function main() {", { name: "main", kind: "function" }],
    ["ts", "export const add = (a, b) => a + b;", { name: "add", kind: "function" }],
    ["ts", "export interface Shape {", { name: "Shape", kind: "type" }],
    ["ts", "// function commented() {", null],
    ["ts", "  } catch (error) {", null],
    ["css", "@media (max-width: 600px) {", { name: "@media (max-width: 600px)", kind: "section" }],
    ["css", "a, b {", { name: "a", kind: "selector" }],
    ["css", "color: red; {", null],
    ["css", "@font-face {", { name: "@font-face", kind: "section" }],
    ["html", '<div id="main">', { name: "#main", kind: "selector", detail: "<div>" }],
    ["html", '<section class="hero wide">', { name: ".hero", kind: "selector", detail: "<section>" }],
    ["html", '<div class="hero">', null],
    ["html", "<nav><h1>Title</h1></nav>", { name: "<nav>", kind: "tag" }],
    ["html", "<h2>Title</h2>", { name: "<h2>", kind: "section" }],
    ["html", "</section>", null],
    ["sql", "CREATE OR REPLACE VIEW `v1` AS", { name: "v1", kind: "type", detail: "view" }],
    ["sql", "create procedure dbo.[Load] ()", { name: "dbo.Load", kind: "function", detail: "procedure" }],
    ["c", "static int main(void) {", { name: "main", kind: "function" }],
    ["c", "struct node {", { name: "node", kind: "class" }],
    ["java", "  static final MAX_SIZE = 4;", { name: "MAX_SIZE", kind: "constant" }],
    ["c", "  if (ready) {", null],
    [null, "class Plain", { name: "Plain", kind: "class" }],
  ])("%s %j gives %j", (extension, line, expected) => {
    expect(first(extension, line)).toEqual(expected);
  });
});

describe("extractTextSymbols, whole texts", () => {
  it("numbers lines from 1 and a markup file also gets its script rules", () => {
    const symbols = extractTextSymbols('<main id="app">\nfunction start() {\n', "vue");
    expect(symbols).toEqual([
      { name: "#app", kind: "selector", detail: "<main>", line: 1 },
      { name: "start", kind: "function", line: 2 },
    ]);
  });

  it("keeps the first 700 of 800 symbol lines", () => {
    const text = Array.from({ length: 800 }, (_, index) => `function f${index}() {}`).join("\n");
    const symbols = extractTextSymbols(text, "js");
    expect(symbols).toHaveLength(700);
    expect(symbols.at(-1)).toMatchObject({ name: "f699", line: 700 });
  });

  // Each finishes at once; a pattern that backtracks over the blank run would hang here (the test timeout fails it).
  it.each([
    ["txt", " ".repeat(10000)],
    ["txt", `${" ".repeat(10000)}x`],
    ["c", `static${" ".repeat(10000)}x;`],
    ["c", `${" ".repeat(10000)}x(`],
    ["ts", `${" ".repeat(10000)}x`],
    ["ts", `${" ".repeat(10000)}x(`],
    ["php", `${" ".repeat(10000)}function`],
    ["php", `${"\t ".repeat(5000)}x`],
    ["c", `${"static ".repeat(1500)}x(;`],
    ["html", "<a ".repeat(3000)],
  ])("a long line of blanks or repeats in .%s finishes", (extension, line) => {
    expect(extractTextSymbols(line, extension)).toEqual([]);
  });

  it("shortening keeps what the patterns capture", () => {
    expect(shortenWhitespaceRuns("a\t\t\t\t  b  c")).toBe("a\t  b  c");
    expect(first("c", `static${" ".repeat(50)}int${" ".repeat(9)}main(void) {`)).toEqual({ name: "main", kind: "function" });
  });
});

describe("addSymbol", () => {
  it("trims, drops empty names and repeats of line, kind and name", () => {
    const list: SymbolEntry[] = [];
    addSymbol(list, { name: "  a ", kind: "function", line: 1 });
    addSymbol(list, { name: "a", kind: "function", line: 1 });
    addSymbol(list, { name: "a", kind: "method", line: 1 });
    addSymbol(list, { name: "   ", kind: "function", line: 2 });
    expect(list).toEqual([
      { name: "a", kind: "function", line: 1 },
      { name: "a", kind: "method", line: 1 },
    ]);
  });
});

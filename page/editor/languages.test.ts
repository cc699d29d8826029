// @vitest-environment node
import { describe, expect, test } from "vitest";
import hljs from "highlight.js/lib/common";
import {
  getFileExtension,
  getHighlightLanguage,
  getScanLanguage,
  getTabLanguage,
  highlightLanguageByExtension,
  scanLanguageByExtension,
  type LanguageTab,
} from "./languages";

function tab(path: string | null, title = "Untitled", lightweightMode = false): LanguageTab {
  return { path, title, lightweightMode };
}

describe("highlight.js build", () => {
  test("the common build carries exactly the 36 grammars", () => {
    expect([...hljs.listLanguages()].sort()).toEqual(
      [
        "xml", "bash", "c", "cpp", "csharp", "css", "markdown", "diff", "ruby", "go", "graphql", "ini",
        "java", "javascript", "json", "kotlin", "less", "lua", "makefile", "perl", "objectivec", "php",
        "php-template", "plaintext", "python", "python-repl", "r", "rust", "scss", "shell", "sql", "swift",
        "yaml", "typescript", "vbnet", "wasm",
      ].sort(),
    );
  });

  test("the extension table has 112 entries; exactly 23 of its languages are outside the build", () => {
    expect(highlightLanguageByExtension.size).toBe(112);
    const unregistered = new Set([...highlightLanguageByExtension.values()].filter((name) => !hljs.getLanguage(name)));
    expect([...unregistered].sort()).toEqual(
      [
        "apache", "clojure", "csv", "d", "dart", "delphi", "dos", "elixir", "elm", "erlang", "fsharp", "gradle",
        "groovy", "haskell", "hcl", "nim", "ocaml", "powershell", "protobuf", "scala", "solidity", "stylus", "zig",
      ].sort(),
    );
    expect(scanLanguageByExtension.size).toBe(7);
  });
});

describe("getFileExtension", () => {
  test.each([
    ["Main.RS", "rs"],
    ["C:\\work\\Main.RS", "rs"],
    ["/work/Main.RS", "rs"],
    [".gitignore", "gitignore"],
    ["/repo/.env", "env"],
    [".env.local", "local"],
    ["page.blade.php", "php"],
    ["archive.tar.gz", "gz"],
    ["Makefile", null],
    ["README", null],
    ["name.", null],
    ["dir/", null],
    ["", null],
    [null, null],
  ])("%j → %j", (path, extension) => {
    expect(getFileExtension(path)).toBe(extension);
  });
});

describe("language getters", () => {
  test.each([
    // path, highlight language (registered), scan language
    ["/w/main.rs", "rust", "rust"],
    ["/w/.gitignore", "plaintext", "ignore"],
    ["/w/.env", "ini", "dotenv"],
    ["/w/.env.local", null, null],
    ["/w/app.dart", null, "dart"],
    ["/w/site.astro", "xml", "astro"],
    ["/w/data.json", "json", "json"],
    ["/w/Makefile", null, null],
    ["/w/archive.tar.gz", null, null],
    ["/w/config.toml", "ini", "toml"],
  ])("%s: highlight %j, scan %j", (path, highlight, scan) => {
    expect(getHighlightLanguage(tab(path))).toBe(highlight);
    expect(getScanLanguage(tab(path))).toBe(scan);
  });

  test("an unregistered table language is still the tab language", () => {
    expect(getTabLanguage(tab("/w/app.dart"))).toBe("dart");
  });

  test("an untitled tab falls back to its title; a lightweight tab has no language", () => {
    expect(getHighlightLanguage(tab(null, "notes.md"))).toBe("markdown");
    expect(getHighlightLanguage(tab(null, "Untitled"))).toBeNull();
    expect(getHighlightLanguage(tab("/w/main.rs", "main.rs", true))).toBeNull();
    expect(getScanLanguage(tab("/w/main.rs", "main.rs", true))).toBeNull();
    expect(getScanLanguage(null)).toBeNull();
  });
});

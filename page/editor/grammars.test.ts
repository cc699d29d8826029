// @vitest-environment node
import { describe, expect, it, vi } from "vitest";
import core from "highlight.js/lib/core";
import { hasGrammar, highlighter } from "./grammars";
import { highlightLanguageByExtension } from "./languages";

const someAliases = ["js", "html", "sh", "toml", "ts", "py", "yml", "md", "c++", "rs"];

describe("the page's highlight.js grammars", () => {
  it("are registered at the first ask, the same grammars and aliases as the common build's", async () => {
    // Asking for a grammar by its own name registers nothing.
    expect(hasGrammar("javascript")).toBe(true);
    expect(core.listLanguages()).toEqual([]);

    const api = highlighter();
    expect(api).toBe(core);
    const names = api.listLanguages().sort();
    const grammarOf = (alias: string) => api.getLanguage(alias)?.name ?? null;
    const aliases = someAliases.map(grammarOf);
    const highlighted = api.highlight("const a = `b`;", { language: "javascript", ignoreIllegals: true }).value;

    // The common build registers its grammars into the same instance: it adds none, and none changes.
    await import("highlight.js/lib/common");
    expect(api.listLanguages().sort()).toEqual(names);
    expect(someAliases.map(grammarOf)).toEqual(aliases);
    expect(aliases).not.toContain(null);
    expect(api.highlight("const a = `b`;", { language: "javascript", ignoreIllegals: true }).value).toBe(highlighted);
  });

  it("answer for every language an extension names as the registered instance does", () => {
    const api = highlighter();
    for (const language of new Set(highlightLanguageByExtension.values())) {
      expect(hasGrammar(language), language).toBe(api.getLanguage(language) !== undefined);
    }
    for (const name of ["js", "toml", "apache", "nothing-like-this", ""]) {
      expect(hasGrammar(name), name).toBe(api.getLanguage(name) !== undefined);
    }
  });

  it("are readied a slice at a time: the grammars in their order until each deadline, then the language's compile alone", async () => {
    const names = highlighter().listLanguages().sort();
    const aliases = someAliases.map((alias) => core.getLanguage(alias)?.name ?? null);
    vi.resetModules();
    const fresh = await import("./grammars");
    expect(fresh.readyHighlighterFor(null, 0, () => 1)).toBe(true);
    let now = 0;
    const clock = () => (now += 1);
    let slices = 0;
    // Python's grammar is registered anew by the fresh module, not compiled yet.
    while (!fresh.readyHighlighterFor("python", now + 4, clock)) {
      slices += 1;
      if (slices > 100) throw new Error("never ready");
    }
    expect(slices).toBeGreaterThan(2);
    expect((core.getLanguage("python") as { isCompiled?: boolean }).isCompiled).toBe(true);
    expect(fresh.readyHighlighterFor("python", now + 4, clock)).toBe(true);
    expect(fresh.highlighter().listLanguages().sort()).toEqual(names);
    expect(someAliases.map((alias) => core.getLanguage(alias)?.name ?? null)).toEqual(aliases);
  });
});

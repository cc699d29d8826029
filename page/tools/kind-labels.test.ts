// The explorer's label tables have their own text for every key in every interface language.
import { describe, expect, it } from "vitest";
import { uiLanguages } from "../settings";
import { suggestionKindLabels } from "./suggest/kind-labels";
import { symbolKindLabels } from "./symbols/kind-labels";

const languages = uiLanguages.map((language) => language.code);

describe.each([
  ["symbolKindLabels", symbolKindLabels, ["function", "method", "class", "type", "constant", "variable", "selector", "tag", "section", "module"]],
  ["suggestionKindLabels", suggestionKindLabels, ["tag", "keyword", "word"]],
] as const)("%s", (_name, table, keys) => {
  it("has the twelve languages and English labels equal to the kinds", () => {
    expect(Object.keys(table).sort()).toEqual([...languages].sort());
    expect(Object.entries(table.en)).toEqual(keys.map((key) => [key, key]));
  });

  it.each(languages)("%s labels every kind with plain text", (code) => {
    const record = table[code] as Record<string, string>;
    expect(Object.keys(record)).toEqual([...keys]);
    for (const key of keys) expect(record[key], `${code}.${key}`).toMatch(/^[^<>\s](?:[^<>]*\S)?$/);
    // Some kind names are the same word in a few languages ("type", "tag"), never most of them.
    if (code !== "en") expect(keys.filter((key) => record[key] === key).length, code).toBeLessThan(keys.length / 2);
  });
});

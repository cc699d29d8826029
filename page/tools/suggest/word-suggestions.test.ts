// @vitest-environment node
import { describe, expect, it } from "vitest";
import { buildClosingTag, findOpenTag } from "./closing-tag";
import { collectDocumentWords, getWordPrefix, suggestionItemsAt } from "./word-suggestions";

/** The prefix as the pattern over the text before the caret finds it. */
function prefixByPattern(text: string, caret: number): { prefix: string; start: number } | null {
  if (/[\w-]/.test(text[caret] ?? "")) return null;
  const match = /[A-Za-z_][\w-]{1,}$/.exec(text.slice(0, caret));
  return match ? { prefix: match[0], start: caret - match[0].length } : null;
}

describe("getWordPrefix", () => {
  it.each([
    ["co", 2, { prefix: "co", start: 0 }],
    ["a co", 4, { prefix: "co", start: 2 }],
    ["c", 1, null],
    ["col", 2, null],
    ["x 12ab", 6, { prefix: "ab", start: 4 }],
    ["x 1a", 4, null],
    ["--ab-c", 6, { prefix: "ab-c", start: 2 }],
    ["a_", 2, { prefix: "a_", start: 0 }],
    ["_1", 2, { prefix: "_1", start: 0 }],
    ["é ab", 4, { prefix: "ab", start: 2 }],
    ["ab", 0, null],
  ])("%j at %i gives %j", (text, caret, expected) => {
    expect(getWordPrefix(text, caret)).toEqual(expected);
    expect(prefixByPattern(text, caret)).toEqual(expected);
  });

  it("equals the pattern on random texts", () => {
    const alphabet = "ab_Z09- .\n-é";
    let seed = 7;
    const random = (): number => ((seed = (seed * 1103515245 + 12345) % 2147483648) / 2147483648);
    for (let round = 0; round < 3000; round += 1) {
      const length = Math.floor(random() * 12);
      let text = "";
      for (let index = 0; index < length; index += 1) text += alphabet[Math.floor(random() * alphabet.length)];
      const caret = Math.floor(random() * (text.length + 1));
      expect(getWordPrefix(text, caret), JSON.stringify([text, caret])).toEqual(prefixByPattern(text, caret));
    }
  });
});

describe("collectDocumentWords", () => {
  it("keeps distinct spellings of 3 to 64 characters that start with the prefix, not the prefix itself", () => {
    const long = `co${"x".repeat(63)}`;
    expect(collectDocumentWords(`co Color color color cob ${long} CO coat-x`, "co", 0)).toEqual(["Color", "color", "cob", "coat-x"]);
  });

  it("stops at 40 words and reads only 40,000 characters around the caret", () => {
    const many = Array.from({ length: 60 }, (_, index) => `word${index}`).join(" ");
    expect(collectDocumentWords(many, "wo", 0)).toHaveLength(40);
    const far = `farword ${" ".repeat(50000)}near`;
    expect(collectDocumentWords(far, "fa", far.length)).toEqual([]);
    expect(collectDocumentWords(far, "fa", 0)).toEqual(["farword"]);
  });
});

describe("findOpenTag", () => {
  it.each([
    ["<div>\n<p>text", "p"],
    ["<div>\n<p>text</p>\n", "div"],
    ["<div><br><img src=x><input/><x-a /><span / >", "div"],
    ["<div><p></div>", null],
    ["<ul><li>a</LI>", "ul"],
    ["<div><!-- <p> --><?php echo '<span>'; ?>", "div"],
    ["<section></p>", "section"],
    ["text only", null],
    ["<My:Tag a='1'>", "My:Tag"],
  ])("%j leaves %j open", (text, name) => {
    expect(findOpenTag(text)?.name ?? null).toBe(name);
  });
});

describe("buildClosingTag", () => {
  it.each([
    ["after text on the line", "<div>\n  <p>text", 16, { text: "</p>", replaceStart: 16 }],
    ["on a blank line, re-indented to the opening tag", "  <div>\n      ", 14, { text: "  </div>", replaceStart: 8 }],
    ["with a tab indentation", "\t<ul>\n", 6, { text: "\t</ul>", replaceStart: 6 }],
  ])("%s", (_name, text, offset, expected) => {
    const tag = findOpenTag(text.slice(0, offset))!;
    expect(buildClosingTag(text, offset, tag)).toEqual(expected);
  });
});

describe("suggestionItemsAt", () => {
  it("offers the closing tag after </ in markup, and nothing else", () => {
    const text = "<div>\n<p>text</";
    expect(suggestionItemsAt(text, text.length, "html")).toEqual([
      { label: "</p>", insertText: "</p>", replaceStart: text.length - 2, replaceEnd: text.length, kind: "tag" },
    ]);
    expect(suggestionItemsAt("text</", 6, "html")).toEqual([]);
    expect(suggestionItemsAt("<p>co</", 7, "md")).toEqual([]);
  });

  it("offers color among the CSS keywords, then words of the document, and no keyword equal to the prefix", () => {
    const text = "a { colspan: 1; co";
    const items = suggestionItemsAt(text, text.length, "css");
    expect(items.map((item) => [item.label, item.kind])).toEqual([["color", "keyword"], ["colspan", "word"]]);
    expect(items[0]).toMatchObject({ replaceStart: text.length - 2, replaceEnd: text.length, insertText: "color" });
    expect(suggestionItemsAt("color", 5, "css").map((item) => item.label)).toEqual([]);
  });

  it("gives the keywords, then at most 8 words, 12 in all", () => {
    const words = Array.from({ length: 20 }, (_, index) => `bo-item${index}`).join(" ");
    const text = `${words} bo`;
    const items = suggestionItemsAt(text, text.length, "css");
    expect(items.filter((item) => item.kind === "keyword").map((item) => item.label)).toEqual([
      "border",
      "border-radius",
      "bottom",
      "box-shadow",
    ]);
    expect(items.filter((item) => item.kind === "word").map((item) => item.label)).toEqual(
      Array.from({ length: 8 }, (_, index) => `bo-item${index}`),
    );
    expect(items).toHaveLength(12);
    // A document word spelt like a keyword is not offered twice.
    expect(suggestionItemsAt("Border bo", 9, "css").filter((item) => item.label.toLowerCase() === "border")).toHaveLength(1);
  });

  it("one letter or a caret inside a word shows nothing", () => {
    expect(suggestionItemsAt("const c", 7, "js")).toEqual([]);
    expect(suggestionItemsAt("const cox", 8, "js")).toEqual([]);
  });
});

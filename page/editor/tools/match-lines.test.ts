// @vitest-environment node
import { afterEach, describe, expect, it, test } from "vitest";
import { editorState } from "../state";
import { makeUntitledTab } from "../tab-record";
import { dispatchEdit } from "../model/dispatch";
import { undoHistory } from "../model/history";
import { bracketLineReach, findBracketMatchLines } from "./bracket-match";
import { findMatchLines, findMatchingTag, findTagAtCaret, parseTagAt, TagWalk, walkTags, type TagToken } from "./tag-match";

/** The caret is where "|" stands; the marker is removed from the text. */
function at(source: string): [string, number] {
  const caret = source.indexOf("|");
  return [source.slice(0, caret) + source.slice(caret + 1), caret];
}

describe("findBracketMatchLines", () => {
  test.each([
    // source with caret, lines
    ["f(|)", [1]], // both on one line
    ["if (a) {|\n  b\n}", [1, 3]], // "{" just before the caret
    ["if (a) |{\n  b\n}", [1, 3]], // distance 0 beats the ")" at distance 1
    ["a)|(\nb)", [1, 2]], // distance 0 is the "(" after the caret
    ["(x) |y (\n)", [1]], // ")" and the last "(" both at distance 2: the earlier ")" wins
    ["(|)x(\n)", [1]], // ")" at distance 0 before "(" at distance 1
    ["{x|}", [1]],
    ["{\n a)| \n}", []], // ")" has no partner and the "{" lies on another line
    ["x |) y", []], // the only bracket has no partner
    ["no brackets|", []],
    ["|", []],
    ["(\n\n|\n)", []], // the caret line holds no bracket
    ["a = [|\n// ]\n]", [1, 2]], // a "]" in a comment closes it
    ["(|a\n(b)\nc)", [1, 3]], // a pair inside is passed over
    ["(a\n(b)\nc)|", [1, 3]], // and so it is walking back from a closer
    ["{[\n(\n]|\n)}", [1, 3]], // brackets of other kinds do not count
    ["(|\n(x)", []], // the opener's closer belongs to a later opener
    ["（|\n)", []], // full-width forms are no brackets
    ['f|("(")\n)', [1, 2]], // a "(" in a string opens like any other
    ["(|b\n/* ) */\n)", [1, 2]], // a ")" in a comment closes
  ])("%j", (source, lines) => {
    const [text, caret] = at(source);
    expect(findBracketMatchLines(text, caret)).toEqual(lines);
  });

  test("equal distances on both sides try the earlier bracket first", () => {
    // "(" at 0 pairs on line 2, "]" at 2 pairs on line 1: both at distance 1 from the caret at 1.
    const text = "(x]\n)[";
    expect(findBracketMatchLines(text, 1)).toEqual([1, 2]);
    const reversed = "[(x)\n]";
    // "(" at 1 and ")" at 3 around the caret at 2: "(" first, pairs with ")" on line 1.
    expect(findBracketMatchLines(reversed, 2)).toEqual([1]);
  });
});

const partnerOfOpener: Readonly<Record<string, string>> = { "(": ")", "[": "]", "{": "}" };
const partnerOfCloser: Readonly<Record<string, string>> = { ")": "(", "]": "[", "}": "{" };

/** The partner of the bracket at `index`, found by counting the depth of its kind from there on, or null. */
function partnerBySearch(text: string, index: number): number | null {
  const character = text[index]!;
  const forward = character in partnerOfOpener;
  const partner = forward ? partnerOfOpener[character] : partnerOfCloser[character];
  if (partner === undefined) return null;
  let depth = 0;
  for (let at = index; at >= 0 && at < text.length; at += forward ? 1 : -1) {
    if (text[at] === character) depth += 1;
    else if (text[at] === partner && (depth -= 1) === 0) return at;
  }
  return null;
}

/** The straightforward answer: each bracket of the caret's line, nearest first, searched for its partner on its own. */
function referenceMatchLines(text: string, caret: number): number[] {
  const start = text.lastIndexOf("\n", caret - 1) + 1;
  const lineFeed = text.indexOf("\n", caret);
  const end = lineFeed === -1 ? text.length : lineFeed;
  const candidates: number[] = [];
  for (let index = start; index < end; index += 1) if ("()[]{}".includes(text[index]!)) candidates.push(index);
  candidates.sort((a, b) => Math.abs(a - caret) - Math.abs(b - caret) || a - b);
  const lineOf = (offset: number) => text.slice(0, offset).split("\n").length;
  for (const index of candidates) {
    const partner = partnerBySearch(text, index);
    if (partner !== null) return [...new Set([lineOf(index), lineOf(partner)])].sort((a, b) => a - b);
  }
  return [];
}

describe("findBracketMatchLines against the straightforward search", () => {
  test("every caret of generated texts", () => {
    let seed = 7;
    const next = () => (seed = (seed * 1103515245 + 12345) % 2147483648) / 2147483648;
    for (let sample = 0; sample < 300; sample += 1) {
      const length = 1 + Math.floor(next() * 14);
      const text = Array.from({ length }, () => "([{)]}\nx"[Math.floor(next() * 8)]).join("");
      for (let caret = 0; caret <= text.length; caret += 1) {
        expect(findBracketMatchLines(text, caret), `${JSON.stringify(text)} at ${caret}`).toEqual(referenceMatchLines(text, caret));
      }
    }
  });

  test.each([
    ["100,000 openers and no closer", "[".repeat(100000), 100000, []],
    ["100,000 closers and no opener", "]".repeat(100000), 0, []],
    ["openers on a long line closed on the next", `${"(".repeat(50000)}\n${")".repeat(50000)}`, 50000, [1, 2]],
    ["a long line of closers after a line of openers", `${"{".repeat(60000)}\n${"}".repeat(30000)}`, 60001, [1, 2]],
    // Far along a long line only the brackets near the caret count: the pair at the line's start is out of reach.
    ["a pair out of reach on a long line", `(\n)${"x".repeat(bracketLineReach + 10)}(`, bracketLineReach + 13, []],
    ["a pair just within reach on a long line", `(\n)${"x".repeat(bracketLineReach - 2)}(`, bracketLineReach + 1, [1, 2]],
    ["an opener near the caret closed past the reach", `${"x".repeat(3 * bracketLineReach)}(${"y".repeat(2 * bracketLineReach)})`, 3 * bracketLineReach + 1, [1]],
    ["a closer near the caret opened before the reach", `(${"y".repeat(2 * bracketLineReach)})${"x".repeat(3 * bracketLineReach)}`, 2 * bracketLineReach + 1, [1]],
    ["a megabyte of openers with the caret in the middle", "[".repeat(1000000), 500000, []],
  ])("%s", (_name, text, caret, lines) => {
    expect(findBracketMatchLines(text, caret)).toEqual(lines);
  });
});

describe("parseTagAt", () => {
  test.each([
    ["<div>", { name: "div", start: 0, end: 5, closing: false, selfClosing: false }],
    ["</Div >", { name: "Div", start: 0, end: 7, closing: true, selfClosing: false }],
    ["<br>", { name: "br", start: 0, end: 4, closing: false, selfClosing: true }],
    ["<IMG src=x>", { name: "IMG", start: 0, end: 11, closing: false, selfClosing: true }],
    ["<x-foo/>", { name: "x-foo", start: 0, end: 8, closing: false, selfClosing: true }],
    ["<a href='/' / >", { name: "a", start: 0, end: 15, closing: false, selfClosing: true }],
    ['<a title="a>b">', { name: "a", start: 0, end: 15, closing: false, selfClosing: false }],
    ["<a title='it\\'s >'>", { name: "a", start: 0, end: 19, closing: false, selfClosing: false }],
    ["<Btn onClick={() => go(a > b)}>", { name: "Btn", start: 0, end: 31, closing: false, selfClosing: false }],
    ["<svg:rect.x_y/>", { name: "svg:rect.x_y", start: 0, end: 15, closing: false, selfClosing: true }],
  ])("%j", (text, tag) => {
    expect(parseTagAt(text, 0)).toEqual(tag);
  });

  test.each([["< div>"], ["<1a>"], ["a < b"], ["<a <b>"], ["<div"], ['<a title="x>'], ["</>"], ["<"]])(
    "%j is no tag",
    (text) => {
      expect(parseTagAt(text, text.indexOf("<"))).toBeNull();
    },
  );
});

describe("walkTags", () => {
  const names = (text: string, from = 0, to = text.length): string[] => {
    const seen: string[] = [];
    walkTags(text, from, to, (tag) => {
      seen.push((tag.closing ? "/" : "") + tag.name);
    });
    return seen;
  };

  test.each([
    ["<a><!-- <b> --></a>", ["a", "/a"]],
    ["<a><![CDATA[ <b> ]]></a>", ["a", "/a"]],
    ["<?xml <b> ?><a/>", ["a"]],
    ["<!DOCTYPE html><p>", ["p"]],
    ["<script>if (a<b) x = '<i>'</script><p>", ["script", "/script", "p"]],
    ["<STYLE>a>b{}</style ><p>", ["STYLE", "/style", "p"]],
    ["<textarea><b></textarea><i>", ["textarea", "/textarea", "i"]],
    ["<title>a</titles></title>", ["title", "/title"]], // "</titles" is not its end
    ["<script><p></p>", ["script"]], // never closed: hides the rest
    ["<!-- open <a>", []],
    ["x < y && y > z <b>", ["b"]],
  ])("%j", (text, seen) => {
    expect(names(text)).toEqual(seen);
  });

  test("false stops the walk; from and to limit where tags start", () => {
    const seen: string[] = [];
    walkTags("<a><b><c>", 0, 99, (tag) => {
      seen.push(tag.name);
      return tag.name !== "b";
    });
    expect(seen).toEqual(["a", "b"]);
    expect(names("<a><b><c>", 3, 6)).toEqual(["b"]);
  });
});

describe("findTagAtCaret and findMatchingTag", () => {
  const partnerOf = (source: string): string | null => {
    const [text, caret] = at(source);
    const tag = findTagAtCaret(text, caret);
    const partner = tag && findMatchingTag(text, tag);
    return partner ? text.slice(partner.start, partner.end) : null;
  };

  test.each([
    ["<div>|\n</div>", "</div>"],
    ["|<div><div></div>\n</div>", "</div>"], // depth: the outer pair
    ["<div><div>|</div>\n</div>", "</div>"], // two tags at distance 0: the earlier, the inner <div>
    ["<div>\n<div></div>\n</div>|", "<div>"],
    ["<Div>|</div>", null], // names compare with their case
    ["<br>|", null],
    ["<img src=x>|", null],
    ["<p/>|", null],
    ["<p>|", null], // no closing tag at all
    ["</p>|", null], // a closing tag without an opener
    ["<a>x</a> <b>|y</b>", "</b>"],
    ["<a>|x</a>", "</a>"], // caret at the end of <a> counts as inside it
    ["<Script>x|</script>", null], // raw-text closing of another case is found, not paired
    ["<script>|\nvar a = '<b>';\n</script>", "</script>"],
    ['<Btn onClick={() => a > b}>|\n</Btn>', "</Btn>"],
    ["<ul>\n  <li>one</li>\n  <li>|two</li>\n</ul>", "</li>"],
  ])("%j", (source, partner) => {
    expect(partnerOf(source)).toBe(partner);
  });

  test("a caret line without '<' has no tag", () => {
    expect(findTagAtCaret("<a>\nplain\n</a>", 6)).toBeNull();
  });

  test("equal distances keep text order", () => {
    const text = "<a></a>";
    const tag = findTagAtCaret(text, 3) as TagToken; // end of <a> and start of </a>
    expect(tag.closing).toBe(false);
  });

  test("a tag that begins on an earlier line and ends on the caret line touches it", () => {
    const [text, caret] = at("<div\n  class='x'>|<i>");
    expect(findTagAtCaret(text, caret)).toMatchObject({ name: "div", start: 0 });
  });
});

/** The straightforward answer: every tag walked from the text's start, the nearest touching the caret's line. */
function referenceTagAtCaret(text: string, caret: number): TagToken | null {
  const start = text.lastIndexOf("\n", caret - 1) + 1;
  const lineFeed = text.indexOf("\n", caret);
  const end = lineFeed === -1 ? text.length : lineFeed;
  if (!text.slice(start, end).includes("<")) return null;
  let best: TagToken | null = null;
  let bestDistance = Infinity;
  walkTags(text, 0, end, (tag) => {
    if (tag.start >= end || tag.end <= start) return;
    const distance = caret >= tag.start && caret <= tag.end ? 0 : Math.min(Math.abs(tag.start - caret), Math.abs(tag.end - caret));
    if (distance < bestDistance) [best, bestDistance] = [tag, distance];
  });
  return best;
}

describe("the tag walk of a whole text, followed along edits", () => {
  const pieces = ["<a>", "</a>", "<b x='>'>", "</b>", "<script>", "</script>", "<!--", "-->", "<![CDATA[", "]]>", "<?", "?>", "<br/>", "<", ">", "'", '"', "{", "}", "\n", "text ", "x".repeat(700)];
  let seed = 11;
  const next = () => (seed = (seed * 1103515245 + 12345) % 2147483648) / 2147483648;
  const generated = (count: number) => Array.from({ length: count }, () => pieces[Math.floor(next() * pieces.length)]).join("");

  test("every caret of generated texts finds what the walk from the start finds", () => {
    for (let sample = 0; sample < 200; sample += 1) {
      const text = generated(1 + Math.floor(next() * 12));
      const walk = new TagWalk(text);
      for (let caret = 0; caret <= text.length; caret += 1) {
        expect(findTagAtCaret(text, caret, walk), `${JSON.stringify(text)} at ${caret}`).toEqual(referenceTagAtCaret(text, caret));
      }
    }
  });

  test("after edits anywhere (texts of many stops), carets near and far find what a fresh walk finds", () => {
    for (let sample = 0; sample < 40; sample += 1) {
      let text = generated(200);
      const walk = new TagWalk(text);
      for (let edit = 0; edit < 6; edit += 1) {
        // Asked at a few carets, the walk keeps stops as far as those.
        for (let ask = 0; ask < 3; ask += 1) findTagAtCaret(text, Math.floor(next() * text.length), walk);
        const from = Math.floor(next() * text.length);
        const to = Math.min(text.length, from + Math.floor(next() * 40));
        const edited = text.slice(0, from) + generated(Math.floor(next() * 3)) + text.slice(to);
        walk.follow(edited, from);
        text = edited;
        const carets = [from, Math.max(0, from - 1), from + 1, 0, text.length, ...Array.from({ length: 8 }, () => Math.floor(next() * (text.length + 1)))];
        for (const caret of carets) {
          if (caret > text.length) continue;
          expect(findTagAtCaret(text, caret, walk), `sample ${sample}, edit ${edit} at ${from}, caret ${caret}`).toEqual(referenceTagAtCaret(text, caret));
        }
      }
    }
  });

  // Texts of about 30,000 characters (several stops) and an edit whose effect on the caret's line the walk from the start sees.
  const lines = `${"<i>x</i> ".repeat(400)}\n`.repeat(8);
  test.each<[string, string, string, string]>([
    // name, text before the edit with "|" as the caret, text removed at the edit's place "^", text put in
    ["a comment closed before the caret", `<!--${lines}^${lines}<b>|${lines}-->`, "", "-->"],
    ["a comment opened before the caret", `${lines}^${lines}<b>|${lines}-->`, "", "<!--"],
    ["a raw-text element opened before the caret", `${lines}^${lines}<b>|${lines}</script>`, "", "<script>"],
    ["a quoted value that read past the caret now ends a tag", `<a title="${lines}<b>|${lines}" ^<x>`, "<", ""],
    ["a quoted value that ended a tag now fails", `<a title="${lines}<b>|${lines}" ^x>`, "", "<"],
  ])("%s", (_name, source, removed, inserted) => {
    const marked = source.replace("|", "");
    const from = marked.indexOf("^");
    const before = marked.replace("^", "");
    const caretBefore = source.replace("^", "").indexOf("|");
    const caret = caretBefore + (caretBefore >= from ? inserted.length - removed.length : 0);
    expect(before.slice(from, from + removed.length)).toBe(removed);
    const after = before.slice(0, from) + inserted + before.slice(from + removed.length);
    const walk = new TagWalk(before);
    findTagAtCaret(before, before.length, walk);
    expect(findTagAtCaret(before, caretBefore, walk)).toEqual(referenceTagAtCaret(before, caretBefore));
    walk.follow(after, from);
    const expected = referenceTagAtCaret(after, caret);
    expect(expected).not.toEqual(referenceTagAtCaret(before, caretBefore));
    expect(findTagAtCaret(after, caret, walk)).toEqual(expected);
  });

  test("typing at the end of a long text walks only near the caret", () => {
    let text = "<p>x</p> ".repeat(200000);
    const walk = new TagWalk(text);
    expect(findTagAtCaret(text, text.length, walk)).toEqual(referenceTagAtCaret(text, text.length));
    const stops = walk.stopCount;
    for (const typed of ["<", "i", ">", "y"]) {
      const from = text.length;
      text += typed;
      walk.follow(text, from);
      expect(findTagAtCaret(text, text.length, walk)).toEqual(referenceTagAtCaret(text, text.length));
      // Every stop but the last one or two stays: the walk goes on from there, not from the start.
      expect(walk.stopCount).toBeGreaterThanOrEqual(stops - 2);
      expect(walk.stopCount).toBeLessThanOrEqual(stops + 1);
    }
  });
});

describe("findMatchLines", () => {
  test.each([
    ["<div>|\n  <p>x</p>\n</div>", [1, 3]],
    ["<div>\n  <p>|x</p>\n</div>", [2]],
    ["<div>\n  (a|\n  )\n</div>", [2, 3]], // brackets only; no tag on the caret line
    ["<div>{|\n}</div>", [1, 2]], // bracket lines and the tag pair on line 1 and 2
    ["<br>|\n<br>", []],
    ["a < b|\nc > d", []],
    ["", []],
  ])("%j", (source, lines) => {
    const [text, caret] = at(source);
    expect(findMatchLines(text, caret)).toEqual(lines);
  });
});

describe("the tag pairs of the shown tab's text along its edits", () => {
  afterEach(() => {
    editorState.openTabs = [];
    editorState.activeTabId = null;
    undoHistory.discard(["first", "second"]);
  });
  const markup = `<hr>\n<ul>\n${"  <li>item</li>\n".repeat(3000)}</ul>\n<p>\n  plain\n</p>\n`;
  const plainLine = markup.indexOf("plain");
  const afterItem = markup.indexOf("item") + 4;
  const lastTag = markup.lastIndexOf("</p>");
  type Step = { tab: "first" | "second"; start: number; end: number; text: string; caret: number } | { show: "first" | "second"; caret: number };
  const key = (tab: "first" | "second", start: number, end: number, text: string, caret = start + text.length): Step => ({ tab, start, end, text, caret });
  it.each<[string, Step[]]>([
    ["a tag typed and erased: another state of the same text", [key("first", afterItem, afterItem, "<"), key("first", afterItem, afterItem + 1, ""), key("first", afterItem, afterItem, "<b>"), key("first", afterItem, afterItem + 3, "")]],
    ["a line closed then opened again, the same length as before", [key("first", 2, 3, "l"), key("first", 3, 4, "X"), key("first", 3, 4, ">")]],
    ["edits on a line without tags, then one on a line with them", [key("first", plainLine, plainLine, "x"), key("first", plainLine, plainLine + 1, ""), key("first", plainLine, plainLine, "y"), key("first", 0, 0, "<ol>\n"), key("first", afterItem, afterItem, " ")]],
    // The walk asked last stands for a text two edits back: it is not followed along the latest edit alone.
    ["a comment opened with the caret on a line without tags, then a key far after it", [{ show: "first", caret: lastTag }, key("first", 0, 0, "<!--", plainLine + 4), key("first", lastTag + 4, lastTag + 4, " ")]],
    ["a switch to another tab and back", [key("first", afterItem, afterItem, "x"), { show: "second", caret: 3 }, key("second", 3, 3, "<i>"), { show: "first", caret: afterItem }, key("first", afterItem, afterItem + 1, "")]],
  ])("%s", (_name, steps) => {
    const first = { ...makeUntitledTab("first"), text: markup };
    const second = { ...makeUntitledTab("second"), text: markup.slice(0, 400) };
    editorState.openTabs = [first, second];
    editorState.activeTabId = first.id;
    const tabs = { first, second };
    for (const step of steps) {
      if ("show" in step) editorState.activeTabId = step.show;
      else dispatchEdit(tabs[step.tab], { changes: [step], selection: [{ start: step.caret, end: step.caret }], cause: "input" });
      const tab = editorState.activeTabId === "first" ? first : second;
      const caret = step.caret;
      // Asked of the tab's own text and of another string of the same text: both as a walk of that text alone finds.
      const fresh = tab.text.split("").join("");
      const expected = findTagAtCaret(fresh, caret, new TagWalk(fresh));
      expect(findTagAtCaret(tab.text, caret)).toEqual(expected);
      expect(findTagAtCaret(fresh, caret)).toEqual(expected);
      expect(findMatchLines(tab.text, caret)).toEqual(findMatchLines(fresh, caret));
    }
  });
});

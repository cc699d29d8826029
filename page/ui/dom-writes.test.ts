import { beforeEach, describe, expect, it } from "vitest";
import { setAttr, setHidden, setMarkup, setText } from "./dom-writes";

let element: HTMLElement;

/** The mutations `write` makes on the element, as "type:attribute" strings. */
function mutationsOf(write: () => void): string[] {
  const observer = new MutationObserver(() => undefined);
  observer.observe(element, { attributes: true, childList: true, characterData: true, subtree: true });
  write();
  const records = observer.takeRecords();
  observer.disconnect();
  return records.map((record) => `${record.type}:${record.attributeName ?? ""}`);
}

beforeEach(() => {
  document.body.innerHTML = '<span id="field" hidden data-state="idle" style="height: 24px">12 rows</span>';
  element = document.getElementById("field")!;
});

describe("writes that leave an equal value alone", () => {
  it.each([
    ["hidden, already hidden", () => setHidden(element, true), []],
    ["shown, while hidden", () => setHidden(element, false), ["attributes:hidden"]],
    ["the same text", () => setText(element, "12 rows"), []],
    ["another text", () => setText(element, "13 rows"), ["childList:"]],
    ["the same attribute value", () => setAttr(element, "data-state", "idle"), []],
    ["another attribute value", () => setAttr(element, "data-state", "busy"), ["attributes:data-state"]],
    ["the same style text", () => setAttr(element, "style", "height: 24px"), []],
    ["a new attribute", () => setAttr(element, "data-extra", ""), ["attributes:data-extra"]],
  ])("%s", (_case, write, expected) => {
    expect(mutationsOf(write)).toEqual(expected);
  });

  it("leaves the element showing what was asked for", () => {
    setHidden(element, false);
    setText(element, "13 rows");
    setAttr(element, "data-state", "busy");
    expect([element.hidden, element.textContent, element.dataset.state]).toEqual([false, "13 rows", "busy"]);
  });
});

describe("markup written by the nodes that differ", () => {
  const line = '<span class="tok-keyword">const</span> <span class="tok-variable">value</span> = 1;';
  beforeEach(() => {
    element.innerHTML = line;
  });

  it.each([
    ["the same markup", line, []],
    ["one token's text", line.replace(">value<", ">valuex<"), ["characterData:"]],
    ["text after the last token", line.replace("= 1;", "= 12;"), ["characterData:"]],
    ["a token of another class", line.replace("tok-variable", "tok-function"), ["childList:"]],
    ["a token added at the end", `${line}<b>!</b>`, ["childList:"]],
    ["the last token gone", line.replace(" = 1;", ""), ["childList:"]],
    ["nothing", "", ["childList:", "childList:", "childList:", "childList:"]],
  ])("%s", (_case, html, expected) => {
    expect(mutationsOf(() => setMarkup(element, html))).toEqual(expected);
    expect(element.innerHTML).toBe(html);
  });

  it("keeps the element nodes whose tag and attributes stay, and writes the markup into an empty element", () => {
    const keyword = element.firstElementChild;
    setMarkup(element, line.replace("const", "let"));
    expect(element.firstElementChild).toBe(keyword);
    element.replaceChildren();
    setMarkup(element, line);
    expect(element.innerHTML).toBe(line);
  });

  it("escaped text stays text", () => {
    setMarkup(element, "a &lt;b&gt; &amp; c");
    expect([element.textContent, element.children.length]).toEqual(["a <b> & c", 0]);
  });
});

import { beforeEach, describe, expect, it } from "vitest";
import { setAttr, setHidden, setText } from "./dom-writes";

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

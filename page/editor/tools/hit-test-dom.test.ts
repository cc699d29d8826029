// The sources of `offsetAtPoint` on the real template. jsdom lays nothing
// out, so the web view's hit test is stood in for: like WebKitGTK it answers
// the text area itself with offset 0 while the text areas take the pointer.
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { el } from "../../ui";
import { editorState } from "../state";
import type { EditorTab } from "../tab-record";
import { showTabInEditor } from "../view/show-tab";
import { addTab, mountViewTestPage } from "../../test-support/view-test-page";
import { highlightLayer } from "../view/view-state";
import { offsetAtPoint } from "./hit-test-dom";

type CaretRangeFromPoint = (x: number, y: number) => Range | null;

const text = "alpha\n\tbeta gamma\n\nlast";
let tab: EditorTab;

const editor = () => el<HTMLTextAreaElement>("editor");
const input = () => el<HTMLTextAreaElement>("input-line-editor");

/** The text node of a drawn row that holds `needle`, and the needle's index in it. */
function drawnText(row: number, needle: string): { node: Text; index: number } {
  const walker = document.createTreeWalker(highlightLayer().children[row - 1]!, NodeFilter.SHOW_TEXT);
  for (let node = walker.nextNode() as Text | null; node; node = walker.nextNode() as Text | null) {
    const index = node.data.indexOf(needle);
    if (index !== -1) return { node, index };
  }
  throw new Error(`row ${row} has no "${needle}"`);
}

function collapsedRange(node: Node, offset: number): Range {
  const range = document.createRange();
  range.setStart(node, offset);
  return range;
}

/** The web view's hit test: the text area over everything, else what `underneath` gives. */
function standInHitTest(underneath: () => Range | null): ReturnType<typeof vi.fn<CaretRangeFromPoint>> {
  const hitTest = vi.fn<CaretRangeFromPoint>(() =>
    editor().style.pointerEvents === "none" ? underneath() : collapsedRange(editor(), 0),
  );
  (document as { caretRangeFromPoint?: CaretRangeFromPoint }).caretRangeFromPoint = hitTest;
  return hitTest;
}

beforeEach(() => {
  vi.useFakeTimers({ toFake: ["setTimeout", "clearTimeout", "requestAnimationFrame", "cancelAnimationFrame", "performance"] });
  mountViewTestPage();
  tab = addTab(text);
  editorState.activeTabId = tab.id;
  showTabInEditor(tab);
});

afterEach(() => {
  delete (document as { caretRangeFromPoint?: CaretRangeFromPoint }).caretRangeFromPoint;
  vi.useRealTimers();
});

describe("offsetAtPoint", () => {
  it.each([
    { name: "a word after a tab", row: 2, needle: "gamma", shift: 0, expected: text.indexOf("gamma") },
    { name: "inside a word", row: 2, needle: "gamma", shift: 2, expected: text.indexOf("gamma") + 2 },
    { name: "the first line", row: 1, needle: "alpha", shift: 3, expected: 3 },
    // An empty line is drawn as one blank, which is not part of the text.
    { name: "past an empty line's end", row: 3, needle: " ", shift: 1, expected: text.indexOf("\n\n") + 1 },
  ])("takes the highlight layer's hit when the text area answers nothing: $name", ({ row, needle, shift, expected }) => {
    const hit = drawnText(row, needle);
    const hitTest = standInHitTest(() => collapsedRange(hit.node, hit.index + shift));
    expect(offsetAtPoint(40, 60)).toBe(expected);
    expect(hitTest).toHaveBeenCalledTimes(2);
  });

  it("lets only the highlight layer take the pointer during its hit test, and restores every setting", () => {
    editor().style.pointerEvents = "auto";
    const during: string[] = [];
    standInHitTest(() => {
      during.push(highlightLayer().style.pointerEvents, editor().style.pointerEvents, input().style.pointerEvents);
      return null;
    });
    offsetAtPoint(40, 60);
    expect(during).toEqual(["auto", "none", "none"]);
    expect([highlightLayer().style.pointerEvents, editor().style.pointerEvents, input().style.pointerEvents]).toEqual([
      "",
      "auto",
      "",
    ]);
  });

  it.each([
    { name: "the hit test fails", underneath: (): Range | null => { throw new Error("no layout"); } },
    { name: "the hit lands outside the drawn lines", underneath: () => collapsedRange(el("line-numbers"), 0) },
    { name: "nothing is hit", underneath: () => null },
  ])("falls back on the estimate when $name, with the settings restored", ({ underneath }) => {
    standInHitTest(underneath);
    // Without a measuring context the estimate is the start of the row under
    // y: 60 px at the fallback row height of 24 px is row 3.
    expect(offsetAtPoint(40, 60)).toBe(text.indexOf("\n\n") + 1);
    expect(highlightLayer().style.pointerEvents).toBe("");
    expect(editor().style.pointerEvents).toBe("");
  });

  it("answers nothing without an active tab", () => {
    editorState.activeTabId = null;
    expect(offsetAtPoint(40, 60)).toBeNull();
  });
});

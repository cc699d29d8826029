import { beforeEach, describe, expect, it, vi } from "vitest";

const { withStubs } = await vi.hoisted(() => import("../../test-support/test-mocks"));

// Layout is not there in the test page: the caret's point is its column
// times ten, and the point a page lands on is read back as the offset of
// that x on the line the test names (its end when the line is shorter).
const page = vi.hoisted(() => ({
  selection: { start: 0, end: 0 },
  landOn: { start: 0, end: 0 },
  askedX: [] as number[],
}));

vi.mock("../tools/hit-test-dom", withStubs({
  caretPointIn: (_row: Element, _length: number, column: number) => ({ x: column * 10, y: 100 }),
  offsetAtPoint: (x: number) => {
    page.askedX.push(x);
    return Math.min(page.landOn.start + Math.round(x / 10), page.landOn.end);
  },
  drawnRowOf: () => document.createElement("div"),
}));
vi.mock("../settings-access", withStubs({ isWrapMode: () => true }));
vi.mock("./selection", withStubs({
  getEditorSelection: () => ({ ...page.selection }),
  getEditorSelectionDirection: () => "none",
  setDocumentSelection: (start: number, end: number) => {
    page.selection = { start, end };
  },
}));
vi.mock("./selection-sync", withStubs({ clearSearchHighlightFlag: () => undefined, scheduleSelectionSync: () => undefined }));
vi.mock("../dom", withStubs({
  editorTextArea: () => document.createElement("textarea"),
  isEditorComposing: () => false,
  documentScroller: () => scroller,
}));

const scroller = {
  scrollTop: 1000,
  clientHeight: 500,
  scrollHeight: 100000,
  getBoundingClientRect: () => ({ top: 0, bottom: 500 }),
  dispatchEvent: () => true,
};

import { editorState } from "../state";
import { makeUntitledTab } from "../tab-record";
import { pageWrappedArea } from "./wrap-paging";

const pageDown = () => pageWrappedArea(new KeyboardEvent("keydown", { key: "PageDown" }));

describe("a run of page keys in wrap mode", () => {
  // Line 1 is long, line 2 short, line 3 long again.
  const text = `${"a".repeat(40)}\nshort\n${"b".repeat(40)}`;
  const line2 = { start: 41, end: 46 };
  const line3 = { start: 47, end: 87 };

  beforeEach(() => {
    const tab = { ...makeUntitledTab("paged"), text, savedText: text };
    editorState.openTabs = [tab];
    editorState.activeTabId = tab.id;
    page.askedX = [];
  });

  it("comes back to the column it started from after passing a short line", () => {
    page.selection = { start: 30, end: 30 };
    page.landOn = line2;
    expect(pageDown()).toBe(true);
    // The short line holds the caret at its end, column 5.
    expect(page.selection).toEqual({ start: 46, end: 46 });
    page.landOn = line3;
    pageDown();
    expect(page.askedX).toEqual([300, 300]);
    expect(page.selection).toEqual({ start: 77, end: 77 });
  });

  it("starts from the caret's own column once the caret was moved otherwise", () => {
    page.selection = { start: 30, end: 30 };
    page.landOn = line2;
    pageDown();
    // An arrow key moved the caret to column 2 of the short line.
    page.selection = { start: 43, end: 43 };
    page.landOn = line3;
    pageDown();
    expect(page.askedX).toEqual([300, 20]);
  });
});

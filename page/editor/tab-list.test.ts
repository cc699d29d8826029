// @vitest-environment node
import { beforeEach, describe, expect, it } from "vitest";
import { editorState } from "./state";
import { insertOpenTab, removeOpenTabs, setActiveTabId, setOpenTabs, setTabOrder } from "./tab-list";
import { makeUntitledTab, type EditorTab } from "./tab-record";

const ids = (): string[] => editorState.openTabs.map((tab) => tab.id);
let a: EditorTab, b: EditorTab, c: EditorTab;

beforeEach(() => {
  [a, b, c] = ["a", "b", "c"].map((id) => makeUntitledTab(id));
  setOpenTabs([a, b, c], "b");
});

describe("the tab list", () => {
  it("inserts at an index or the end and activates the new tab", () => {
    const d = makeUntitledTab("d");
    insertOpenTab(d, 1);
    expect([ids(), editorState.activeTabId]).toEqual([["a", "d", "b", "c"], "d"]);
    const e = makeUntitledTab("e");
    insertOpenTab(e);
    expect([ids(), editorState.activeTabId]).toEqual([["a", "d", "b", "c", "e"], "e"]);
  });

  it("never activates an id that is not open", () => {
    setActiveTabId("missing");
    expect(editorState.activeTabId).toBe("b");
    setActiveTabId("c");
    expect(editorState.activeTabId).toBe("c");
  });

  it.each([
    { name: "the active tab, its left neighbour takes over", remove: ["b"], active: "a", left: ["a", "c"] },
    { name: "the first and active tab, the next first takes over", remove: ["a"], start: "a", active: "b", left: ["b", "c"] },
    { name: "a background tab, the active one stays", remove: ["c"], active: "b", left: ["a", "b"] },
    { name: "every tab, none is active", remove: ["a", "b", "c"], active: null, left: [] },
  ])("removes $name", ({ remove, start, active, left }) => {
    if (start) setActiveTabId(start);
    const removed = removeOpenTabs(
      (tab) => remove.includes(tab.id),
      (remaining, at) => remaining[Math.max(0, at - 1)],
    );
    expect(removed.map((tab) => tab.id)).toEqual(remove);
    expect([ids(), editorState.activeTabId]).toEqual([left, active]);
  });

  it("reorders only with a permutation of the open tabs", () => {
    setTabOrder(["c", "a", "b"]);
    expect(ids()).toEqual(["c", "a", "b"]);
    for (const bad of [["c", "a"], ["c", "a", "a"], ["c", "a", "x"]]) {
      setTabOrder(bad);
      expect(ids()).toEqual(["c", "a", "b"]);
    }
    expect(editorState.activeTabId).toBe("b");
  });
});

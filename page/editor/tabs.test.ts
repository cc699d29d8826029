import { beforeEach, describe, expect, it, vi } from "vitest";

// Showing a tab needs the whole page; only the calls matter here.
vi.mock("./view/show-tab", () => ({
  parkActiveTabView: vi.fn(),
  showTabInEditor: vi.fn(),
}));

import { parkActiveTabView, showTabInEditor } from "./view/show-tab";
import { editorState, getActiveTab } from "./state";
import { isTabDirty, makeUntitledTab, type EditorTab } from "./tab-record";
import { createUntitledTab } from "./tabs";

const UUID_V4 = /^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$/;

beforeEach(() => {
  vi.clearAllMocks();
  editorState.openTabs = [];
  editorState.activeTabId = null;
});

describe("isTabDirty", () => {
  const clean = makeUntitledTab("t");
  it.each<[string, Partial<EditorTab>, boolean]>([
    ["a new untitled tab", {}, false],
    ["changed text", { text: "x" }, true],
    ["text typed and deleted again", { text: "", savedText: "" }, false],
    ["changed line ending", { lineEnding: "\r\n" }, true],
    ["line ending switched back", { lineEnding: "\r\n", savedLineEnding: "\r\n" }, false],
    ["changed encoding", { encoding: "utf-8-bom" }, true],
    ["path, title, mode, view and fingerprint only", { path: "/a.txt", title: "Other", lightweightMode: true, scrollTop: 9, selectionEnd: 3, diskFingerprint: { length: 1, modifiedMs: null } }, false],
  ])("%s", (_case, change, dirty) => {
    expect(isTabDirty({ ...clean, ...change })).toBe(dirty);
  });
});

describe("active tab accessors", () => {
  it("give null without tabs", () => {
    expect(getActiveTab()).toBeNull();
  });

  it("follow the current list, never a stale record", () => {
    const light = { ...makeUntitledTab("a"), lightweightMode: true };
    editorState.openTabs = [light];
    editorState.activeTabId = "a";
    expect(getActiveTab()).toBe(light);
    editorState.openTabs = [];
    expect(getActiveTab()).toBeNull();
  });
});

describe("createUntitledTab", () => {
  it("appends untitled tabs with distinct v4 ids and activates the last", () => {
    const first = createUntitledTab();
    const second = createUntitledTab();
    expect(editorState.openTabs).toEqual([first, second]);
    expect(editorState.activeTabId).toBe(second.id);
    expect(first.id).not.toBe(second.id);
    for (const tab of [first, second]) {
      expect(tab.id).toMatch(UUID_V4);
      expect(tab).toMatchObject({ path: null, title: "Untitled", text: "", savedText: "", lineEnding: "\n", encoding: "utf-8", lightweightMode: false, diskFingerprint: null });
      expect(isTabDirty(tab)).toBe(false);
      expect(tab.markdownGuide).toBeUndefined();
    }
  });

  it("parks the old tab first, then shows the new one", () => {
    const order: string[] = [];
    vi.mocked(parkActiveTabView).mockImplementation(() => order.push(`park:${editorState.activeTabId}`));
    vi.mocked(showTabInEditor).mockImplementation((tab) => order.push(`show:${tab.id === editorState.activeTabId}`));
    editorState.openTabs = [makeUntitledTab("old")];
    editorState.activeTabId = "old";
    createUntitledTab();
    expect(order).toEqual(["park:old", "show:true"]);
  });

  it("puts a guide tab right after the active tab with its id as source", () => {
    editorState.openTabs = ["a", "b", "c"].map(makeUntitledTab);
    editorState.activeTabId = "b";
    const guide = createUntitledTab(true);
    expect(editorState.openTabs.map((tab) => tab.id)).toEqual(["a", "b", guide.id, "c"]);
    expect(guide.markdownGuide).toEqual({ scrollTop: 0, sourceTabId: "b" });
    expect(editorState.activeTabId).toBe(guide.id);
  });

  it("makes a lone guide tab without a source in an empty window", () => {
    const guide = createUntitledTab(true);
    expect(editorState.openTabs).toEqual([guide]);
    expect(guide.markdownGuide).toEqual({ scrollTop: 0, sourceTabId: null });
  });
});

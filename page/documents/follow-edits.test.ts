import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";

vi.mock("../shell", async () => (await import("../test-support/test-native")).shellMock());
vi.mock("../editor", async (importOriginal) => (await import("../test-support/test-native")).editorMock(await importOriginal()));

import { el } from "../ui";
import { editorState } from "../editor/state";
import { makeUntitledTab, type EditorTab } from "../editor/tab-record";
import { resetDocumentsTest } from "../test-support/test-native";
import { editTabText } from "../test-support/test-edits";
import { followEditsInDocuments } from "./follow-edits";
import { renderTabBar } from "./tab-bar";
import { connectDocumentsToEditor } from "./wiring";

const frames: FrameRequestCallback[] = [];
const runFrame = (): void => {
  for (const callback of frames.splice(0)) callback(performance.now());
};

function openFiles(...ids: string[]): EditorTab[] {
  editorState.openTabs = ids.map((id) => ({ ...makeUntitledTab(id), path: `/w/${id}.txt`, text: "abc", savedText: "abc" }));
  editorState.activeTabId = ids[0]!;
  renderTabBar();
  return editorState.openTabs;
}

const dots = () => [...el("tab-list").querySelectorAll<HTMLElement>(".dirty-dot")].map((dot) => dot.dataset.visible);

beforeEach(() => {
  resetDocumentsTest();
  connectDocumentsToEditor();
  frames.length = 0;
  vi.spyOn(globalThis, "requestAnimationFrame").mockImplementation((callback) => frames.push(callback));
  vi.spyOn(globalThis, "cancelAnimationFrame").mockImplementation((handle) => {
    frames[handle - 1] = () => {};
  });
});

afterEach(() => {
  // The edits scheduled a session save: its timer goes with the test.
  resetDocumentsTest();
  vi.mocked(requestAnimationFrame).mockRestore();
  vi.mocked(cancelAnimationFrame).mockRestore();
});

describe("the dirty dots after edits", () => {
  it("turn in the frame after the edit's, each tab's for its own text", () => {
    const [a, b] = openFiles("a", "b");
    const stop = followEditsInDocuments();
    try {
      editTabText(a!, "abcx");
      editTabText(b!, "abcy");
      editTabText(b!, "abc");
      runFrame();
      expect(dots()).toEqual(["false", "false"]);
      runFrame();
      expect(dots()).toEqual(["true", "false"]);
      editTabText(a!, "abc");
      runFrame();
      runFrame();
      expect(dots()).toEqual(["false", "false"]);
      expect(frames).toEqual([]);
    } finally {
      stop();
    }
  });

  it("stay as they are once the documents stop following the edits", () => {
    const [a] = openFiles("a");
    const stop = followEditsInDocuments();
    editTabText(a!, "abcx");
    stop();
    runFrame();
    runFrame();
    expect(dots()).toEqual(["false"]);
  });
});

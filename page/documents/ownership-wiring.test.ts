import { beforeEach, describe, expect, it, vi } from "vitest";

vi.mock("../shell", async () => (await import("../test-support/test-native")).shellMock());
vi.mock("../editor", async (importOriginal) => (await import("../test-support/test-native")).editorMock(await importOriginal()));

import { editorState } from "../editor/state";
import { makeUntitledTab, type EditorTab } from "../editor/tab-record";
import { settingsState } from "../ui";
import { emit, listen } from "../shell";
import { handleTabClaim, queryFileOwner } from "./ownership-wiring";
import { native, resetDocumentsTest } from "../test-support/test-native";
import { connectPanelsToDocuments } from "../app/wiring/panel-hooks";
import { connectDocumentsToEditor } from "./wiring";
import { makeTabClaim } from "./transfer";

function tab(id: string, path: string, text = "same"): EditorTab {
  return { ...makeUntitledTab(id), path, title: path, text, savedText: "same" };
}

beforeEach(() => {
  resetDocumentsTest();
  connectDocumentsToEditor();
  connectPanelsToDocuments();
  vi.clearAllMocks();
});

describe("queryFileOwner", () => {
  it("asks nobody and answers no owner at once when this is the only window", async () => {
    expect(await queryFileOwner("/w/a.txt")).toBeNull();
    expect(emit).not.toHaveBeenCalled();
    expect(listen).not.toHaveBeenCalled();
  });

  it("answers the owner that replies to this question", async () => {
    native.windows = [{ label: "main" }, { label: "detached-b" }];
    let handler: ((event: { event: string; payload: unknown }) => void) | null = null;
    vi.mocked(listen).mockImplementationOnce(async (_event, h) => {
      handler = h as typeof handler;
      return () => undefined;
    });
    vi.mocked(emit).mockImplementationOnce(async (_event, payload) => {
      const { requestId, path } = payload as { requestId: string; path: string };
      handler?.({ event: "", payload: { requestId: "other", ownerLabel: "detached-x", path } });
      handler?.({ event: "", payload: { requestId, ownerLabel: "detached-b", path } });
    });
    expect(await queryFileOwner("/w/a.txt")).toBe("detached-b");
  });

  it("gives up with no owner when nobody answers", async () => {
    native.windows = [{ label: "main" }, { label: "detached-b" }];
    vi.useFakeTimers();
    const owner = queryFileOwner("/w/a.txt");
    await vi.advanceTimersByTimeAsync(200);
    expect(await owner).toBeNull();
    vi.useRealTimers();
  });
});

describe("handleTabClaim", () => {
  it.each([
    ["a clean copy goes", "same", false, 0],
    ["a dirty copy stays when the person keeps it", "mine", false, 1],
    ["a dirty copy goes when the person agrees", "mine", true, 0],
  ])("%s", (_case, text, agree, left) => {
    editorState.openTabs = [tab("t1", "/w/a.txt", text)];
    editorState.activeTabId = "t1";
    const confirm = vi.spyOn(window, "confirm").mockReturnValue(agree);
    handleTabClaim(makeTabClaim("detached-b", tab("t9", "/w/a.txt", "theirs")));
    expect(editorState.openTabs).toHaveLength(left);
    expect(confirm).toHaveBeenCalledTimes(text === "same" ? 0 : 1);
  });

  it.each([
    ["en", "a.txt is now open in another window. Close this copy and lose its unsaved changes?"],
    ["de", "a.txt ist jetzt in einem anderen Fenster geöffnet. Diese Kopie schließen und ihre ungespeicherten Änderungen verwerfen?"],
  ] as const)("asks about a dirty copy in the interface language (%s)", (language, question) => {
    settingsState.uiLanguage = language;
    editorState.openTabs = [tab("t1", "/w/a.txt", "mine")];
    const confirm = vi.spyOn(window, "confirm").mockReturnValue(false);
    handleTabClaim(makeTabClaim("detached-b", tab("t9", "/w/a.txt", "theirs")));
    expect(confirm).toHaveBeenCalledWith(question);
    settingsState.uiLanguage = "en";
  });

  it("ignores its own claims", () => {
    editorState.openTabs = [tab("t1", "/w/a.txt")];
    handleTabClaim(makeTabClaim("main", tab("t9", "/w/a.txt")));
    expect(editorState.openTabs).toHaveLength(1);
  });
});

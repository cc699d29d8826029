import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";

vi.mock("../shell", async () => (await import("../test-support/test-native")).shellMock());
vi.mock("../editor", async (importOriginal) => (await import("../test-support/test-native")).editorMock(await importOriginal()));

import { editorState } from "../editor/state";
import { makeUntitledTab, type EditorTab } from "../editor/tab-record";
import { settingsState } from "../ui";
import { emit, getAllWindows, listen } from "../shell";
import { handleTabClaim, queryFileOwner } from "./ownership-wiring";
import { native, resetDocumentsTest } from "../test-support/test-native";
import { connectPanelsToDocuments } from "../app/wiring/panel-hooks";
import { connectDocumentsToEditor } from "./wiring";
import { makeTabClaim, OWNER_QUERY_LIMIT_MS } from "./transfer";

function tab(id: string, path: string, text = "same"): EditorTab {
  return { ...makeUntitledTab(id), path, title: path, text, savedText: "same" };
}

beforeEach(() => {
  resetDocumentsTest();
  connectDocumentsToEditor();
  connectPanelsToDocuments();
  vi.clearAllMocks();
});

type Answer = { requestId?: string; answererLabel: string; holds: boolean };

/**
 * The other windows' answer bus: `first` answer as the question is sent;
 * `later` answers the same question afterwards.
 */
function answeringWindows(first: readonly Answer[]): { later: (answer: Answer) => void } {
  let handler: ((event: { event: string; payload: unknown }) => void) | null = null;
  let asked = { requestId: "", path: "" };
  const send = (answer: Answer) =>
    handler?.({ event: "", payload: { requestId: asked.requestId, path: asked.path, ...answer } });
  vi.mocked(listen).mockImplementationOnce(async (_event, h) => {
    handler = h as typeof handler;
    return () => undefined;
  });
  vi.mocked(emit).mockImplementationOnce(async (_event, payload) => {
    asked = payload as typeof asked;
    for (const answer of first) send(answer);
  });
  return { later: send };
}

describe("queryFileOwner", () => {
  afterEach(() => vi.useRealTimers());

  it.each([
    ["this is the only window", () => undefined],
    [
      "the windows cannot be listed",
      () => {
        native.windows = [{ label: "main" }, { label: "detached-b" }];
        vi.mocked(getAllWindows).mockRejectedValueOnce(new Error("no window list"));
        vi.spyOn(console, "warn").mockImplementationOnce(() => undefined);
      },
    ],
  ])("asks nobody and answers no owner at once when %s", async (_case, arrange) => {
    arrange();
    vi.useFakeTimers();
    let owner: string | null | undefined;
    void queryFileOwner("/w/a.txt").then((label) => (owner = label));
    // No timer runs: the answer comes without waiting for the limit.
    await vi.advanceTimersByTimeAsync(0);
    expect(owner).toBeNull();
    expect(emit).not.toHaveBeenCalled();
    expect(listen).not.toHaveBeenCalled();
  });

  it("answers the owner that replies to this question", async () => {
    native.windows = [{ label: "main" }, { label: "detached-b" }];
    answeringWindows([
      { requestId: "other", answererLabel: "detached-x", holds: true },
      { answererLabel: "detached-b", holds: true },
    ]);
    expect(await queryFileOwner("/w/a.txt")).toBe("detached-b");
  });

  it("waits for a slow owner past the other windows' noes", async () => {
    native.windows = [{ label: "main" }, { label: "detached-a" }, { label: "detached-b" }];
    const bus = answeringWindows([{ answererLabel: "detached-a", holds: false }]);
    vi.useFakeTimers();
    let owner: string | null | undefined;
    const asked = queryFileOwner("/w/a.txt").then((label) => (owner = label));
    // Far past what a quick answer takes: still waiting for detached-b.
    await vi.advanceTimersByTimeAsync(OWNER_QUERY_LIMIT_MS / 2);
    expect(owner).toBeUndefined();
    bus.later({ answererLabel: "detached-b", holds: true });
    await asked;
    expect(owner).toBe("detached-b");
  });

  it("answers no owner as soon as every other window has said no", async () => {
    native.windows = [{ label: "main" }, { label: "detached-a" }, { label: "tab-preview-x" }];
    answeringWindows([{ answererLabel: "detached-a", holds: false }]);
    vi.useFakeTimers();
    const owner = queryFileOwner("/w/a.txt");
    await vi.advanceTimersByTimeAsync(0);
    expect(await owner).toBeNull();
  });

  it("gives up with no owner when a window never answers", async () => {
    native.windows = [{ label: "main" }, { label: "detached-b" }];
    vi.useFakeTimers();
    const owner = queryFileOwner("/w/a.txt");
    await vi.advanceTimersByTimeAsync(OWNER_QUERY_LIMIT_MS);
    expect(await owner).toBeNull();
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

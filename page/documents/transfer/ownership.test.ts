import { describe, expect, test } from "vitest";
import { makeUntitledTab, type EditorTab } from "../../editor/tab-record";
import { contentDigest } from "./content-digest";
import {
  answerOpenFileQuery,
  decideTabClaim,
  isAnswerTo,
  isHandoverConfirmation,
  makeTabClaim,
  readFocusFileTabRequest,
  readOpenFileQuery,
  readOpenFileQueryResponse,
  readTabClaim,
  takeOwnerAnswer,
  windowsToAsk,
  type TabClaim,
} from "./ownership";

function tab(id: string, path: string | null, text = "saved", savedText = "saved"): EditorTab {
  return { ...makeUntitledTab(id), path, text, savedText };
}

describe("payload readers", () => {
  test.each([
    [{ requestId: "r", sourceLabel: "main", path: "/a" }, { requestId: "r", sourceLabel: "main", path: "/a" }],
    [{ requestId: "r", sourceLabel: "main" }, null],
    [{ requestId: "r", sourceLabel: "main", path: "" }, null],
    [{ requestId: 1, sourceLabel: "main", path: "/a" }, null],
    ["not an object", null],
    [null, null],
  ])("readOpenFileQuery(%j)", (payload, expected) => {
    expect(readOpenFileQuery(payload)).toEqual(expected);
  });

  test.each([
    [{ path: "/a" }, { path: "/a" }],
    [{ path: "" }, null],
    [{}, null],
  ])("readFocusFileTabRequest(%j)", (payload, expected) => {
    expect(readFocusFileTabRequest(payload)).toEqual(expected);
  });

  test.each([
    [{ ownerLabel: "main", tabId: "t", path: "/a" }, { ownerLabel: "main", tabId: "t", path: "/a" }],
    [{ ownerLabel: "main", tabId: "t", path: null }, { ownerLabel: "main", tabId: "t", path: null }],
    [
      { ownerLabel: "main", tabId: "t", path: 3, sourceTabId: "s", contentDigest: "d" },
      { ownerLabel: "main", tabId: "t", path: null, sourceTabId: "s", contentDigest: "d" },
    ],
    [{ ownerLabel: "main", path: "/a" }, null],
  ])("readTabClaim(%j)", (payload, expected) => {
    expect(readTabClaim(payload)).toEqual(expected);
  });
});

describe("answering an open-file query", () => {
  const tabs = [tab("u", null), tab("a", "/work/A.txt"), tab("b", "/work/b.txt")];
  test.each([
    ["the window that has the path says so", "detached-1", "/work/A.txt", { requestId: "r", answererLabel: "main", path: "/work/A.txt", holds: true }],
    [
      "paths compare exactly: another letter case is another file",
      "detached-1",
      "/work/a.txt",
      { requestId: "r", answererLabel: "main", path: "/work/a.txt", holds: false },
    ],
    ["no such tab: it says it has not", "detached-1", "/work/c.txt", { requestId: "r", answererLabel: "main", path: "/work/c.txt", holds: false }],
    ["its own query is never answered", "main", "/work/A.txt", null],
  ])("%s", (_name, sourceLabel, path, expected) => {
    expect(answerOpenFileQuery({ requestId: "r", sourceLabel, path }, "main", tabs)).toEqual(expected);
  });

  test.each([
    [{ requestId: "r", answererLabel: "main", path: "/a", holds: true }, true],
    [{ requestId: "other", answererLabel: "main", path: "/a", holds: true }, false],
    [{ requestId: "r", answererLabel: "main", path: "/A", holds: true }, false],
  ])("isAnswerTo(%j)", (response, expected) => {
    expect(isAnswerTo(response, "r", "/a")).toBe(expected);
  });

  test.each([
    [{ requestId: "r", answererLabel: "main", path: "/a", holds: true }, { requestId: "r", answererLabel: "main", path: "/a", holds: true }],
    [{ requestId: "r", answererLabel: "main", path: "/a", holds: "yes" }, null],
    [{ requestId: "r", path: "/a", holds: false }, null],
  ])("readOpenFileQueryResponse(%j)", (payload, expected) => {
    expect(readOpenFileQueryResponse(payload)).toEqual(expected);
  });

  test("the windows asked are the others, tab previews left out", () => {
    expect([...windowsToAsk(["main", "detached-a", "tab-preview-x", "detached-b"], "detached-a")]).toEqual(["main", "detached-b"]);
  });

  test("an open waits for every asked window's no, and ends at the first yes", () => {
    const no = (label: string) => ({ requestId: "r", answererLabel: label, path: "/a", holds: false });
    const waiting = new Set(["main", "detached-a", "detached-b"]);
    expect(takeOwnerAnswer(waiting, no("main"))).toBeUndefined();
    expect(takeOwnerAnswer(waiting, no("main"))).toBeUndefined();
    expect(takeOwnerAnswer(waiting, no("detached-a"))).toBeUndefined();
    expect(takeOwnerAnswer(new Set(waiting), { ...no("detached-b"), holds: true })).toBe("detached-b");
    expect(takeOwnerAnswer(waiting, no("detached-b"))).toBeNull();
  });
});

describe("reacting to another window's claim", () => {
  const claimed = tab("moved", "/notes.txt", "their edits", "saved");
  const claim = makeTabClaim("detached-1", claimed, "moved");

  test.each([
    ["a clean copy of the path goes", tab("x", "/notes.txt"), [{ kind: "remove", tabId: "x" }]],
    ["a dirty copy with the claimed text goes", tab("x", "/notes.txt", "their edits"), [{ kind: "remove", tabId: "x" }]],
    ["a dirty copy with other text is never dropped without asking", tab("x", "/notes.txt", "my edits"), [{ kind: "ask", tabId: "x" }]],
    ["the same tab by id, clean", tab("moved", null), [{ kind: "remove", tabId: "moved" }]],
    ["another file stays", tab("x", "/other.txt", "my edits"), []],
    ["another letter case is another file", tab("x", "/Notes.txt"), []],
  ])("%s", (_name, local, expected) => {
    expect(decideTabClaim(claim, "main", [local])).toEqual(expected);
  });

  test("a copy with the same text but another line ending is not the same content", () => {
    const local = { ...tab("x", "/notes.txt", "their edits"), lineEnding: "\r\n" as const };
    expect(decideTabClaim(claim, "main", [local])).toEqual([{ kind: "ask", tabId: "x" }]);
  });

  test("a claim without a digest drops only clean copies", () => {
    const bare: TabClaim = { ownerLabel: "detached-1", tabId: "moved", path: "/notes.txt" };
    expect(decideTabClaim(bare, "main", [tab("x", "/notes.txt", "their edits"), tab("y", "/notes.txt")])).toEqual([
      { kind: "ask", tabId: "x" },
      { kind: "remove", tabId: "y" },
    ]);
  });

  test("its own claims and the guide tab are left alone", () => {
    expect(decideTabClaim(claim, "detached-1", [tab("x", "/notes.txt")])).toEqual([]);
    const guide: EditorTab = { ...tab("moved", null), markdownGuide: { scrollTop: 0, sourceTabId: null } };
    expect(decideTabClaim(claim, "main", [guide])).toEqual([]);
  });

  test("untitled tabs are matched by id only", () => {
    const untitledClaim = makeTabClaim("detached-1", tab("t1", null));
    expect(decideTabClaim(untitledClaim, "main", [tab("t2", null), tab("t1", null)])).toEqual([{ kind: "remove", tabId: "t1" }]);
  });

  test("the claim carries the claimed tab's digest", () => {
    expect(claim).toEqual({
      ownerLabel: "detached-1",
      tabId: "moved",
      path: "/notes.txt",
      sourceTabId: "moved",
      contentDigest: contentDigest(claimed),
    });
  });
});

describe("isHandoverConfirmation", () => {
  const handover = { tabId: "t", targetLabel: "detached-1" };
  test.each([
    [{ ownerLabel: "detached-1", tabId: "t", path: null }, true],
    [{ ownerLabel: "detached-1", tabId: "kept", path: "/a", sourceTabId: "t" }, true],
    [{ ownerLabel: "detached-2", tabId: "t", path: null }, false],
    [{ ownerLabel: "detached-1", tabId: "other", path: "/a" }, false],
  ])("%j", (claim, expected) => {
    expect(isHandoverConfirmation(handover, claim)).toBe(expected);
  });
});

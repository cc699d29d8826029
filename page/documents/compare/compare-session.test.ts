// @vitest-environment node
import { describe, expect, test } from "vitest";
import { makeUntitledTab, type EditorTab } from "../../editor/tab-record";
import { compareCloseFollowUp, planCompareAccept, planCompareOpen, prepareCompareText, type CompareSession } from "./compare-session";
import type { ExternalChange } from "./external-check";

function tab(text: string, path: string | null = "/left.txt"): EditorTab {
  return { ...makeUntitledTab("left"), path, text, savedText: text };
}

const CHANGE: ExternalChange = {
  tabId: "left",
  path: "/left.txt",
  diskText: "disk",
  lineEnding: "\r\n",
  fingerprint: { length: 4, modifiedMs: 9 },
};

describe("prepareCompareText", () => {
  test("drops a byte-order mark and turns every break into LF", () => {
    expect(prepareCompareText("\uFEFFa\r\nb\rc\n")).toBe("a\nb\nc\n");
  });

  test("a file with a byte-order mark compares equal to the same text without one", () => {
    expect(planCompareOpen(tab("first\nsecond"), prepareCompareText("\uFEFFfirst\r\nsecond"), "/right.txt")).toEqual({
      kind: "no-difference",
    });
  });
});

describe("planCompareOpen", () => {
  test("identical texts open no view", () => {
    expect(planCompareOpen(tab("same\ntext"), "same\ntext", "/left.txt")).toEqual({ kind: "no-difference" });
  });

  test("a difference opens a session on the tab's current text", () => {
    const left = { ...tab("a\nb\nc"), text: "a\nB\nc" };
    const opening = planCompareOpen(left, "a\nb\nc", "/right.txt");
    expect(opening.kind).toBe("open");
    if (opening.kind !== "open") return;
    expect(opening.summary).toEqual({ added: 0, removed: 0, changed: 1 });
    expect(opening.session).toEqual({ leftTabId: "left", rightText: "a\nb\nc", rightTitle: "/right.txt", externalChange: null });
    expect([opening.leftTitle, opening.rightTitle]).toEqual(["/left.txt", "/right.txt"]);
  });

  test("an untitled tab is titled by its stored title", () => {
    const opening = planCompareOpen(tab("x", null), "y", "/right.txt", CHANGE);
    expect(opening.kind === "open" && opening.leftTitle).toBe("Untitled");
    expect(opening.kind === "open" && opening.session.externalChange).toBe(CHANGE);
  });
});

describe("compareCloseFollowUp", () => {
  const external: CompareSession = { leftTabId: "left", rightText: "disk", rightTitle: "t", externalChange: CHANGE };
  const plain: CompareSession = { ...external, externalChange: null };
  test.each([
    ["ending a review brings its change back", external, true, { kind: "resume", change: CHANGE }],
    ["accepting a side settles it", external, false, { kind: "next" }],
    ["a plain comparison", plain, true, { kind: "next" }],
    ["no session", null, true, { kind: "next" }],
  ])("%s", (_name, session, resume, expected) => {
    expect(compareCloseFollowUp(session, resume)).toEqual(expected);
  });
});

describe("planCompareAccept", () => {
  const plain: CompareSession = { leftTabId: "left", rightText: "other file", rightTitle: "/right.txt", externalChange: null };
  const external: CompareSession = { ...plain, rightText: "disk", externalChange: CHANGE };

  test.each([
    ["no session", null, "right", { id: "left" }, { kind: "none" }],
    ["the left tab is gone", plain, "right", undefined, { kind: "close" }],
    ["plain, left: only closes", plain, "left", { id: "left" }, { kind: "accept", tabId: "left", replaceText: null, patch: {}, acknowledged: null }],
    [
      "plain, right: the other text, dirty until saved",
      plain,
      "right",
      { id: "left" },
      { kind: "accept", tabId: "left", replaceText: "other file", patch: {}, acknowledged: null },
    ],
    [
      "external, left: own text stays, the disk text becomes the saved one",
      external,
      "left",
      { id: "left" },
      {
        kind: "accept",
        tabId: "left",
        replaceText: null,
        patch: { savedText: "disk", savedLineEnding: "\r\n", diskFingerprint: CHANGE.fingerprint },
        acknowledged: CHANGE,
      },
    ],
    [
      "external, right: the disk text and its line ending",
      external,
      "right",
      { id: "left" },
      {
        kind: "accept",
        tabId: "left",
        replaceText: "disk",
        patch: { savedText: "disk", savedLineEnding: "\r\n", lineEnding: "\r\n", diskFingerprint: CHANGE.fingerprint },
        acknowledged: CHANGE,
      },
    ],
  ] as const)("%s", (_name, session, side, leftTab, expected) => {
    expect(planCompareAccept(session, side, leftTab)).toEqual(expected);
  });
});

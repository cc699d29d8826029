// @vitest-environment node
import { describe, expect, test } from "vitest";
import { makeUntitledTab, type EditorTab } from "../../editor/tab-record";
import type { FileFingerprint } from "../../editor";
import { isUnchangedFingerprint, judgeDiskText, knownFingerprint, restoreCheckOrder, shouldCheckActiveTab } from "./external-check";

function fileTab(id: string, path: string | null, savedText = ""): EditorTab {
  return { ...makeUntitledTab(id), path, text: savedText, savedText };
}

const FP: FileFingerprint = { length: 5, modifiedMs: 1000 };

describe("isUnchangedFingerprint", () => {
  test.each([
    ["same length and time", FP, FP, true],
    ["both without time", { length: 5, modifiedMs: null }, { length: 5, modifiedMs: null }, true],
    ["new time, same length", FP, { length: 5, modifiedMs: 2000 }, false],
    ["new length, same time", FP, { length: 6, modifiedMs: 1000 }, false],
    ["time lost", FP, { length: 5, modifiedMs: null }, false],
    ["nothing known", null, FP, false],
  ])("%s", (_name, known, current, expected) => {
    expect(isUnchangedFingerprint(known, current)).toBe(expected);
  });
});

test("knownFingerprint prefers the tab's own record", () => {
  const remembered = new Map([["/a.txt", { length: 1, modifiedMs: 1 }]]);
  expect(knownFingerprint({ diskFingerprint: FP }, remembered, "/a.txt")).toBe(FP);
  expect(knownFingerprint({ diskFingerprint: null }, remembered, "/a.txt")).toEqual({ length: 1, modifiedMs: 1 });
  expect(knownFingerprint({ diskFingerprint: null }, remembered, "/A.txt")).toBeNull();
});

describe("shouldCheckActiveTab", () => {
  const idle = { activeTab: { path: "/a.txt" }, checkRunning: false, promptShown: false, compareViewOpen: false };
  test.each([
    ["an idle file tab", idle, true],
    ["no active tab", { ...idle, activeTab: null }, false],
    ["an untitled tab", { ...idle, activeTab: { path: null } }, false],
    ["a check under way", { ...idle, checkRunning: true }, false],
    ["the prompt on screen", { ...idle, promptShown: true }, false],
    ["the compare view open", { ...idle, compareViewOpen: true }, false],
  ])("%s", (_name, state, expected) => {
    expect(shouldCheckActiveTab(state)).toBe(expected);
  });
});

test("restoreCheckOrder puts the active tab first and skips untitled ones", () => {
  const tabs = [fileTab("a", "/a"), fileTab("u", null), fileTab("b", "/b"), fileTab("c", "/c")];
  expect(restoreCheckOrder(tabs, "b").map((tab) => tab.id)).toEqual(["b", "a", "c"]);
  expect(restoreCheckOrder(tabs, "u").map((tab) => tab.id)).toEqual(["a", "b", "c"]);
  expect(restoreCheckOrder(tabs, null).map((tab) => tab.id)).toEqual(["a", "b", "c"]);
});

describe("judgeDiskText", () => {
  const tab = fileTab("t", "/notes.txt", "one\ntwo");

  test.each([
    ["the same text", "one\ntwo"],
    ["only the line endings changed", "one\r\ntwo"],
    ["only a byte-order mark added", "\uFEFFone\ntwo"],
  ])("no change: %s", (_name, raw) => {
    expect(judgeDiskText(tab, "/notes.txt", raw, FP)).toEqual({ kind: "same" });
  });

  test("unsaved edits alone are no change: the saved text is what counts", () => {
    expect(judgeDiskText({ ...tab, text: "edited" } as EditorTab, "/notes.txt", "one\ntwo", FP)).toEqual({ kind: "same" });
  });

  test("a different text is a change, in LF form with the file's own line ending", () => {
    expect(judgeDiskText(tab, "/notes.txt", "\uFEFFone\r\nTWO\r\n", FP)).toEqual({
      kind: "changed",
      change: { tabId: "t", path: "/notes.txt", diskText: "one\nTWO\n", lineEnding: "\r\n", fingerprint: FP },
    });
  });

  test.each([
    ["the tab was closed meanwhile", undefined],
    ["the tab now shows another file", fileTab("t", "/other.txt", "one\ntwo")],
    ["the path differs in letter case", fileTab("t", "/Notes.txt", "one\ntwo")],
  ])("gone: %s", (_name, current) => {
    expect(judgeDiskText(current, "/notes.txt", "changed", FP)).toEqual({ kind: "gone" });
  });
});

// @vitest-environment node
import { describe, expect, test } from "vitest";
import { isTabDirty, makeUntitledTab, type EditorTab } from "../../editor/tab-record";
import { applyExternalAnswer, reviewComparison } from "./external-answers";
import type { ExternalChange } from "./external-check";

function openTab(text: string, savedText: string, extra: Partial<EditorTab> = {}): EditorTab {
  return {
    ...makeUntitledTab("t"),
    path: "/notes.txt",
    text,
    savedText,
    selectionStart: 3,
    selectionEnd: 5,
    diskFingerprint: { length: 7, modifiedMs: 1 },
    ...extra,
  };
}

const CHANGE: ExternalChange = {
  tabId: "t",
  path: "/notes.txt",
  diskText: "from disk\n",
  lineEnding: "\r\n",
  fingerprint: { length: 11, modifiedMs: 2 },
};

describe("Use external changes", () => {
  test.each([
    ["a clean tab", openTab("saved", "saved")],
    ["a tab with unsaved edits", openTab("edited", "saved")],
  ])("%s ends clean with the disk text, its line ending and fingerprint", (_name, tab) => {
    const after = applyExternalAnswer(tab, "reload", CHANGE);
    expect(after).toMatchObject({
      text: "from disk\n",
      savedText: "from disk\n",
      lineEnding: "\r\n",
      savedLineEnding: "\r\n",
      selectionStart: 0,
      selectionEnd: 0,
      diskFingerprint: { length: 11, modifiedMs: 2 },
    });
    expect(isTabDirty(after)).toBe(false);
  });

  test("keeps the encoding", () => {
    const after = applyExternalAnswer(openTab("x", "x", { encoding: "utf-8-bom", savedEncoding: "utf-8-bom" }), "reload", CHANGE);
    expect(after.encoding).toBe("utf-8-bom");
    expect(after.savedEncoding).toBe("utf-8-bom");
  });
});

describe("Keep content open in Nebri", () => {
  test("unsaved edits stay and the tab is dirty against the new disk text", () => {
    const after = applyExternalAnswer(openTab("edited", "saved"), "keep", CHANGE);
    expect(after).toMatchObject({ text: "edited", savedText: "from disk\n", selectionStart: 3, selectionEnd: 5 });
    expect(after.diskFingerprint).toEqual(CHANGE.fingerprint);
    expect(isTabDirty(after)).toBe(true);
  });

  test("only the saved line ending follows the disk; the tab's own stays", () => {
    const after = applyExternalAnswer(openTab("from disk\n", "saved"), "keep", CHANGE);
    expect(after.lineEnding).toBe("\n");
    expect(after.savedLineEnding).toBe("\r\n");
    expect(isTabDirty(after)).toBe(true);
    const sameEnding = applyExternalAnswer(openTab("from disk\n", "saved"), "keep", { ...CHANGE, lineEnding: "\n" });
    expect(isTabDirty(sameEnding)).toBe(false);
  });
});

test("answers never share the change's fingerprint object", () => {
  const after = applyExternalAnswer(openTab("a", "a"), "keep", CHANGE);
  expect(after.diskFingerprint).not.toBe(CHANGE.fingerprint);
});

test.each([
  ["en", "/notes.txt (external changes)"],
  ["ja", "/notes.txt (外部で変更された内容)"],
  ["de", "/notes.txt (external changes)"],
] as const)("reviewComparison in %s", (language, title) => {
  expect(reviewComparison(CHANGE, language)).toEqual({ rightText: "from disk\n", rightTitle: title });
});

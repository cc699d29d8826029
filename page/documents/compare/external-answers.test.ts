// @vitest-environment node
import { describe, expect, test } from "vitest";
import { isTabDirty, makeUntitledTab, type EditorTab } from "../../editor/tab-record";
import { externalAnswerPatch, reviewComparison, type ExternalAnswer } from "./external-answers";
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

/** The record once the answer's fields are written into it, as the prompt does (after the editor took a reload's text). */
function answered(tab: EditorTab, answer: ExternalAnswer, change: ExternalChange = CHANGE): EditorTab {
  return Object.assign(tab, externalAnswerPatch(answer, change));
}

describe("Use external changes", () => {
  test.each([
    ["saved before with the tab's line ending", openTab("from disk\n", "saved")],
    ["saved before with another line ending", openTab("from disk\n", "saved", { lineEnding: "\n", savedLineEnding: "\n" })],
  ])("a tab holding the disk text, %s, ends clean with the disk's line ending and fingerprint", (_name, tab) => {
    const after = answered(tab, "reload");
    expect(after).toMatchObject({
      text: "from disk\n",
      savedText: "from disk\n",
      lineEnding: "\r\n",
      savedLineEnding: "\r\n",
      diskFingerprint: { length: 11, modifiedMs: 2 },
    });
    expect(isTabDirty(after)).toBe(false);
  });

  test("keeps the encoding", () => {
    const after = answered(openTab("from disk\n", "x", { encoding: "utf-8-bom", savedEncoding: "utf-8-bom" }), "reload");
    expect(after.encoding).toBe("utf-8-bom");
    expect(after.savedEncoding).toBe("utf-8-bom");
  });
});

describe("Keep content open in Nebri", () => {
  test("unsaved edits stay and the tab is dirty against the new disk text", () => {
    const after = answered(openTab("edited", "saved"), "keep");
    expect(after).toMatchObject({ text: "edited", savedText: "from disk\n", selectionStart: 3, selectionEnd: 5 });
    expect(after.diskFingerprint).toEqual(CHANGE.fingerprint);
    expect(isTabDirty(after)).toBe(true);
  });

  test("only the saved line ending follows the disk; the tab's own stays", () => {
    const after = answered(openTab("from disk\n", "saved"), "keep");
    expect(after.lineEnding).toBe("\n");
    expect(after.savedLineEnding).toBe("\r\n");
    expect(isTabDirty(after)).toBe(true);
    const sameEnding = answered(openTab("from disk\n", "saved"), "keep", { ...CHANGE, lineEnding: "\n" });
    expect(isTabDirty(sameEnding)).toBe(false);
  });
});

test("answers never share the change's fingerprint object", () => {
  const after = answered(openTab("a", "a"), "keep");
  expect(after.diskFingerprint).not.toBe(CHANGE.fingerprint);
});

test.each([
  ["en", "/notes.txt (external changes)"],
  ["ja", "/notes.txt (外部で変更された内容)"],
  ["de", "/notes.txt (external changes)"],
] as const)("reviewComparison in %s", (language, title) => {
  expect(reviewComparison(CHANGE, language)).toEqual({ rightText: "from disk\n", rightTitle: title });
});

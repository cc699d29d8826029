// @vitest-environment node
import { describe, expect, it } from "vitest";
import { matchGlobalShortcut, pickEscapeModal, type FocusContext, type KeyChord } from "./shortcuts";

const NONE: FocusContext = { editorFocused: false, previewFocused: false, inputLineFocused: false };
const EDITOR: FocusContext = { ...NONE, editorFocused: true };
const INPUT_LINE: FocusContext = { ...NONE, editorFocused: true, inputLineFocused: true };
const PREVIEW: FocusContext = { ...NONE, previewFocused: true };

function chord(keys: string): KeyChord {
  const parts = keys.split("+");
  const key = parts.pop() as string;
  return {
    key,
    ctrlKey: parts.includes("Ctrl"),
    metaKey: parts.includes("Cmd"),
    altKey: parts.includes("Alt"),
    shiftKey: parts.includes("Shift"),
  };
}

describe("matchGlobalShortcut", () => {
  it.each([
    ["Ctrl+Shift+A", EDITOR, "alignSelection"],
    ["Ctrl+Shift+A", NONE, null],
    ["Ctrl+Shift+Z", EDITOR, "redo"],
    ["Ctrl+Shift+Z", PREVIEW, "redo"],
    ["Ctrl+Shift+Z", NONE, null],
    ["Ctrl+a", INPUT_LINE, "selectWholeDocument"],
    ["Ctrl+a", EDITOR, null],
    ["Ctrl+z", EDITOR, "undo"],
    ["Cmd+z", PREVIEW, "undo"],
    ["Ctrl+z", NONE, null],
    ["Ctrl+Alt+z", EDITOR, null],
    ["Ctrl+y", EDITOR, "redo"],
    ["Ctrl+e", EDITOR, "goToLineEnd"],
    ["Ctrl+e", NONE, null],
    ["Ctrl+l", EDITOR, "goToFileEnd"],
    ["Ctrl+s", NONE, "save"],
    ["Cmd+S", NONE, "save"],
    ["Ctrl+Shift+S", EDITOR, null],
    ["Ctrl+f", NONE, "find"],
    ["Ctrl+h", NONE, "replace"],
    ["Ctrl+r", NONE, "symbols"],
    ["Ctrl+/", EDITOR, "toggleLineComments"],
    ["Ctrl+/", NONE, null],
    ["Ctrl+d", EDITOR, "addNextMatch"],
    ["s", EDITOR, null],
    ["Shift+s", EDITOR, null],
    ["Alt+s", EDITOR, null],
    ["Ctrl+q", EDITOR, null],
  ] as const)("%s with focus %o gives %s", (keys, focus, action) => {
    expect(matchGlobalShortcut(chord(keys), focus)).toBe(action);
  });

  it("matches the letter whatever its case", () => {
    expect(matchGlobalShortcut({ ...chord("Ctrl+Shift+Z"), key: "Z" }, EDITOR)).toBe("redo");
    expect(matchGlobalShortcut({ ...chord("Ctrl+Shift+A"), key: "A" }, EDITOR)).toBe("alignSelection");
  });
});

describe("pickEscapeModal", () => {
  it.each([
    [["contact-modal", "large-file-modal"], "large-file-modal"],
    [["contact-modal"], "contact-modal"],
    [["path-entry-modal", "app-update-modal"], "app-update-modal"],
    [["distribution-settings-success-modal", "non-monospace-font-modal"], "non-monospace-font-modal"],
    [["lsp-install-modal", "path-entry-modal"], "lsp-install-modal"],
    [[], null],
  ] as const)("with %o shown answers %s", (shown, expected) => {
    expect(pickEscapeModal((id) => (shown as readonly string[]).includes(id))).toBe(expected);
  });
});

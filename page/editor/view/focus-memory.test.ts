// The focus memory on the real template: what a window resize remembers and
// what comes back 180 ms after it, or does not.
import { afterEach, beforeAll, beforeEach, describe, expect, it, vi } from "vitest";
import { el } from "../../ui";
import { editorState } from "../state";
import type { EditorTab } from "../tab-record";
import { addTab, mountViewTestPage, showSettled } from "../../test-support/view-test-page";
import { restoreEditorFocus } from "../tools/focus-memory";
import { forgetSavedEditorFocus, registerFocusMemoryListeners, rememberEditorFocus } from "./focus-memory";

const text = "first line\nsecond line\nthird";
const saved = { start: 13, end: 17 };
let tab: EditorTab;
let windowHasFocus = true;

const editor = () => el<HTMLTextAreaElement>("editor");
const input = () => el<HTMLTextAreaElement>("input-line-editor");

/** Where the focus is and the document selection as the tab and `#editor` hold it. */
function editorFocusState(): { focus: string; tab: number[]; editor: (number | string)[] } {
  const focused = document.activeElement;
  return {
    focus: focused === input() || focused === editor() ? "editor" : focused && focused !== document.body ? focused.id : "none",
    tab: [tab.selectionStart, tab.selectionEnd],
    editor: [editor().selectionStart, editor().selectionEnd, editor().selectionDirection],
  };
}

async function afterRestore(ms = 180): Promise<void> {
  await vi.advanceTimersByTimeAsync(ms);
  await vi.advanceTimersToNextFrame();
}

const restored = { focus: "editor", tab: [saved.start, saved.end], editor: [saved.start, saved.end, "backward"] };

beforeAll(() => {
  vi.useFakeTimers({ toFake: ["setTimeout", "clearTimeout", "requestAnimationFrame", "cancelAnimationFrame", "performance"] });
  vi.spyOn(document, "hasFocus").mockImplementation(() => windowHasFocus);
  registerFocusMemoryListeners();
});

beforeEach(async () => {
  mountViewTestPage();
  windowHasFocus = true;
  tab = addTab(text);
  await showSettled(tab);
  editor().setSelectionRange(saved.start, saved.end, "backward");
  tab.selectionStart = saved.start;
  tab.selectionEnd = saved.end;
});

afterEach(() => {
  forgetSavedEditorFocus();
});

/** The focus drops to the page and the caret moves meanwhile, as a window change may do. */
function loseFocusAndCaret(): void {
  editor().blur();
  editor().setSelectionRange(0, 0);
}

describe("the focus memory", () => {
  it.each([
    {
      name: "the focus dropped to the page: selection, direction and focus come back",
      meanwhile: loseFocusAndCaret,
      expected: restored,
    },
    {
      name: "the focus went to another control: it stays there",
      meanwhile: () => el("line-wrap-select").focus(),
      expected: { focus: "line-wrap-select", tab: [saved.start, saved.end], editor: [saved.start, saved.end, "backward"] },
    },
    {
      name: "a press forgot the saved state: nothing comes back",
      meanwhile: () => {
        loseFocusAndCaret();
        forgetSavedEditorFocus();
      },
      expected: { focus: "none", tab: [saved.start, saved.end], editor: [0, 0, "none"] },
    },
  ])("after a resize, $name", async ({ meanwhile, expected }) => {
    rememberEditorFocus();
    meanwhile();
    await afterRestore();
    expect(editorFocusState()).toEqual(expected);
  });

  it("applies nothing to a tab that is no longer active", async () => {
    rememberEditorFocus();
    loseFocusAndCaret();
    const other = addTab("other text");
    editorState.activeTabId = other.id;
    await afterRestore();
    expect(document.activeElement).toBe(document.body);
    expect(editor().selectionEnd).toBe(0);
  });

  it("restores 180 ms after the last change of a burst", async () => {
    rememberEditorFocus();
    loseFocusAndCaret();
    await vi.advanceTimersByTimeAsync(100);
    rememberEditorFocus();
    await afterRestore(100);
    expect(document.activeElement).toBe(document.body);
    await afterRestore(80);
    expect(editorFocusState()).toEqual(restored);
  });

  // In the background the focus waits; it comes back with the window's focus,
  // or when the event layers say it may (a composition ended).
  it.each([
    { name: "the window's focus", comeBack: () => window.dispatchEvent(new FocusEvent("focus")) },
    { name: "the event layers' word", comeBack: () => restoreEditorFocus() },
  ])("waits while the window is in the background, and comes back on $name", async ({ comeBack }) => {
    rememberEditorFocus();
    loseFocusAndCaret();
    windowHasFocus = false;
    await afterRestore();
    expect(document.activeElement).toBe(document.body);
    windowHasFocus = true;
    comeBack();
    await afterRestore(0);
    expect(editorFocusState()).toEqual(restored);
  });
});

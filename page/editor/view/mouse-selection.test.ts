// Presses and the end of a drag on the real template. jsdom lays nothing out:
// without a hit test the offset under the pointer is the start of the row
// under y (24 px rows), which is all these cases need.
import { afterEach, beforeAll, beforeEach, describe, expect, it, vi } from "vitest";
import { syncSelectionFromEditor } from "../editing/selection-sync";
import { el } from "../../ui";
import { editorState } from "../state";
import type { EditorTab } from "../tab-record";
import { addTab, mountViewTestPage, showSettled } from "../../test-support/view-test-page";
import { isMouseSelectionActive, registerMouseSelectionListeners } from "./mouse-selection";

const text = "zero\none\ntwo\nthree";
let tab: EditorTab;

const editor = () => el<HTMLTextAreaElement>("editor");

/** A press on `#editor` at the row of the 1-based line; returns the event. */
function press(line: number, init: MouseEventInit = {}): MouseEvent {
  const event = new MouseEvent("mousedown", {
    button: 0,
    buttons: 1,
    detail: 1,
    clientX: 30,
    clientY: (line - 1) * 24 + 12,
    bubbles: true,
    cancelable: true,
    ...init,
  });
  editor().dispatchEvent(event);
  return event;
}

beforeAll(() => {
  vi.useFakeTimers({ toFake: ["setTimeout", "clearTimeout", "requestAnimationFrame", "cancelAnimationFrame", "performance"] });
  // One page for the file: the window's listeners are registered once.
  mountViewTestPage();
  registerMouseSelectionListeners();
  // jsdom has no range boxes.
  Range.prototype.getBoundingClientRect = () => new DOMRect(0, 0, 0, 0);
});

beforeEach(async () => {
  editorState.openTabs = [];
  tab = addTab(text);
  await showSettled(tab);
});

afterEach(() => {
  window.dispatchEvent(new MouseEvent("mouseup"));
});

describe("a press on the editor", () => {
  it("selects at the pointer and owns the selection until the release", () => {
    const event = press(3);
    expect(event.defaultPrevented).toBe(true);
    expect(isMouseSelectionActive()).toBe(true);
    expect([tab.selectionStart, tab.selectionEnd]).toEqual([text.indexOf("two"), text.indexOf("two")]);
    window.dispatchEvent(new MouseEvent("mouseup", { cancelable: true }));
    expect(isMouseSelectionActive()).toBe(false);
  });

  it("extends from the fixed end of the previous selection with Shift", () => {
    press(2);
    window.dispatchEvent(new MouseEvent("mouseup"));
    press(4, { shiftKey: true });
    expect([editor().selectionStart, editor().selectionEnd, editor().selectionDirection]).toEqual([
      text.indexOf("one"),
      text.indexOf("three"),
      "forward",
    ]);
    window.dispatchEvent(new MouseEvent("mouseup"));
    press(1, { shiftKey: true });
    // The previous selection was forward: its start stays fixed.
    expect([editor().selectionStart, editor().selectionEnd, editor().selectionDirection]).toEqual([0, text.indexOf("one"), "backward"]);
  });

  it.each([
    { name: "a secondary button", init: { button: 2, buttons: 2 } },
    { name: "the second press of a double click", init: { detail: 2 } },
  ])("leaves $name to the web view", ({ init }) => {
    const event = press(3, init);
    expect(event.defaultPrevented).toBe(false);
    expect(isMouseSelectionActive()).toBe(false);
  });

  it("does nothing without an active tab", () => {
    editorState.activeTabId = null;
    expect(press(3).defaultPrevented).toBe(false);
    expect(isMouseSelectionActive()).toBe(false);
  });
});

describe("the end of a drag", () => {
  it.each([
    { name: "the release", event: () => new MouseEvent("mouseup"), ends: true },
    { name: "a move with the button found released", event: () => new MouseEvent("mousemove", { buttons: 0 }), ends: true },
    { name: "the window losing the focus", event: () => new FocusEvent("blur"), ends: true },
    { name: "a cancelled pointer", event: () => new Event("pointercancel"), ends: true },
    { name: "a move with the button held", event: () => new MouseEvent("mousemove", { buttons: 1, clientY: 60 }), ends: false },
  ])("$name: drag ended $ends", ({ event, ends }) => {
    press(2);
    window.dispatchEvent(event());
    expect(isMouseSelectionActive()).toBe(!ends);
    // Only an ended drag lets the selection synchronisation write the tab again.
    const pressed = tab.selectionStart;
    editor().focus();
    editor().setSelectionRange(1, 1);
    syncSelectionFromEditor();
    expect(tab.selectionStart).toBe(ends ? 1 : pressed);
  });
});

it("a second press before an unseen release still brings the input line back", () => {
  const input = el("input-line-editor");
  input.style.opacity = "";
  // A lightweight tab selects in the editor itself, with the input line made invisible.
  tab.lightweightMode = true;
  press(3);
  expect(input.style.opacity).toBe("0");
  // The release went elsewhere; the next press starts over.
  press(4);
  window.dispatchEvent(new MouseEvent("mouseup"));
  expect(input.style.opacity).toBe("");
});

// The suggestion list following the editor's events on the real template:
// a typed input opens or closes it, a caret moved by the user closes it, a
// scroll takes it along, a tab shown closes it; its keys never reach the
// text areas; "/" after "<" closes a tag through the editor's input.
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { connectPanelsToEditor } from "../../app/wiring/panel-hooks";
import { documentScroller, onViewUpdate, registerViewportListeners } from "../../editor";
import { dispatchEdit, type TypedInput } from "../../editor/model/dispatch";
import { dispatchSelection } from "../../editor/model/selection-dispatch";
import type { EditorTab } from "../../editor/tab-record";
import { parkActiveTabView } from "../../editor/view/show-tab";
import { addTab, mountViewTestPage, showSettled } from "../../test-support/view-test-page";
import { el, settingsState } from "../../ui";
import { handleEditorBeforeInput } from "../../editor/editing/input-pipeline";
import { undoLastEdit } from "../../editor/editing/undo";

const panel = (): HTMLElement => el("suggest-panel");
const editor = (): HTMLTextAreaElement => el<HTMLTextAreaElement>("editor");
const typed = (data: string): TypedInput => ({ inputType: "insertText", data, composing: false });

/** Types `input` at the end of the tab's text as the input pipeline dispatches it, and lets the list's timer run. */
function type(tab: EditorTab, text: string, input: TypedInput | undefined): void {
  const at = tab.text.length;
  dispatchEdit(tab, { changes: [{ start: at, end: at, text }], selection: [{ start: at + text.length, end: at + text.length }], cause: "input" }, { input });
  editor().value = tab.text;
  editor().setSelectionRange(tab.text.length, tab.text.length);
  vi.advanceTimersByTime(0);
}

/** A shown tab whose last line asks for words: "al" typed on line 11, after "alpha" and "alpine" lines, opens the list. */
async function listOpen(): Promise<EditorTab> {
  const tab = addTab("alpha\nalpine\n".repeat(5) + "a");
  await showSettled(tab);
  type(tab, "l", typed("l"));
  expect(panel().hidden).toBe(false);
  return tab;
}

beforeEach(() => {
  vi.useFakeTimers({ toFake: ["setTimeout", "clearTimeout", "requestAnimationFrame", "cancelAnimationFrame", "performance"] });
  mountViewTestPage();
  connectPanelsToEditor();
});

afterEach(() => {
  vi.useRealTimers();
});

describe("typed input", () => {
  it.each<[string, string, TypedInput | undefined, boolean]>([
    ["a word character opens it", "p", typed("p"), false],
    ["a space closes it", " ", typed(" "), true],
    ["a composed character closes it", "p", { inputType: "insertText", data: "p", composing: true }, true],
    ["a paste closes it", "p", { inputType: "insertFromPaste", data: null, composing: false }, true],
    ["a command's edit leaves it as it was", "p", undefined, false],
  ])("%s", async (_name, text, input, hidden) => {
    const tab = await listOpen();
    type(tab, text, input);
    expect(panel().hidden).toBe(hidden);
  });

  it("an edit of a tab in the background leaves it as it was", async () => {
    await listOpen();
    const other = addTab("x");
    dispatchEdit(other, { changes: [{ start: 1, end: 1, text: " " }], selection: [{ start: 2, end: 2 }], cause: "input" }, { input: typed(" ") });
    expect(panel().hidden).toBe(false);
  });
});

describe("caret moves", () => {
  // `from` and `to` count back from the typed trigger's caret.
  it.each([
    ["the synchronisation of a caret the user moved closes it, however soon", "sync", 0, 5, 5, true],
    ["a selection synchronised up to the trigger's caret closes it", "sync", 0, 1, 0, true],
    ["the synchronisation of the trigger's own caret keeps it, however late", "sync", 5000, 0, 0, false],
    ["the input line held off a find match closes it at once", "hide", 0, 0, 0, true],
    ["a move the view draws by itself keeps it", "marks", 121, 5, 5, false],
  ] as const)("%s", async (_name, view, after, from, to, hidden) => {
    const tab = await listOpen();
    vi.advanceTimersByTime(after);
    const caret = tab.text.length;
    dispatchSelection(tab, { primary: { start: caret - from, end: caret - to }, view });
    expect(panel().hidden).toBe(hidden);
  });

  it("the synchronisation that follows a list key keeps it, and a later move away closes it", async () => {
    const tab = await listOpen();
    editor().dispatchEvent(new KeyboardEvent("keydown", { key: "ArrowDown", bubbles: true, cancelable: true }));
    vi.advanceTimersByTime(5000);
    const caret = tab.text.length;
    dispatchSelection(tab, { primary: { start: caret, end: caret }, view: "sync" });
    expect(panel().hidden).toBe(false);
    dispatchSelection(tab, { primary: { start: caret - 1, end: caret - 1 }, view: "sync" });
    expect(panel().hidden).toBe(true);
  });
});

describe("the view", () => {
  it("a scroll takes the list along with the caret's row, once the rows have followed it", async () => {
    registerViewportListeners();
    await listOpen();
    const top = parseFloat(panel().style.top);
    const rowsWhenTold: string[] = [];
    const stop = onViewUpdate((update) => {
      if (update === "scrolled") rowsWhenTold.push(el("highlight-layer").style.transform);
    });
    try {
      documentScroller().scrollTop = 48;
      documentScroller().dispatchEvent(new Event("scroll"));
    } finally {
      stop();
    }
    expect(rowsWhenTold).toEqual(["translate(0px, -48px)"]);
    expect(parseFloat(panel().style.top)).toBe(top - 48);
  });

  it("a tab shown closes it", async () => {
    await listOpen();
    parkActiveTabView();
    await showSettled(addTab("other"));
    expect(panel().hidden).toBe(true);
  });
});

describe("its keys", () => {
  /** A key pressed in `#editor`; answers the event and whether a listener on `#editor` itself heard it. */
  function press(key: string): { event: KeyboardEvent; reached: boolean } {
    let reached = false;
    const hear = (): void => {
      reached = true;
    };
    editor().addEventListener("keydown", hear);
    const event = new KeyboardEvent("keydown", { key, bubbles: true, cancelable: true });
    editor().dispatchEvent(event);
    editor().removeEventListener("keydown", hear);
    return { event, reached };
  }

  const labels = (): string[] => [...panel().querySelectorAll(".suggest-label")].map((label) => label.textContent ?? "");

  it.each<[string, string[], number]>([
    ["Enter takes the first word", ["Enter"], 0],
    ["Down, then Enter, the second", ["ArrowDown", "Enter"], 1],
    ["Down and Up, then Tab with several words only moves", ["ArrowDown", "ArrowUp", "Tab", "Enter"], 1],
  ])("%s, as one undo step, and the text area never hears them", async (_name, keys, chosen) => {
    const tab = await listOpen();
    const before = tab.text;
    const words = labels();
    expect(words.length).toBeGreaterThan(1);
    for (const key of keys) {
      const { event, reached } = press(key);
      expect({ key, prevented: event.defaultPrevented, reached }).toEqual({ key, prevented: true, reached: false });
    }
    expect(tab.text).toBe(before.slice(0, -2) + words[chosen]);
    expect(panel().hidden).toBe(true);
    expect(undoLastEdit()).toBe(true);
    expect(tab.text).toBe(before);
  });

  it("Escape closes it and leaves the text; with it closed, keys go on to the text area", async () => {
    const tab = await listOpen();
    const before = tab.text;
    expect(press("Escape")).toMatchObject({ reached: false });
    expect(panel().hidden).toBe(true);
    expect(tab.text).toBe(before);
    const next = press("Enter");
    expect({ prevented: next.event.defaultPrevented, reached: next.reached }).toEqual({ prevented: false, reached: true });
  });
});

describe('"/" after "<"', () => {
  it.each<[string, "auto-close-tag" | "suggest", string, string, string | null]>([
    ["closes the open element in markup", "auto-close-tag", "page.html", "<div><", "<div></div>"],
    ["is typed as it is when the mode is suggestions", "suggest", "page.html", "<div><", null],
    ["is typed as it is outside markup", "auto-close-tag", "notes.txt", "<div><", null],
    ["is typed as it is after anything but <", "auto-close-tag", "page.html", "<div>", null],
  ])("%s", async (_name, mode, name, text, closed) => {
    settingsState.behaviorSettings.suggestMode = mode;
    try {
      const tab = addTab(text, { path: `/w/${name}`, selectionStart: text.length, selectionEnd: text.length });
      await showSettled(tab);
      editor().setSelectionRange(text.length, text.length);
      const event = new InputEvent("beforeinput", { inputType: "insertText", data: "/", cancelable: true });
      handleEditorBeforeInput(event);
      expect({ prevented: event.defaultPrevented, text: tab.text }).toEqual({ prevented: closed !== null, text: closed ?? text });
    } finally {
      settingsState.behaviorSettings.suggestMode = "suggest";
    }
  });
});

// Multi-caret editing in the real window: Ctrl+D builds the ranges from real
// key events, typing, pasting and the arrow keys act at every range, and
// the renderer draws the ranges that the text area cannot. Where the carets
// went is read back by typing a marker at all of them.
import { describe, test } from "node:test";
import assert from "node:assert/strict";
import { By, Key } from "selenium-webdriver";
import { sharedEditor, until, waitFor } from "./harness.mjs";
import { copyToClipboard } from "./editor-input.mjs";

const shared = sharedEditor();
const driver = shared.driver;

/** The document, the primary selection and what the highlight layer draws of the ranges. */
async function editorState() {
  // A Ctrl press edits nothing but brings #editor up to date after input-line typing.
  await driver().actions().keyDown(Key.CONTROL).keyUp(Key.CONTROL).perform();
  return driver().executeScript(`
    const editor = document.getElementById("editor");
    const layer = document.getElementById("highlight-layer");
    const count = (selector) => layer.querySelectorAll(selector).length;
    return { text: editor.value, start: editor.selectionStart, end: editor.selectionEnd,
             focus: document.activeElement && document.activeElement.id,
             inputLineShown: !document.getElementById("input-line-editor").hidden,
             carets: count(".multi-caret"), selections: count(".multi-selection"),
             previews: [...layer.querySelectorAll(".multi-composition-preview")].map((mark) => mark.textContent) };`);
}

/** Waits until the state matches every field of `wanted`. */
async function waitForState(wanted) {
  const matches = (state) => Object.entries(wanted).every(([key, value]) => JSON.stringify(state[key]) === JSON.stringify(value));
  const state = await until(editorState, matches);
  for (const [key, value] of Object.entries(wanted)) assert.deepEqual(state[key], value, `${key} in ${JSON.stringify(state)}`);
  return state;
}

async function type(...keys) {
  await driver().actions().sendKeys(...keys).perform();
}

async function chord(key, times = 1) {
  const actions = driver().actions();
  for (let i = 0; i < times; i += 1) actions.keyDown(Key.CONTROL).sendKeys(key).keyUp(Key.CONTROL);
  await actions.perform();
}

/** A new tab with `lines` typed into it (Enter copies indentation), the caret at the document start. */
async function newTabWith(lines, text = lines.join("\n")) {
  await driver().findElement(By.css("#new-file")).click();
  await driver().findElement(By.css("#editor")).click();
  await waitFor(driver(), "return document.activeElement && document.activeElement.id === 'input-line-editor'");
  const keys = lines.flatMap((line, index) => (index === 0 ? [line] : [Key.ENTER, line]));
  await type(...keys);
  await waitForState({ text });
  await chord(Key.HOME);
  await waitForState({ start: 0, end: 0 });
}

describe("multi-caret editing in the real window", () => {

  test("Ctrl+D three times then typing replaces three occurrences; one Ctrl+Z restores them", async () => {
    await newTabWith(["foo bar", "Foo foo", "x foo"]);
    await type(Key.ARROW_RIGHT);
    await chord("d");
    // The first press only selects the word; the capitalised "Foo" is not an occurrence.
    await waitForState({ start: 0, end: 3, selections: 1, inputLineShown: true });
    await chord("d", 2);
    await waitForState({ start: 18, end: 21, selections: 3, inputLineShown: false, focus: "editor" });
    await type("q");
    await waitForState({ text: "q bar\nFoo q\nx q", start: 15, end: 15, carets: 3, selections: 0 });
    await type("!");
    await waitForState({ text: "q! bar\nFoo q!\nx q!", carets: 3 });
    await chord("z");
    // Entries are never merged: one undo per keystroke, and the carets are gone.
    await waitForState({ text: "q bar\nFoo q\nx q", carets: 0, start: 15, end: 15 });
    await chord("z");
    await waitForState({ text: "foo bar\nFoo foo\nx foo", start: 18, end: 21, carets: 0, selections: 0 });
    // Typing now goes to the one restored selection.
    await type("z");
    await waitForState({ text: "foo bar\nFoo foo\nx z" });
  });

  test("a pasted text of three lines puts one line at each of three carets, two lines go whole to every caret", async () => {
    await newTabWith(["v = 1", "v = 2", "v = 3"]);
    await chord("d", 3);
    await waitForState({ selections: 3 });
    await copyToClipboard(driver(), "alpha\r\nbeta\r\ngamma\r\n");
    await chord("v");
    await waitForState({ text: "alpha = 1\nbeta = 2\ngamma = 3", start: 24, end: 24, carets: 3 });
    await copyToClipboard(driver(), "<\r\n>");
    await chord("v");
    await waitForState({ text: "alpha<\n> = 1\nbeta<\n> = 2\ngamma<\n> = 3", carets: 3 });
    await chord("z");
    await waitForState({ text: "alpha = 1\nbeta = 2\ngamma = 3", carets: 0 });
  });

  test("arrows move every caret and merge those that meet; Escape keeps the primary range", async () => {
    await newTabWith(["ab ab", "ab"]);
    await chord("d", 3);
    await waitForState({ selections: 3, start: 6, end: 8 });
    // Right collapses the selections to their ends and moves no further.
    await type(Key.ARROW_RIGHT, "1");
    await waitForState({ text: "ab1 ab1\nab1", carets: 3 });
    await type(Key.ARROW_LEFT, "2");
    await waitForState({ text: "ab21 ab21\nab21", carets: 3 });
    // Up: the first-line carets stay; the last one lands on the first and they merge.
    await type(Key.ARROW_UP, "3");
    await waitForState({ text: "ab231 ab231\nab21", carets: 2 });
    // Down: both go to the end of the short last line; one caret is left and the mode ends.
    await type(Key.ARROW_DOWN);
    await waitForState({ carets: 0, start: 16, end: 16, inputLineShown: true });
    await type("4");
    await waitForState({ text: "ab231 ab231\nab214" });
    await chord(Key.HOME);
    await chord("d", 2);
    await waitForState({ selections: 2, start: 6, end: 11 });
    await type(Key.ESCAPE);
    await waitForState({ selections: 0, start: 6, end: 11, inputLineShown: true });
    await type("Z");
    await waitForState({ text: "ab231 Z\nab214" });
  });

  test("Enter inserts bare line feeds and Backspace deletes whole code points at every caret", async () => {
    await newTabWith(["    x😀", "x😀"], "    x😀\n    x😀");
    await type(Key.ARROW_DOWN, Key.END);
    await chord("d", 2);
    await waitForState({ selections: 2 });
    await type(Key.ARROW_RIGHT, Key.BACK_SPACE);
    await waitForState({ text: "    x\n    x", carets: 2 });
    await type(Key.ENTER);
    // No indentation is copied onto the new lines.
    await waitForState({ text: "    x\n\n    x\n", start: 13, end: 13, carets: 2 });
  });

  test("a composition shows at every caret and commits as one undo step", async () => {
    await newTabWith(["x", "x"]);
    await type(Key.ARROW_RIGHT);
    await chord("d", 2);
    await waitForState({ selections: 2, focus: "editor" });
    await type(Key.ARROW_RIGHT);
    await waitForState({ carets: 2 });
    // WebDriver cannot drive an input method: the events arrive as WebKitGTK delivers them.
    const compose = (script) =>
      driver().executeScript(`
        const area = document.getElementById("editor");
        const fire = (type, init) => area.dispatchEvent(type.startsWith("composition")
          ? new CompositionEvent(type, { bubbles: true, ...init })
          : new InputEvent(type, { bubbles: true, cancelable: type === "beforeinput", ...init }));
        const input = (inputType, data, isComposing, from, to) => {
          fire("beforeinput", { inputType, data, isComposing });
          area.setRangeText(data ?? "", from, to, "end");
          fire("input", { inputType, data, isComposing });
        };
        ${script}`);
    await compose(`
      window.compositionStart = area.selectionStart;
      fire("compositionstart", { data: "" });
      fire("compositionupdate", { data: "か" });
      input("insertCompositionText", "か", true, area.selectionStart, area.selectionStart);`);
    await waitForState({ text: "x\nxか", previews: ["か", "か"] });
    await compose(`
      const start = window.compositionStart;
      input("deleteCompositionText", null, true, start, start + 1);
      input("insertFromComposition", "漢", false, start, start);
      fire("compositionend", { data: "漢" });`);
    await waitForState({ text: "x漢\nx漢", start: 5, end: 5, carets: 2, previews: [] });
    await chord("z");
    await waitForState({ text: "x\nx", carets: 0 });
  });
});

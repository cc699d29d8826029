// Typing in the real window: WebKitWebDriver sends real key events to the
// focused text area (the input line over the caret line, or #editor), and
// the document is read back from #editor, which mirrors the active tab.
import { describe, test } from "node:test";
import assert from "node:assert/strict";
import { Key } from "selenium-webdriver";
import { clickOn, replayComposition, sharedEditor, until, waitFor } from "./harness.mjs";
import { chord } from "./editor-input.mjs";

const shared = sharedEditor();
const driver = shared.driver;

/**
 * The document as #editor mirrors it. While the input line edits its own
 * line #editor may lag behind; a press of Ctrl (which edits nothing) brings
 * it up to date, as any shortcut does.
 */
async function editorState() {
  await driver().actions().keyDown(Key.CONTROL).keyUp(Key.CONTROL).perform();
  return driver().executeScript(`
    const editor = document.getElementById("editor");
    const input = document.getElementById("input-line-editor");
    return { text: editor.value, start: editor.selectionStart, end: editor.selectionEnd,
             focus: document.activeElement && document.activeElement.id, inputLineShown: !input.hidden };`);
}

/** Waits until the document text is `text` (the pipelines run on events, some after a frame). */
async function waitForText(text) {
  const state = await until(editorState, (seen) => seen.text === text);
  assert.equal(state.text, text, JSON.stringify(state));
  return state;
}

/** A new empty tab with the caret in it. */
async function newTab() {
  await clickOn(driver(), "#new-file");
  await clickOn(driver(), "#editor");
  await waitFor(driver(), "return document.activeElement && document.activeElement.id === 'input-line-editor'");
}

async function type(...keys) {
  await driver().actions().sendKeys(...keys).perform();
}

/** Picks a value of one of the settings menu's behaviour selects. */
async function chooseSetting(id, value) {
  await driver().executeScript(
    `const select = document.getElementById(arguments[0]);
     select.value = arguments[1];
     select.dispatchEvent(new Event("change", { bubbles: true }));`,
    id,
    value,
  );
}

/** Types `keys` into a new tab and checks the text and the caret. */
async function expectTyped(keys, text, caret = text.length) {
  await newTab();
  await type(...keys);
  const state = await waitForText(text);
  assert.deepEqual([state.start, state.end], [caret, caret], JSON.stringify(state));
}

describe("editing in the real window", () => {

  test("typing, Backspace and Delete across lines", async () => {
    await newTab();
    await type("ab", Key.ENTER, "cd");
    let state = await waitForText("ab\ncd");
    assert.equal(state.focus, "input-line-editor");
    await type(Key.HOME, Key.BACK_SPACE);
    state = await waitForText("abcd");
    assert.deepEqual([state.start, state.end], [2, 2]);
    await type(Key.ENTER, Key.ARROW_UP, Key.END, Key.DELETE);
    state = await waitForText("abcd");
    assert.equal(state.start, 2);
    await type(Key.BACK_SPACE, Key.DELETE);
    await waitForText("ad");
  });

  test("Enter copies the indentation; Tab and Shift+Tab insert the indent unit", async () => {
    await expectTyped(["    foo", Key.ENTER, "bar"], "    foo\n    bar");
    await expectTyped([Key.TAB, "x"], "    x");
    await chord(driver(), [Key.SHIFT], Key.TAB);
    await waitForText("    x    ");
    await chooseSetting("indent-style-select", "tabs");
    await expectTyped([Key.TAB, "y"], "\ty");
    await chooseSetting("indent-style-select", "spaces");
    // Tab over a selection of several lines indents them and keeps them selected.
    await newTab();
    await type("a", Key.ENTER, "b");
    await chord(driver(), [Key.CONTROL], "a");
    await type(Key.TAB);
    const state = await waitForText("    a\n    b");
    assert.deepEqual([state.start, state.end], [0, 11]);
  });

  test("brackets and quotes pair by the three modes", async () => {
    await expectTyped(["(x)"], "(x)");
    await expectTyped(["{"], "{\n    \n}", 6);
    await chooseSetting("brace-pair-select", "same-line");
    await expectTyped(["{"], "{}", 1);
    await chooseSetting("brace-pair-select", "none");
    await expectTyped(["{"], "{");
    await expectTyped(['"', "q", '"'], '"q"');
    await chooseSetting("quote-pair-select", "block");
    await expectTyped(["'"], "'\n    \n'", 6);
    await chooseSetting("quote-pair-select", "none");
    await expectTyped(['"', '"'], '""');
    await chooseSetting("brace-pair-select", "block");
    await chooseSetting("quote-pair-select", "same-line");
  });

  test("121 keystrokes and 125 undos leave the first character", async () => {
    await newTab();
    await type("a".repeat(121));
    await waitForText("a".repeat(121));
    const undos = driver().actions();
    for (let i = 0; i < 125; i += 1) undos.keyDown(Key.CONTROL).sendKeys("z").keyUp(Key.CONTROL);
    await undos.perform();
    const state = await waitForText("a");
    assert.equal(state.start, 1);
    await chord(driver(), [Key.CONTROL], "y");
    await waitForText("aa");
  });

  test("a paste of CR LF text into a line inserts LF and is one undo step", async () => {
    await newTab();
    await type("ab", Key.ARROW_LEFT);
    // Put "x\r\ny" on the system clipboard through a real copy.
    await driver().executeScript(`document.addEventListener("copy", (event) => {
      event.clipboardData.setData("text/plain", "x\\r\\ny");
      event.preventDefault();
    }, { once: true });`);
    await chord(driver(), [Key.CONTROL], "c");
    await chord(driver(), [Key.CONTROL], "v");
    let state = await waitForText("ax\nyb");
    assert.deepEqual([state.start, state.end], [4, 4]);
    await waitFor(driver(), "return document.activeElement.id === 'input-line-editor'");
    await chord(driver(), [Key.CONTROL], "z");
    state = await waitForText("ab");
    assert.equal(state.start, 1);
  });

  test("Ctrl+E, Ctrl+L and Ctrl+A", async () => {
    await newTab();
    await type("one", Key.ENTER, "two", Key.ENTER, "three");
    await chord(driver(), [Key.CONTROL], Key.HOME);
    await waitFor(driver(), "return document.getElementById('editor').selectionEnd === 0");
    await chord(driver(), [Key.CONTROL], "e");
    let state = await editorState();
    assert.deepEqual([state.start, state.end], [3, 3]);
    await chord(driver(), [Key.CONTROL], "l");
    state = await editorState();
    assert.deepEqual([state.start, state.end], [13, 13]);
    // Typing after a jump goes to the new caret.
    await waitFor(driver(), "return document.activeElement.id === 'input-line-editor'");
    await type("!");
    await waitForText("one\ntwo\nthree!");
    await chord(driver(), [Key.CONTROL], "a");
    state = await editorState();
    assert.deepEqual([state.start, state.end, state.focus, state.inputLineShown], [0, 14, "editor", false]);
    await type("z");
    await waitForText("z");
  });

  test("a composition replayed as WebKitGTK delivers it is one undo step", async () => {
    await newTab();
    await type("ab");
    await waitForText("ab");
    await replayComposition(driver());
    await waitForText("ab漢字");
    await chord(driver(), [Key.CONTROL], "z");
    await waitForText("ab");
    await chord(driver(), [Key.CONTROL], "z");
    await waitForText("a");
  });
});

// Every way a document changes ends in one state that everything agrees on:
// the text the editor shows, the status bar's rows and characters, the tab's
// dirty dot and the session the store keeps. Typing, a paste, an undo across
// a composition, a change on disk reloaded into a tab that was in the
// background, and a compare side accepted for such a tab.
import { test } from "node:test";
import assert from "node:assert/strict";
import { mkdirSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { By, Key } from "selenium-webdriver";
import { chooseLineWrap, invokeInPage, makeProfile, replayComposition, startEditor, waitFor } from "./harness.mjs";
import { chord, copyToClipboard } from "./editor-input.mjs";

/** What the window shows of the active tab. */
const SHOWN = `
  const button = document.querySelector('#tab-list button.tab[data-active="true"]');
  return {
    title: button.querySelector('.tab-title').textContent,
    dirty: button.querySelector('.dirty-dot').dataset.visible === 'true',
    text: document.getElementById('editor').value,
    count: document.getElementById('document-count').textContent,
  };`;

/**
 * Waits until the window shows `text` in the active tab and the stored
 * session holds the same text for it, then checks that the status bar and
 * the dirty dot agree with both.
 */
async function expectAgreement(driver, text) {
  // A press of Ctrl brings #editor up to date with the input line, as any shortcut does.
  await driver.actions().keyDown(Key.CONTROL).keyUp(Key.CONTROL).perform();
  const count = `${text.split("\n").length} rows / ${text.length} chars`;
  let shown = null;
  let stored = null;
  const deadline = Date.now() + 15000;
  while (Date.now() < deadline) {
    shown = await driver.executeScript(SHOWN);
    const session = await invokeInPage(driver, "saved_app_state");
    const tabs = session.ok?.sessionTabs ?? [];
    stored = tabs.find((tab) => tab.title === shown.title || (tab.path ?? "").endsWith(`/${shown.title}`)) ?? null;
    // The bar's count is written a frame after the text: it is waited for too.
    if (shown.text === text && stored?.text === text && shown.count === count) break;
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
  assert.equal(shown.text, text, JSON.stringify(shown));
  assert.ok(stored, `the session holds no tab ${shown.title}`);
  assert.equal(stored.text, text, "the stored session holds the shown text");
  assert.equal(shown.count, count);
  assert.equal(shown.dirty, stored.text !== stored.savedText, JSON.stringify({ shown, savedText: stored.savedText }));
  return { shown, stored };
}

test("typing, a paste and an undo across a composition", async () => {
  const profile = makeProfile();
  const { driver, stop } = await startEditor(profile);
  try {
    await waitFor(driver, "return !!document.getElementById('new-file')");
    await driver.findElement(By.css("#new-file")).click();
    await driver.findElement(By.css("#editor")).click();
    await waitFor(driver, "return document.activeElement && document.activeElement.id === 'input-line-editor'");
    await driver.actions().sendKeys("one", Key.ENTER, "two").perform();
    await expectAgreement(driver, "one\ntwo");

    // The clipboard gets two lines from a scratch text area; Ctrl+V pastes them at the caret.
    await driver.executeScript(`
      const scratch = document.createElement("textarea");
      scratch.id = "clipboard-scratch";
      scratch.value = "A\\nB";
      document.body.append(scratch);
      scratch.focus();
      scratch.select();`);
    await chord(driver, [Key.CONTROL], "c");
    await driver.executeScript(`
      document.getElementById("clipboard-scratch").remove();
      const input = document.getElementById("input-line-editor");
      (input.hidden ? document.getElementById("editor") : input).focus();`);
    await chord(driver, [Key.CONTROL], "v");
    await expectAgreement(driver, "one\ntwoA\nB");

    // A composition as WebKitGTK delivers it, then one undo takes all of it back.
    await replayComposition(driver, `{
      const input = document.getElementById("input-line-editor");
      return input.hidden ? document.getElementById("editor") : input;
    }`);
    await expectAgreement(driver, "one\ntwoA\nB漢字");
    await chord(driver, [Key.CONTROL], "z");
    await expectAgreement(driver, "one\ntwoA\nB");
  } finally {
    await stop();
    profile.remove();
  }
});

test("typing into #editor itself: keys, a word deleted, a paste over a selection, a drop and an autocorrection", async () => {
  const profile = makeProfile();
  const { driver, stop } = await startEditor(profile);
  try {
    await waitFor(driver, "return !!document.getElementById('new-file')");
    await driver.findElement(By.css("#new-file")).click();
    // With wrapping the input line stays hidden: the keys go to #editor.
    await chooseLineWrap(driver, "wrap");
    await driver.findElement(By.css("#editor")).click();
    await waitFor(driver, "return document.activeElement && document.activeElement.id === 'editor'", 5000);
    await driver.actions().sendKeys("  one two", Key.ENTER, "three").perform();
    await expectAgreement(driver, "  one two\n  three");
    await chord(driver, [Key.CONTROL], Key.BACK_SPACE);
    await driver.actions().sendKeys(Key.BACK_SPACE).perform();
    await expectAgreement(driver, "  one two\n ");

    await copyToClipboard(driver, "A\nB");
    // "one" selected, then pasted over.
    await driver.executeScript(`
      const editor = document.getElementById("editor");
      editor.focus();
      editor.setSelectionRange(2, 5);
      editor.dispatchEvent(new Event("select"));`);
    await chord(driver, [Key.CONTROL], "v");
    await expectAgreement(driver, "  A\nB two\n ");

    // A drop and an autocorrection as the web view delivers them: the input names its text, the caret ends after it.
    await driver.executeScript(`
      const editor = document.getElementById("editor");
      editor.focus();
      const put = (inputType, data, from, to, selectFrom) => {
        editor.setSelectionRange(selectFrom, selectFrom);
        editor.dispatchEvent(new InputEvent("beforeinput", { bubbles: true, cancelable: true, inputType, data }));
        editor.setRangeText(data, from, to, "end");
        editor.dispatchEvent(new InputEvent("input", { bubbles: true, inputType, data }));
      };
      put("insertFromDrop", "dropped ", 0, 0, 0);
      // "two" becomes "Two", the caret after the word.
      put("insertReplacementText", "Two", 14, 17, 17);`);
    await expectAgreement(driver, "dropped   A\nB Two\n ");
    await chord(driver, [Key.CONTROL], "z");
    await expectAgreement(driver, "dropped   A\nB two\n ");
  } finally {
    await stop();
    profile.remove();
  }
});

test("a change on disk reloaded, and a compare side accepted, for a tab in the background", async () => {
  const profile = makeProfile();
  const work = join(profile.root, "work");
  mkdirSync(work);
  const a = join(work, "a.txt");
  const b = join(work, "b.txt");
  writeFileSync(a, "front\n");
  writeFileSync(b, "back\n");
  const tabTitle = (title) =>
    `return [...document.querySelectorAll('#tab-list button.tab')].find((tab) => tab.querySelector('.tab-title').textContent === '${title}') ?? null`;

  /** Starts with both files, a.txt in front; b.txt changes on disk while the editor is closed. */
  async function restartWithChange(diskText) {
    const editor = await startEditor(profile, { args: [a, b] });
    await waitFor(editor.driver, "return document.querySelectorAll('#tab-list button.tab').length === 2 || null");
    await (await waitFor(editor.driver, tabTitle("a.txt"))).click();
    await waitFor(editor.driver, "return document.getElementById('editor').value === 'front\\n' || null");
    await expectAgreement(editor.driver, "front\n");
    await editor.stop();
    writeFileSync(b, diskText);
    // The restored session checks every tab on disk, the one in front first.
    const next = await startEditor(profile);
    await waitFor(next.driver, "return !document.getElementById('external-change-modal').hidden && document.getElementById('external-change-path').textContent || null");
    assert.match(await next.driver.executeScript("return document.getElementById('external-change-path').textContent"), /b\.txt$/);
    return next;
  }

  let editor = await restartWithChange("back\nchanged on disk\n");
  try {
    await editor.driver.findElement(By.id("external-change-reload")).click();
    await expectAgreement(editor.driver, "back\nchanged on disk\n");
    // One undo step takes the reload back: the tab differs from the disk again.
    await editor.driver.findElement(By.id("editor")).click();
    await chord(editor.driver, [Key.CONTROL], "z");
    const { shown } = await expectAgreement(editor.driver, "back\n");
    assert.equal(shown.dirty, true);
  } finally {
    await editor.stop();
  }

  editor = await restartWithChange("back\naccepted\n");
  try {
    await editor.driver.findElement(By.id("external-change-diff")).click();
    await waitFor(editor.driver, "return !document.getElementById('diff-area').hidden || null");
    await editor.driver.findElement(By.id("diff-accept-right")).click();
    await waitFor(editor.driver, "return document.getElementById('diff-area').hidden || null");
    const { shown } = await expectAgreement(editor.driver, "back\naccepted\n");
    assert.equal(shown.dirty, false);
    await editor.driver.findElement(By.id("editor")).click();
    await chord(editor.driver, [Key.CONTROL], "z");
    await expectAgreement(editor.driver, "back\n");
  } finally {
    await editor.stop();
    profile.remove();
  }
});

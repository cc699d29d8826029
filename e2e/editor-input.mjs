// Keys and text of the editor, shared by the tests that type.
import assert from "node:assert/strict";
import { Key } from "selenium-webdriver";
import { invokeInPage, until } from "./harness.mjs";

/** The rows and characters of a text as the status bar counts them, whatever its language. */
function countsOf(text) {
  return [text.split("\n").length, text.length];
}

/**
 * The active tab's document as the page keeps it: its text in the session
 * store (saved a moment after each edit; above 1,500 lines #editor holds
 * only the lines near the screen), with the status bar's count read at the
 * same time. `current` says the stored text has the count the bar shows.
 */
export async function documentShown(driver) {
  const shown = await driver.executeScript(`return {
    id: document.querySelector('#tab-list button.tab[data-active="true"]')?.dataset.tabId ?? null,
    count: document.getElementById("document-count").textContent };`);
  const stored = (await invokeInPage(driver, "saved_app_state")).ok?.sessionTabs?.find((tab) => tab.id === shown.id);
  const text = stored?.text ?? null;
  const shownCounts = (shown.count.match(/\d+/g) ?? []).slice(0, 2).map(Number);
  const current = text !== null && shownCounts.join() === countsOf(text).join();
  return { text, count: shown.count, current };
}

/** The active tab's document once the store holds what the status bar counts. */
export async function editorText(driver) {
  const shown = await until(() => documentShown(driver), (seen) => seen.current);
  assert.ok(shown.current, `the stored text ${JSON.stringify(shown.text)} has not the count shown, ${shown.count}`);
  return shown.text;
}

/** Waits until the active tab's document is `text`; fails naming what it held last. */
export async function waitForEditorText(driver, text) {
  const shown = await until(() => documentShown(driver), (seen) => seen.current && seen.text === text);
  assert.ok(shown.current, `the store holds ${shown.text?.length} characters; the status bar shows ${shown.count}`);
  assert.equal(shown.text, text);
}

/** Presses `key` with the `modifiers` held down, releasing them in reverse order. */
export async function chord(driver, modifiers, key) {
  let actions = driver.actions();
  for (const modifier of modifiers) actions = actions.keyDown(modifier);
  actions = actions.sendKeys(key);
  for (const modifier of [...modifiers].reverse()) actions = actions.keyUp(modifier);
  await actions.perform();
}

/** Puts `text` on the system clipboard through a real copy (Ctrl+C). */
export async function copyToClipboard(driver, text) {
  await driver.executeScript(
    `const text = arguments[0];
     document.addEventListener("copy", (event) => {
       event.clipboardData.setData("text/plain", text);
       event.preventDefault();
     }, { once: true });`,
    text,
  );
  await chord(driver, [Key.CONTROL], "c");
}

// Keys and text of the editor's text area, shared by the tests that type.
import assert from "node:assert/strict";
import { Key } from "selenium-webdriver";
import { until } from "./harness.mjs";

/** The document as #editor mirrors it; a bare Ctrl press brings the mirror up to date. */
export async function editorText(driver) {
  await driver.actions().keyDown(Key.CONTROL).keyUp(Key.CONTROL).perform();
  return driver.executeScript(`return document.getElementById("editor").value;`);
}

/** Waits until #editor mirrors `text`; fails naming what it showed last. */
export async function waitForEditorText(driver, text) {
  const current = await until(() => editorText(driver), (seen) => seen === text);
  assert.equal(current, text);
}

/** Presses `key` with the `modifiers` held down, releasing them in reverse order. */
export async function chord(driver, modifiers, key) {
  let actions = driver.actions();
  for (const modifier of modifiers) actions = actions.keyDown(modifier);
  actions = actions.sendKeys(key);
  for (const modifier of [...modifiers].reverse()) actions = actions.keyUp(modifier);
  await actions.perform();
}

// The start of the window as a person meets it: the stored session and the
// file named at launch come back together, each tab with its own text, and
// the window answers its shortcuts from the first moment it shows a tab.
import { test } from "node:test";
import assert from "node:assert/strict";
import { mkdirSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { By, Key } from "selenium-webdriver";
import { invokeInPage, makeProfile, startEditor, until, waitFor } from "./harness.mjs";
import { chord } from "./editor-input.mjs";

/** The tab bar and what the editor shows of the active tab. */
const VIEW_SCRIPT = `
  const tabs = [...document.querySelectorAll("#tab-list button.tab")];
  const titleOf = (tab) => tab.querySelector(".tab-title").textContent;
  const active = tabs.find((tab) => tab.dataset.active === "true");
  return {
    titles: tabs.map(titleOf),
    active: active ? titleOf(active) : null,
    text: document.getElementById("editor").value,
    loading: document.getElementById("editor-render-loader").dataset.visible === "true",
  };`;

async function waitForView(driver, check) {
  const last = await until(() => driver.executeScript(VIEW_SCRIPT).catch(() => null), (seen) => seen && check(seen));
  if (last && check(last)) return last;
  assert.fail(`the window never showed it; last seen: ${JSON.stringify(last)}`);
}

async function showTitle(driver, title, text) {
  await driver.findElement(By.xpath(`//button[contains(@class,'tab')][.//span[@class='tab-title' and text()='${title}']]`)).click();
  return waitForView(driver, (seen) => seen.active === title && seen.text === text && !seen.loading);
}

const lines = (name, count) => Array.from({ length: count }, (_, line) => `${name} line ${line + 1}`).join("\n") + "\n";

test("a restored session and a new file named at launch: the file is shown after the restored tabs, each of which comes back exactly when chosen", async () => {
  const profile = makeProfile();
  const work = join(profile.root, "work");
  mkdirSync(work);
  const texts = { "a.txt": lines("a", 300), "b.txt": lines("b", 50), "c.txt": lines("c", 200) };
  const path = (name) => join(work, name);
  for (const [name, text] of Object.entries(texts)) writeFileSync(path(name), text);
  const typed = `typed ${texts["a.txt"]}`;

  let editor = await startEditor(profile, { args: [path("a.txt"), path("b.txt")] });
  try {
    const { driver } = editor;
    await waitForView(driver, (seen) => seen.titles.length === 2 && seen.text === texts["b.txt"] && !seen.loading);
    await showTitle(driver, "a.txt", texts["a.txt"]);
    await driver.findElement(By.css("#editor")).sendKeys(Key.CONTROL, Key.HOME, Key.CONTROL);
    await driver.actions().sendKeys("typed ").perform();
    await waitForView(driver, (seen) => seen.text === typed);
    const stored = await until(
      async () => (await invokeInPage(driver, "saved_app_state")).ok,
      (state) => state?.sessionTabs?.some((tab) => tab.text === typed) && state.sessionTabs.length === 2,
    );
    assert.ok(stored?.sessionTabs?.some((tab) => tab.text === typed), "the store holds the typed text");
  } finally {
    await editor.stop();
  }

  try {
    editor = await startEditor(profile, { args: [path("c.txt")] });
    const { driver } = editor;
    const seen = await waitForView(driver, (view) => view.titles.length === 3 && view.text === texts["c.txt"] && !view.loading);
    assert.deepEqual(seen.titles, ["a.txt", "b.txt", "c.txt"]);
    assert.equal(seen.active, "c.txt");
    await showTitle(driver, "b.txt", texts["b.txt"]);
    await showTitle(driver, "a.txt", typed);
    await showTitle(driver, "c.txt", texts["c.txt"]);
  } finally {
    await editor.stop();
    profile.remove();
  }
});

test("the find panel opens by its shortcut as soon as the named file is shown", async () => {
  const profile = makeProfile();
  const file = join(profile.home, "find.txt");
  writeFileSync(file, "needle one needle two\n");
  const editor = await startEditor(profile, { args: [file] });
  try {
    const { driver } = editor;
    await waitForView(driver, (seen) => seen.active === "find.txt" && seen.text.startsWith("needle"));
    await chord(driver, [Key.CONTROL], "f");
    await waitFor(driver, `const panel = document.getElementById("replace-panel"); return (!panel.hidden && panel.dataset.mode === "find" && document.activeElement?.id === "replace-find") || null`);
    await driver.findElement(By.css("#replace-find")).sendKeys("two", Key.ENTER);
    const caret = await until(
      () => driver.executeScript(`return document.getElementById("editor").selectionEnd;`),
      (end) => end === "needle one needle two".length,
    );
    assert.equal(caret, "needle one needle two".length, "Enter in the find field goes to the match");
  } finally {
    await editor.stop();
    profile.remove();
  }
});

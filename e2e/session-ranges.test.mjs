// Typing in a long document is saved as the changed ranges of its text; the
// store's copy is what the page typed after every save, across a restart
// and after the store stopped holding the texts the page's ranges start from.
import { test } from "node:test";
import assert from "node:assert/strict";
import { writeFileSync } from "node:fs";
import { join } from "node:path";
import { Key } from "selenium-webdriver";
import { invokeInPage, makeProfile, startEditor, waitFor } from "./harness.mjs";
import { chord } from "./editor-input.mjs";
import { storedTabs, waitForStoredText } from "./session-watch.mjs";

/** How the page's full session saves sent the tabs: "whole" or "ranges". */
const WATCH_SAVES = `
  window.__sentTabs = [];
  document.addEventListener("nebri:call", (event) => {
    const call = JSON.parse(event.detail);
    if (call.command !== "save_open_file_session") return;
    window.__sentTabs.push(call.args.tabs.map((tab) => ("base" in tab ? "ranges" : "whole")).join(","));
  }, true);`;

const sentTabs = (driver) => driver.executeScript("return window.__sentTabs");

const statusOf = (text) => `${text.split("\n").length} rows / ${text.length} chars`;

test("typing in a long file is stored after every save, across a restart and a store that lost the texts", async () => {
  const profile = makeProfile();
  const lines = Array.from({ length: 4000 }, (_, i) => `  const value${i} = "r\u00e9sum\u00e9 ${i}"; // \u{1F600} row ${i}`);
  const original = lines.join("\n");
  const file = join(profile.home, "long.js");
  writeFileSync(file, original);
  let text = original;

  let editor = await startEditor(profile, { args: [file] });
  try {
    await waitFor(editor.driver, `return document.getElementById("document-count").textContent === ${JSON.stringify(statusOf(text))}`);
    await editor.driver.executeScript(WATCH_SAVES);
    // The file tab is new to the store: it goes whole once.
    await chord(editor.driver, [Key.CONTROL], Key.END);
    await editor.driver.actions().sendKeys(" // \u00e9t\u00e9").perform();
    text += " // \u00e9t\u00e9";
    await waitForStoredText(profile, text);
    // Then only ranges: a line in the middle, after a pair of surrogates.
    await chord(editor.driver, [Key.CONTROL], Key.HOME);
    for (let i = 0; i < 5; i += 1) await editor.driver.actions().sendKeys(Key.ARROW_DOWN).perform();
    await editor.driver.actions().sendKeys(Key.END, Key.BACK_SPACE, Key.BACK_SPACE, "#").perform();
    text = text.replace("row 5\n", "row#\n");
    await waitForStoredText(profile, text);
    assert.deepEqual((await sentTabs(editor.driver)).slice(-1), ["ranges"]);

    // The store is written with other texts for the tab (as an older caller
    // would): the page's next ranges do not fit, and the tab goes whole.
    const [tab] = storedTabs(profile);
    const replaced = await invokeInPage(editor.driver, "save_open_file_session", {
      paths: [file],
      activePath: file,
      tabs: [{ ...tab, text: "someone else's text" }],
      tabOrder: [tab.id],
      activeTabId: tab.id,
    });
    assert.deepEqual(replaced, { ok: null });
    const before = (await sentTabs(editor.driver)).length;
    await editor.driver.actions().sendKeys("!").perform();
    text = text.replace("row#\n", "row#!\n");
    await waitForStoredText(profile, text);
    assert.deepEqual((await sentTabs(editor.driver)).slice(before), ["ranges", "whole"]);
  } finally {
    await editor.stop();
  }

  editor = await startEditor(profile);
  try {
    await waitFor(editor.driver, `return document.getElementById("document-count").textContent === ${JSON.stringify(statusOf(text))}`);
    await editor.driver.executeScript(WATCH_SAVES);
    // The restored texts are the base of the first ranges.
    await chord(editor.driver, [Key.CONTROL], Key.END);
    await editor.driver.actions().sendKeys(Key.BACK_SPACE, "\u{1F601}").perform();
    text = `${text.slice(0, -1)}\u{1F601}`;
    await waitForStoredText(profile, text);
    // The two keys may come apart by more than a save's pause on a busy
    // machine: each save sent ranges all the same.
    const sent = await sentTabs(editor.driver);
    assert.ok(sent.length >= 1 && sent.every((tabs) => tabs === "ranges"), `saves sent ${JSON.stringify(sent)}`);
  } finally {
    await editor.stop();
  }
  assert.equal(storedTabs(profile)[0].text, text);
  profile.remove();
});

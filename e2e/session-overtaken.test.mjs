// Session saves of a 2.5 MiB tab while typing goes on: a key pressed while
// the save of the one before is under way, a kill as soon as the save
// after the last key has answered, a long run of typing undone, and a key
// typed while a replace all over the whole text goes to the store in parts.
import assert from "node:assert/strict";
import { mkdirSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import test from "node:test";
import { Key } from "selenium-webdriver";
import { makeProfile, startEditor, until, waitFor } from "./harness.mjs";
import { editorPids } from "./processes.mjs";
import { chord, waitForEditorText } from "./editor-input.mjs";
import { waitForStoredText, WATCH_SAVES } from "./session-watch.mjs";

async function kill(profile) {
  const [pid] = editorPids(profile);
  assert.ok(pid, "the editor process is running");
  process.kill(pid, "SIGKILL");
  await until(() => editorPids(profile).length === 0);
}

/** Starts the editor again on the store the kill left, expects `text`, and removes the profile. */
async function restartShowing(profile, text) {
  const editor = await startEditor(profile);
  try {
    await waitForEditorText(editor.driver, text);
  } finally {
    await editor.stop();
    profile.remove();
  }
}

const saves = (driver) => driver.executeScript("return { sent: window.__saves.sent, answered: window.__saves.answered }");

/** Waits until a save sent after `before` (a count of saves sent) has answered. */
async function savedAfter(driver, before) {
  await waitFor(driver, `return window.__saves.sent > ${before} && window.__saves.open.size === 0 || null`);
}

function largeText() {
  const lines = [];
  for (let bytes = 0, index = 0; bytes < 2.5 * 1024 * 1024; index += 1) {
    const line = `${index}: The quick brown fox jumps over the lazy dog, and the editor keeps it.`;
    lines.push(line);
    bytes += line.length + 1;
  }
  return `${lines.join("\n")}\n`;
}

test("a save overtaken by typing still leaves the newest text after a kill, and undo gives the text back", async () => {
  const profile = makeProfile();
  const work = join(profile.root, "work");
  mkdirSync(work);
  const file = join(work, "large.txt");
  const original = largeText();
  writeFileSync(file, original);

  let editor = await startEditor(profile, { args: [file] });
  try {
    await waitForEditorText(editor.driver, original);
    await editor.driver.executeScript(WATCH_SAVES);
    await chord(editor.driver, [Key.CONTROL], Key.END);
    // Each key goes in as soon as the save of the one before has been sent,
    // so that it comes while that save is being written.
    for (const letter of "overtaken") {
      const before = (await saves(editor.driver)).sent;
      await editor.driver.actions().sendKeys(letter).perform();
      await waitFor(editor.driver, `return window.__saves.sent > ${before} || null`);
    }
    const before = (await saves(editor.driver)).sent;
    await editor.driver.actions().sendKeys("!").perform();
    await savedAfter(editor.driver, before);
    await kill(profile);
  } finally {
    await editor.stop();
  }

  const typedText = `${original}overtaken!`;
  editor = await startEditor(profile);
  try {
    await waitForEditorText(editor.driver, typedText);
    await editor.driver.executeScript(WATCH_SAVES);
    // A long run of typing in the middle of the text, then all of it undone.
    await chord(editor.driver, [Key.CONTROL], Key.HOME);
    for (let i = 0; i < 400; i += 1) await editor.driver.actions().sendKeys(Key.ARROW_DOWN).perform();
    const run = "a long run of typing, word after word, ".repeat(3);
    for (const word of run.split(" ")) await editor.driver.actions().sendKeys(`${word} `).perform();
    await until(async () => (await saves(editor.driver)).answered > 0);
    // More presses than the run has characters: an undo with nothing left
    // to undo changes nothing.
    for (let presses = 0; presses <= run.length + 10; presses += 1) await chord(editor.driver, [Key.CONTROL], "z");
    await waitForEditorText(editor.driver, typedText);
    await kill(profile);
  } finally {
    await editor.stop();
  }

  await restartShowing(profile, typedText);
});

// Types "!" at the caret as the first part of a long text goes to the
// store, each time the page starts sending one; counts those starts.
const TYPE_ON_FIRST_PART = `
  window.__parts = { started: 0 };
  document.addEventListener("nebri:call", (event) => {
    const head = String(event.detail).slice(0, 200);
    if (!/"command":"stage_session_text_part","args":\\{"key":"[^"]*","index":0,/.test(head)) return;
    window.__parts.started += 1;
    if (window.__parts.started === 1) document.execCommand("insertText", false, "!");
  }, true);`;

test("a key typed while a replace all goes to the store in parts comes back after a kill", async () => {
  const profile = makeProfile();
  const file = join(profile.home, "large.txt");
  const original = largeText();
  writeFileSync(file, original);

  const editor = await startEditor(profile, { args: [file] });
  const replaced = original.split("fox").join("cat");
  const typedText = `!${replaced}`;
  try {
    await waitForEditorText(editor.driver, original);
    await editor.driver.executeScript(`document.getElementById("editor").focus()`);
    await chord(editor.driver, [Key.CONTROL], Key.HOME);
    // The opened file has reached the store (the save sending it whole is
    // over, and so is any it gave way to), so the first long text sent from
    // here on is the replacement.
    await waitForStoredText(profile, original);
    await editor.driver.executeScript(TYPE_ON_FIRST_PART);
    await chord(editor.driver, [Key.CONTROL], "h");
    await waitFor(editor.driver, `return !document.getElementById("replace-panel").hidden`);
    await editor.driver.executeScript(
      `document.getElementById("replace-find").value = "fox";
       document.getElementById("replace-with").value = "cat";
       document.getElementById("replace-all").click();
       document.getElementById("editor").focus();`,
    );
    // The store holds the key typed at the start while the replacement was
    // being sent: the save that was sending it gave way to the one after.
    await waitForEditorText(editor.driver, typedText);
    // The save after the one that gave way starts once typing has paused,
    // which can be after the text shows: wait for it to begin sending.
    const started = await until(
      () => editor.driver.executeScript("return window.__parts.started"),
      (count) => count >= 2,
    );
    assert.ok(started >= 2, `a second save sent the text again (sending started ${started} times)`);
    await kill(profile);
  } finally {
    await editor.stop();
  }

  await restartShowing(profile, typedText);
});

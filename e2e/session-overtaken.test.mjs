// Session saves of a 2.5 MiB tab while typing goes on: a key pressed while
// the save of the one before is under way, a kill as soon as the save
// after the last key has answered, and a long run of typing undone.
import assert from "node:assert/strict";
import { mkdirSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import test from "node:test";
import { Key } from "selenium-webdriver";
import { makeProfile, startEditor, until, waitFor } from "./harness.mjs";
import { editorPids } from "./processes.mjs";
import { chord, waitForEditorText } from "./editor-input.mjs";

async function kill(profile) {
  const [pid] = editorPids(profile);
  assert.ok(pid, "the editor process is running");
  process.kill(pid, "SIGKILL");
  await until(() => editorPids(profile).length === 0);
}

// Counts the page's full session saves as the bridge carries them.
const WATCH_SAVES = `
  window.__saves = { sent: 0, answered: 0, open: new Set() };
  document.addEventListener("nebri:call", (event) => {
    const found = /^\\{"id":(\\d+),"command":"save_open_file_session"/.exec(String(event.detail).slice(0, 80));
    if (found) { window.__saves.sent += 1; window.__saves.open.add(Number(found[1])); }
  }, true);
  document.addEventListener("nebri:reply", (event) => {
    const found = /^\\{"id":(\\d+)/.exec(String(event.detail));
    if (found && window.__saves.open.delete(Number(found[1]))) window.__saves.answered += 1;
  }, true);`;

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

  editor = await startEditor(profile);
  try {
    await waitForEditorText(editor.driver, typedText);
  } finally {
    await editor.stop();
    profile.remove();
  }
});

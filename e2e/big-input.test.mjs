// Big input in the real window gets bounded work: replace all in a file of
// megabytes with thousands of matches, or a few far apart, finishes with
// exactly the text a plain string replacement gives, undo gives the old text
// back in one step, finding the replacement then marks exactly its
// occurrences on the rows shown, and the window answers a script call while it runs (a
// key typed meanwhile is kept, and replace all covers it too); a
// 1 MB one-line script and a line of 100,000 openers take typing at their
// end with exactly the typed text added, the window answering meanwhile.
import { after, before, describe, test } from "node:test";
import assert from "node:assert/strict";
import { writeFileSync } from "node:fs";
import { join } from "node:path";
import { Key } from "selenium-webdriver";
import { makeProfile, startEditor, waitFor } from "./harness.mjs";
import { chord, waitForEditorText } from "./editor-input.mjs";
import { bigInputs, countMatches, longLines, openFileScript, shownLength } from "./big-input.mjs";

let profile;
let session;
const driver = () => session.driver;

/** Writes `text` to `name` in the profile's home and opens it in the editor. */
async function openWritten(name, text) {
  const path = join(profile.home, name);
  writeFileSync(path, text);
  const opened = await driver().executeAsyncScript(openFileScript(path, text.length), 600000);
  assert.ok(opened.finished, "the file opened");
}

describe("big input", { concurrency: false }, () => {
  before(async () => {
    profile = makeProfile();
    session = await startEditor(profile, { waitForStart: true });
  });

  after(async () => {
    await session?.stop();
    profile?.remove();
  });

  for (const input of [bigInputs.replaceMany(3e6), bigInputs.replaceFew(3e6)]) {
    test(`replace all in ${input.name} is exact, undoes in one step, and the window answers meanwhile`, async () => {
      const { text, find, replace, matches } = input;
      assert.equal(countMatches(text, find), matches, "the input holds the matches it is named for");
      await openWritten(`replace-${find}.js`, text);
      await waitFor(driver(), `return document.querySelector(".editor-area").dataset.deferredHighlight === undefined`);
      await driver().executeScript(`document.getElementById("editor").focus()`);
      await chord(driver(), [Key.CONTROL], "h");
      await waitFor(driver(), `return !document.getElementById("replace-panel").hidden`);
      const expected = text.split(find).join(replace);
      await driver().executeScript(
        `document.getElementById("replace-find").value = arguments[0];
         document.getElementById("replace-with").value = arguments[1];
         setTimeout(() => document.getElementById("replace-all").click(), 0);`,
        find,
        replace,
      );
      // Answered within the script limit: a window held for minutes would not.
      assert.equal(await driver().executeScript("return 1"), 1);
      await waitFor(driver(), `return ${shownLength(expected.length)}`);
      await waitForEditorText(driver(), expected);
      // Finding the replacement then: the rows on screen mark exactly its occurrences on them, one of them the current match.
      await waitFor(driver(), `return document.querySelector(".editor-area").dataset.deferredHighlight === undefined`);
      await driver().executeScript(
        `document.getElementById("replace-find").value = arguments[0];
         setTimeout(() => document.getElementById("replace-next").click(), 0);`,
        replace,
      );
      assert.equal(await driver().executeScript("return 1"), 1);
      await waitFor(driver(), `return document.querySelector("#highlight-layer .replace-occurrence.is-active") !== null`);
      const rows = await driver().executeScript(
        `return [...document.getElementById("highlight-layer").children].map((row) => ({
           line: Number(row.dataset.line),
           marked: [...row.querySelectorAll(".replace-occurrence")].map((mark) => mark.textContent).join("") }))`,
      );
      const lines = expected.split("\n");
      assert.ok(rows.some(({ marked }) => marked !== ""), "a row on screen holds a match");
      for (const { line, marked } of rows) assert.equal(marked, replace.repeat(countMatches(lines[line - 1], replace)), `the marks of row ${line}`);
      await driver().executeScript(`document.getElementById("replace-close").click()`);
      await chord(driver(), [Key.CONTROL], "z");
      await waitForEditorText(driver(), text);
    });
  }

  test("a key typed while replace all runs is kept, and undo and redo step over the replacement and the key", async () => {
    const { text, find, replace } = bigInputs.replaceMany(3e6);
    await openWritten("replace-typed.js", text);
    await driver().executeScript(`document.getElementById("editor").focus()`);
    await chord(driver(), [Key.CONTROL], Key.HOME);
    await chord(driver(), [Key.CONTROL], "h");
    await waitFor(driver(), `return !document.getElementById("replace-panel").hidden`);
    // The key goes in within the click's own task, so it always lands while
    // the replacement runs (its slices begin with the next frame).
    const running = await driver().executeScript(
      `document.getElementById("replace-find").value = arguments[0];
       document.getElementById("replace-with").value = arguments[1];
       document.getElementById("replace-all").click();
       const running = document.getElementById("replace-panel").dataset.replacing === "true";
       document.getElementById("editor").focus();
       document.execCommand("insertText", false, "x");
       return running;`,
      find,
      replace,
    );
    assert.equal(running, true, "the replacement was running when the key went in");
    const typed = `x${text}`;
    const replaced = typed.split(find).join(replace);
    await waitForEditorText(driver(), replaced);
    await driver().executeScript(`document.getElementById("replace-close").click()`);
    for (const [keys, expected] of [
      [[[Key.CONTROL], "z"], typed],
      [[[Key.CONTROL], "z"], text],
      [[[Key.CONTROL], "y"], typed],
      [[[Key.CONTROL], "y"], replaced],
    ]) {
      await chord(driver(), ...keys);
      await waitForEditorText(driver(), expected);
    }
  });

  test("a tag pair at the end of a 20,000-line page is marked in the gutter, also after a tag typed into it, and the window answers meanwhile", async () => {
    const items = Array.from({ length: 20000 }, (_, index) => `  <li class="row">item ${index} <b>bold</b> <!-- note ${index} --></li>`);
    const text = `<ul>\n${items.join("\n")}\n</ul>\n<div id="end">\n  <p>last</p>\n</div>`;
    await openWritten("long-page.html", text);
    await driver().executeScript(`document.getElementById("editor").focus()`);
    await chord(driver(), [Key.CONTROL], Key.END);
    const rows = text.split("\n").length;
    const marked = (expected) =>
      waitFor(
        driver(),
        `const rows = [...document.querySelectorAll("#line-numbers .is-bracket-match")].map((row) => Number(row.dataset.line));
         return JSON.stringify(rows) === ${JSON.stringify(JSON.stringify(expected))} || { scriptError: JSON.stringify(rows) };`,
      );
    // The caret after "</div>": it pairs with "<div id=\"end\">" two rows up.
    await marked([rows - 2, rows]);
    // Typed before the closing tag: a new "<div>" is its partner now, whichever side the caret stands.
    await driver().actions().sendKeys(Key.HOME, "<div>").perform();
    assert.equal(await driver().executeScript("return 1"), 1);
    await waitForEditorText(driver(), `${text.slice(0, text.length - "</div>".length)}<div></div>`);
    await marked([rows]);
    await driver().actions().sendKeys(Key.END).perform();
    await marked([rows]);
  });

  const [script, openers] = longLines(1000000);
  for (const { name, label, text } of [script, openers]) {
    test(`${label} (${text.length} characters): typing at its end is exact and the window answers meanwhile`, async () => {
      await openWritten(name, text);
      await driver().executeScript(`document.getElementById("editor").focus()`);
      await chord(driver(), [Key.CONTROL], Key.END);
      await driver().actions().sendKeys("ab]").perform();
      // The window answers while the keys are worked through: a page held by
      // work on the whole line would answer only once it is done, if at all.
      assert.equal(await driver().executeScript("return 1"), 1);
      await waitFor(driver(), `return ${shownLength(text.length + 3)}`);
      await waitForEditorText(driver(), `${text}ab]`);
    });
  }
});

// Prints, for big input in the real window, the time of each operation and
// the longest gap between animation frames while it runs (targets: every
// gap at most 100 ms; replace all in 10 MB within 1 s): opening a 10 MB
// JavaScript file, replace all in it with 10,000 and with 28 matches, and
// then finding the replacement text; "replace-save": replace all with 10,000
// matches until the session store holds the new text (the save hands the
// store a change as long as the text).
// Figures only: nothing here fails on speed.
//
//   xvfb-run -a dbus-run-session --config-file=e2e/dbus-session.conf -- node bench/freeze.mjs [replace|replace-save] [--mb=N]
import { writeFileSync } from "node:fs";
import { join } from "node:path";
import { Key } from "selenium-webdriver";
import { makeProfile, startEditor, waitFor, waitWithin } from "../e2e/harness.mjs";
import { bigInputs, countMatches, openFileScript, timedOperationScript } from "../e2e/big-input.mjs";
import { WATCH_SAVES } from "../e2e/session-watch.mjs";

/** The parts it can run; naming none runs them all. */
const PARTS = ["replace", "replace-save"];
const options = process.argv.slice(2);
const only = options.filter((option) => !option.startsWith("--"));
const unknown = [...only.filter((name) => !PARTS.includes(name)), ...options.filter((option) => option.startsWith("--") && !/^--mb=/.test(option))];
/** --mb=N scales the 10 MB inputs down (or up) to N MB, for a quick look. */
const megabytes = Number(options.find((option) => option.startsWith("--mb="))?.slice(5) ?? 10);
if (unknown.length > 0 || !(megabytes > 0)) {
  console.error(`usage: node bench/freeze.mjs [${PARTS.join("|")}] [--mb=N]; not understood: ${unknown.join(" ") || `--mb=${megabytes}`}`);
  process.exit(2);
}
const wanted = (name) => only.length === 0 || only.includes(name);
/** A figure, not a limit: an old build froze for minutes here. */
const OPERATION_LIMIT_MS = 20 * 60 * 1000;

const print = (name, { ms, longestGap, finished }) =>
  console.log(
    `${name}: ${finished ? `${ms.toFixed(0)} ms` : `not finished after ${(ms / 1000).toFixed(0)} s`}, ` +
      `longest gap between frames ${longestGap.toFixed(0)} ms (targets: gap <= 100 ms)`,
  );

async function withEditor(files, work) {
  const profile = makeProfile();
  const paths = Object.fromEntries(Object.entries(files).map(([name, text]) => {
    const path = join(profile.home, name);
    writeFileSync(path, text);
    return [name, path];
  }));
  const { driver, stop } = await startEditor(profile, { waitForStart: true });
  try {
    await driver.manage().setTimeouts({ script: OPERATION_LIMIT_MS });
    await work(driver, paths);
  } finally {
    await stop();
    profile.remove();
  }
}

async function benchReplaceAll({ untilSaved = false } = {}) {
  const inputs = [bigInputs.replaceMany(megabytes * 1e6), bigInputs.replaceFew(megabytes * 1e6)];
  for (const { name, text, find, replace, matches } of untilSaved ? inputs.slice(0, 1) : inputs) {
    const found = countMatches(text, find);
    if (found !== matches) throw new Error(`the input named "${name}" holds ${found} matches of ${find}, not ${matches}`);
    await withEditor({ "big.js": text }, async (driver, paths) => {
      print(`open ${name}`, await driver.executeAsyncScript(openFileScript(paths["big.js"], text.length), OPERATION_LIMIT_MS));
      // As after a user's look at the file: its highlighting drawn and its
      // whole text scanned (the slices end once the scan has passed the
      // end and no drawn row waits for it).
      await waitWithin(
        driver,
        OPERATION_LIMIT_MS,
        `return document.querySelector(".editor-area").dataset.deferredHighlight === undefined
          && document.querySelector("#highlight-layer .is-pending-highlight") === null`,
      );
      await driver.executeScript(`document.getElementById("editor").focus()`);
      await driver.actions().keyDown(Key.CONTROL).sendKeys("h").keyUp(Key.CONTROL).perform();
      await waitFor(driver, `return !document.getElementById("replace-panel").hidden`);
      const expected = text.split(find).join(replace).length;
      const shown = `document.getElementById("document-count").textContent.endsWith("/ ${expected} chars")`;
      if (untilSaved) await driver.executeScript(WATCH_SAVES);
      // The store holds the text once a save sent after the change has answered.
      const saved = `(window.__saves.sent > 0 && window.__saves.open.size === 0)`;
      const result = await driver.executeAsyncScript(
        timedOperationScript(
          `document.getElementById("replace-find").value = ${JSON.stringify(find)};
           document.getElementById("replace-with").value = ${JSON.stringify(replace)};
           document.getElementById("replace-all").click();`,
          untilSaved ? `${shown} && ${saved}` : shown,
        ),
        OPERATION_LIMIT_MS,
      );
      print(untilSaved ? `replace all in ${name} and its session save` : `replace all in ${name}`, result);
      if (untilSaved) return;
      await waitWithin(driver, OPERATION_LIMIT_MS, `return document.querySelector(".editor-area").dataset.deferredHighlight === undefined`);
      // Finding the replacement text: every replaced place is a match.
      const found = await driver.executeAsyncScript(
        timedOperationScript(
          `document.getElementById("replace-find").value = ${JSON.stringify(replace)};
           document.getElementById("replace-next").click();`,
          `document.querySelector("#highlight-layer .replace-occurrence.is-active") !== null`,
        ),
        OPERATION_LIMIT_MS,
      );
      print(`find "${replace}" after replace all in ${name} (${countMatches(text.split(find).join(replace), replace)} matches)`, found);
    });
  }
}

if (wanted("replace")) await benchReplaceAll();
if (wanted("replace-save")) await benchReplaceAll({ untilSaved: true });

// A workspace folder of 100,000 files in the real window: its first rows
// come before the listing is whole, the window answers scripts while the
// folder is listed and drawn, the tree draws only the rows near the screen,
// and once whole it stands for exactly every file, the last ones shown when
// scrolled to the end.
import { test } from "node:test";
import assert from "node:assert/strict";
import { join } from "node:path";
import { makeProfile, openFolderByDialog, startEditor, until, waitFor } from "./harness.mjs";
import { makeManyFiles, manyFileName as nameOf } from "./many-files.mjs";

const COUNT = 100000;

const NAMES = "return [...document.querySelectorAll('#folder-tree .folder-tree-name')].map((name) => name.textContent)";

/** The lines the tree stands for: those drawn and those the space above and below holds. */
const LINES = `
  const tree = document.getElementById("folder-tree");
  const rows = tree.querySelectorAll(".folder-tree-row");
  if (rows.length === 0) return 0;
  const height = rows[0].offsetHeight;
  const undrawn = (name) => parseFloat(tree.style.getPropertyValue(name)) / height;
  return Math.round(undrawn("--tree-lines-above") + rows.length + undrawn("--tree-lines-below"));`;

test("a workspace of 100,000 files shows its rows while the window keeps answering", async () => {
  const profile = makeProfile();
  const folder = makeManyFiles(join(profile.home, "many"), COUNT);
  const { driver, stop } = await startEditor(profile);
  try {
    await waitFor(driver, "return !!document.getElementById('folder-tree')");
    await openFolderByDialog(driver, folder);
    // Script calls come back while the listing is under way (no row yet, or
    // parts still to come): the window answers throughout the listing and
    // the drawing. The first row may well show before the first call returns.
    let answered = 0;
    // Calls that found rows drawn while parts were still to come.
    let whileListing = 0;
    const rows = await until(async () => {
      const { drawn, listing } = await driver.executeScript(`
        const tree = document.getElementById("folder-tree");
        const drawn = tree.querySelectorAll(".folder-tree-row").length;
        return { drawn, listing: tree.getAttribute("aria-busy") === "true" };`);
      if (drawn === 0 || listing) answered += 1;
      if (drawn > 0 && listing) whileListing += 1;
      return drawn;
    });
    assert.ok(rows > 0, "no row shown");
    assert.ok(answered > 0, "the window answered while the folder was listed");
    const first = await driver.executeScript(NAMES);
    assert.equal(first[0], nameOf(0));
    assert.ok(first.length < 500, `${first.length} rows drawn at once`);
    // The listing comes in parts: its first rows show before it is whole
    // (the tree is busy meanwhile, as tall as the whole listing), and
    // scripts are answered while the rest arrives.
    const busy = await until(async () => {
      const state = await driver.executeScript("return document.getElementById('folder-tree').getAttribute('aria-busy')");
      if (state === "true") whileListing += 1;
      return state;
    }, (state) => state === "false");
    assert.equal(busy, "false", "the listing became whole");
    assert.ok(whileListing > 0, "the first rows showed only once the listing was whole");
    assert.equal(await driver.executeScript(LINES), COUNT);
    await driver.executeScript("const tree = document.getElementById('folder-tree'); tree.scrollTop = tree.scrollHeight;");
    await waitFor(driver, `${NAMES}.includes(arguments[0])`, nameOf(COUNT - 1));
    const last = await driver.executeScript(NAMES);
    assert.equal(last.at(-1), nameOf(COUNT - 1));
    assert.deepEqual(last, last.map((_, index) => nameOf(COUNT - last.length + index)), "the last rows are the last files in order");
    assert.ok(last.length < 500, `${last.length} rows drawn at the end`);
  } finally {
    await stop();
    profile.remove();
  }
});

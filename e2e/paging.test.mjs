// Page Down and Page Up in a long file, with and without wrapping: the text
// area holds only the lines around the screen inside the scroller that gives
// the document its height, and the keys must still move the caret a page at
// a time with the view following it. In wrap mode a page is the pane's
// height: the text area is taller than the pane, and paging by its height
// skipped rows that were never on screen.
import { after, before, describe, test } from "node:test";
import assert from "node:assert/strict";
import { writeFileSync } from "node:fs";
import { join } from "node:path";
import { Key } from "selenium-webdriver";
import { chooseLineWrap, makeProfile, startEditor, waitFor } from "./harness.mjs";
import { chord } from "./editor-input.mjs";

const lineCount = 3000;
// Every fifth line is wider than the view, so that in wrap mode it takes more than one row.
const text = `${Array.from({ length: lineCount }, (_, index) =>
  index % 5 === 0 ? `row ${index + 1}: ${"wide words to wrap ".repeat(12)}` : `row ${index + 1}: short`,
).join("\n")}\n`;

/**
 * Script text: the document line of the caret, the selection's moving end
 * (read from the text of its line, in the focused text area), once the
 * line's drawn row is in the scroller's view; else null.
 */
const CARET_LINE_ON_SCREEN = `
  const area = document.activeElement;
  if (area.tagName !== "TEXTAREA") return null;
  const caret = area.selectionDirection === "backward" ? area.selectionStart : area.selectionEnd;
  const lineStart = area.value.lastIndexOf("\\n", caret - 1) + 1;
  const match = /^row (\\d+):/.exec(area.value.slice(lineStart));
  if (!match) return null;
  const row = document.querySelector('#highlight-layer > [data-line="' + match[1] + '"]');
  if (!row) return null;
  const view = document.getElementById("editor-scroller").getBoundingClientRect();
  const box = row.getBoundingClientRect();
  return box.bottom > view.top && box.top < view.bottom ? Number(match[1]) : null;`;

/**
 * Script text: the rows of the view, top to bottom, each named by its
 * document line and its row within the wrapped line ("12.0", "12.1", ...).
 */
const ROWS_IN_VIEW = `
  const view = document.getElementById("editor-scroller").getBoundingClientRect();
  const height = parseFloat(getComputedStyle(document.getElementById("editor")).lineHeight);
  const rows = [];
  for (const element of document.querySelectorAll("#highlight-layer > [data-line]")) {
    const box = element.getBoundingClientRect();
    for (let top = box.top, index = 0; top < box.bottom - 1; top += height, index += 1) {
      if (top + height > view.top + 1 && top < view.bottom - 1) rows.push(element.dataset.line + "." + index);
    }
  }
  return rows;`;

let profile;
let session;
const driver = () => session.driver;

async function pressTimes(key, times) {
  for (let press = 0; press < times; press += 1) await driver().actions().sendKeys(key).perform();
}

describe("paging through a long file", () => {
  before(async () => {
    profile = makeProfile();
    const path = join(profile.home, "paged.txt");
    writeFileSync(path, text);
    session = await startEditor(profile, { args: [path] });
    await waitFor(driver(), "return document.getElementById('document-count').textContent === arguments[0] ? true : null", `${lineCount + 1} rows / ${text.length} chars`);
  });
  after(async () => {
    await session?.stop();
    profile?.remove();
  });

  for (const mode of ["wrap", "scroll"]) {
    test(`${mode}: Page Down and Page Up move the caret a page at a time, the view following it`, async () => {
      await chooseLineWrap(driver(), mode);
      await waitFor(driver(), `return document.querySelector(".editor-area").dataset.lineWrap === "${mode === "wrap"}" || null`);
      await driver().executeScript(`document.getElementById("editor").focus()`);
      await chord(driver(), [Key.CONTROL], Key.HOME);
      assert.equal(await waitFor(driver(), `const line = (() => { ${CARET_LINE_ON_SCREEN} })(); return line === 1 || null;`), true);
      // A page is more than ten rows of the view (it is about 25 rows tall) and less than the view.
      await pressTimes(Key.PAGE_DOWN, 3);
      const down = await waitFor(driver(), `const line = (() => { ${CARET_LINE_ON_SCREEN} })(); return line !== null && line > 1 ? line : null;`);
      assert.ok(down >= 30 && down <= 100, `Page Down three times from the first line reached line ${down}`);
      await pressTimes(Key.PAGE_UP, 2);
      const up = await waitFor(driver(), `const line = (() => { ${CARET_LINE_ON_SCREEN} })(); return line !== null && line < ${down} ? line : null;`);
      assert.ok(up < down - 20, `Page Up twice from line ${down} reached line ${up}`);
    });
  }

  test("wrap: a page moves the view by most of the pane, never past a row it did not show, the caret staying on screen", async (t) => {
    await chooseLineWrap(driver(), "wrap");
    await waitFor(driver(), `return document.querySelector(".editor-area").dataset.lineWrap === "true" || null`);
    await driver().executeScript(`document.getElementById("editor").focus()`);
    await chord(driver(), [Key.CONTROL], Key.HOME);
    await waitFor(driver(), `const line = (() => { ${CARET_LINE_ON_SCREEN} })(); return line === 1 || null;`);
    const presses = [Key.PAGE_DOWN, Key.PAGE_DOWN, Key.PAGE_DOWN, Key.PAGE_UP, Key.PAGE_UP, [Key.SHIFT, Key.PAGE_DOWN], [Key.SHIFT, Key.PAGE_UP]];
    for (const press of presses) {
      const down = press === Key.PAGE_DOWN || (Array.isArray(press) && press[1] === Key.PAGE_DOWN);
      const before = await driver().executeScript(ROWS_IN_VIEW);
      if (Array.isArray(press)) await chord(driver(), [press[0]], press[1]);
      else await driver().actions().sendKeys(press).perform();
      const after = await waitFor(driver(), `const rows = (() => { ${ROWS_IN_VIEW} })(); return rows.length > 0 && rows[0] !== arguments[0] ? rows : null;`, before[0]);
      // Down, the new top row was on screen; up, the old top row still is.
      const moved = down ? before.indexOf(after[0]) : after.indexOf(before[0]);
      const visible = before.length;
      t.diagnostic(`${down ? "down" : "up"}: moved ${moved} of ${visible} rows in view`);
      assert.ok(moved > 0, `a page ${down ? "down" : "up"} skipped rows: the view's top went from ${before[0]} to ${after[0]}, rows in view were ${before.join(" ")}`);
      // About a fifth of the view stays on screen, as the web view pages a box of the view's height.
      assert.ok(moved >= visible / 2 && visible - moved >= Math.floor(visible / 5), `a page moved ${moved} of the ${visible} rows in view`);
      assert.notEqual(await waitFor(driver(), `const line = (() => { ${CARET_LINE_ON_SCREEN} })(); return line ?? null;`), null);
      if (Array.isArray(press) && down) {
        const selected = await driver().executeScript(`const area = document.activeElement; return area.selectionEnd - area.selectionStart;`);
        assert.ok(selected > 0, "Shift with a page key extends the selection");
      }
    }
  });
});

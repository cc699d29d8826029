// Page Down and Page Up in a long file, with and without wrapping: the text
// area holds only the lines around the screen inside the scroller that gives
// the document its height, and the keys must still move the caret a page at
// a time with the view following it (in wrap mode the text area's own
// native paging does it, without wrapping the input line's).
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
 * Script text: the document line of the caret (read from the text of its
 * line, in the focused text area) once the line's drawn row is in the
 * scroller's view; else null.
 */
const CARET_LINE_ON_SCREEN = `
  const area = document.activeElement;
  if (area.tagName !== "TEXTAREA") return null;
  const lineStart = area.value.lastIndexOf("\\n", area.selectionStart - 1) + 1;
  const match = /^row (\\d+):/.exec(area.value.slice(lineStart));
  if (!match) return null;
  const row = document.querySelector('#highlight-layer > [data-line="' + match[1] + '"]');
  if (!row) return null;
  const view = document.getElementById("editor-scroller").getBoundingClientRect();
  const box = row.getBoundingClientRect();
  return box.bottom > view.top && box.top < view.bottom ? Number(match[1]) : null;`;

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
});

// A 1 MB one-line script in the real window: scrolled sideways, the drawn
// row shows the document's own text at the screen's columns; typing in the
// middle and at the end adds exactly the typed text, while both text areas
// and the drawn rows hold a bounded window of the line.
import { after, before, describe, test } from "node:test";
import assert from "node:assert/strict";
import { writeFileSync } from "node:fs";
import { join } from "node:path";
import { Key } from "selenium-webdriver";
import { makeProfile, startEditor, waitFor } from "./harness.mjs";
import { chord, editorText } from "./editor-input.mjs";
import { longLines, openFileScript, shownLength } from "./big-input.mjs";

let profile;
let session;
const driver = () => session.driver;
const text = longLines(1000000)[0].text;

/** What the page holds of the line now: the row's window and its text, the input line's text. */
const heldScript = `
  const row = document.querySelector('#highlight-layer .syntax-line[data-line="1"]');
  const lead = row?.querySelector(":scope > .column-window-lead");
  const input = document.getElementById("input-line-editor");
  return {
    start: lead ? Number(lead.dataset.windowStart) : null,
    end: lead ? Number(lead.dataset.windowEnd) : null,
    drawn: row ? row.textContent.length : 0,
    drawnText: row ? row.textContent : "",
    input: input.hidden ? null : input.value.length,
    area: document.getElementById("editor").value.length,
    scrollWidth: document.getElementById("editor-horizontal-scrollbar").scrollWidth,
    scrollLeft: document.getElementById("editor-horizontal-scrollbar").scrollLeft,
    cell: (() => {
      const probe = document.createElement("span");
      probe.textContent = "0".repeat(100);
      document.getElementById("highlight-layer").append(probe);
      const width = probe.getBoundingClientRect().width / 100;
      probe.remove();
      return width;
    })(),
  };`;

describe("a 1 MB line", { concurrency: false }, () => {
  before(async () => {
    profile = makeProfile();
    session = await startEditor(profile);
    const path = join(profile.home, "one-line.js");
    writeFileSync(path, text);
    const opened = await driver().executeAsyncScript(openFileScript(path, text.length), 600000);
    assert.ok(opened.finished, "the file opened");
  });

  after(async () => {
    await session?.stop();
    profile?.remove();
  });

  test("scrolled sideways, the row shows the line's own text at the screen, from a bounded window", async () => {
    const held = await driver().executeScript(heldScript);
    assert.ok(held.scrollWidth > text.length * held.cell * 0.9, `the scroll range (${held.scrollWidth} px) spans the whole line`);
    for (const share of [0.5, 1, 0.25]) {
      await driver().executeScript(
        `const bar = document.getElementById("editor-horizontal-scrollbar");
         bar.scrollLeft = (bar.scrollWidth - bar.clientWidth) * arguments[0];
         bar.dispatchEvent(new Event("scroll"));`,
        share,
      );
      const column = await driver().executeScript(
        `const bar = document.getElementById("editor-horizontal-scrollbar"); return Math.floor(bar.scrollLeft / arguments[0]);`,
        held.cell,
      );
      await waitFor(driver(), `${heldScript.replace("return {", "const held = {")}; return held.start !== null && held.start <= ${column} && held.end >= Math.min(${text.length}, ${column} + 100);`);
      const now = await driver().executeScript(heldScript);
      assert.ok(now.drawn < 20000, `the row draws ${now.drawn} characters, not the whole line`);
      assert.equal(now.drawnText, text.slice(now.start, now.end), `the row's text at ${share} of the line is the document's`);
    }
  });

  test("typing in the middle and at its end is exact, and the input line holds a window", async () => {
    await driver().executeScript(`document.getElementById("editor").focus()`);
    await chord(driver(), [Key.CONTROL], Key.HOME);
    for (let step = 0; step < 3; step += 1) await chord(driver(), [Key.CONTROL], Key.ARROW_RIGHT);
    await driver().actions().sendKeys("Q").perform();
    await waitFor(driver(), `return ${shownLength(text.length + 1)}`);
    const caret = await driver().executeScript(`
      const input = document.getElementById("input-line-editor");
      return input.hidden ? null : input.selectionStart;`);
    assert.notEqual(caret, null, "the input line takes the keys");
    await chord(driver(), [Key.CONTROL], Key.END);
    await driver().actions().sendKeys("ab]").perform();
    await waitFor(driver(), `return ${shownLength(text.length + 4)}`);
    const held = await driver().executeScript(heldScript);
    assert.ok(held.input !== null && held.input < 20000, `the input line holds ${held.input} characters`);
    assert.ok(held.area < 40000, `#editor holds ${held.area} characters`);
    const stored = await editorText(driver());
    assert.equal(stored.length, text.length + 4);
    const at = stored.indexOf("Q");
    assert.ok(at > 0 && at < 40, `"Q" typed near the start (at ${at})`);
    assert.equal(stored, `${text.slice(0, at)}Q${text.slice(at)}ab]`);
  });
});

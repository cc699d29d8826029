// The viewport in the real window: the three row lists (drawn rows, line
// numbers, minimap rows) follow every edit, the minimap squeezes long
// documents, tab switches reuse cached views, wrapped line numbers take the
// height of their rows, and a large paste shows at once and is highlighted
// in slices. WebDriver screenshots hang once the text area has scrolled in
// this web view, so nothing here takes one.
import { after, before, describe, test } from "node:test";
import assert from "node:assert/strict";
import { mkdirSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { By, Key } from "selenium-webdriver";
import { chooseLineWrap, makeProfile, startEditor, until, waitFor } from "./harness.mjs";
import { chord, documentShown } from "./editor-input.mjs";

let profile;
let session;
const driver = () => session.driver;

/** The status bar's count for a text: what the user reads of its size. */
function countText(text) {
  return `${text.split("\n").length} rows / ${text.length} chars`;
}

/**
 * What the three lists show against the document text: the drawn rows and
 * line numbers are the window of rows near the screen (each carries its line
 * in data-line), and so are the minimap rows of a document over 3,000 rows.
 * The document is taken as stored once the status bar shows its count.
 */
async function rowLists() {
  const shown = await driver().executeScript(`
    const rows = (id) => [...document.getElementById(id).children].map((row) => [Number(row.dataset.line), row.textContent]);
    return {
      drawn: rows("highlight-layer"),
      numbers: rows("line-numbers").map(([line]) => line),
      minimap: rows("minimap-content"),
      pending: document.querySelectorAll("#highlight-layer .is-pending-paste-render").length,
    };`);
  const { text, current } = await documentShown(driver());
  const lines = (text ?? "").split("\n");
  const { drawn, numbers, minimap } = shown;
  const first = drawn.length ? drawn[0][0] : 0;
  const minimapFirst = minimap.length ? minimap[0][0] : 0;
  return {
    stored: current,
    lines: lines.length,
    drawnFirst: first,
    drawn: drawn.length,
    numbersFirst: numbers.length ? numbers[0] : 0,
    numbers: numbers.length,
    minimap: minimap.length,
    firstWrongRow: drawn.findIndex(([line, row], index) => line !== first + index || row !== (lines[first + index - 1] || " ")),
    firstWrongNumber: numbers.findIndex((line, index) => line !== first + index),
    minimapFirst,
    firstWrongMinimapRow: minimap.findIndex(
      ([line, row], index) => line !== minimapFirst + index || row !== (lines[minimapFirst + index - 1] || " ").slice(0, 240),
    ),
    pending: shown.pending,
  };
}

const listsMatch = (lists) =>
  lists.stored &&
  lists.drawn > 0 &&
  lists.drawnFirst >= 1 &&
  lists.drawnFirst + lists.drawn - 1 <= lists.lines &&
  (lists.lines > 400 || lists.drawn === lists.lines) &&
  lists.numbersFirst === lists.drawnFirst &&
  lists.numbers === lists.drawn &&
  lists.minimap > 0 &&
  lists.minimapFirst >= 1 &&
  lists.minimapFirst + lists.minimap - 1 <= lists.lines &&
  (lists.lines > 3000 || lists.minimap === lists.lines) &&
  lists.firstWrongRow === -1 &&
  lists.firstWrongNumber === -1 &&
  lists.firstWrongMinimapRow === -1 &&
  lists.pending === 0;

/** Waits for the lists to follow the text: splices run on the input event, the caret line's row 160 ms later. */
async function expectListsMatchText(context) {
  const lists = await until(rowLists, listsMatch);
  assert.ok(listsMatch(lists), `${context}: ${JSON.stringify(lists)}`);
}

async function newTab() {
  await driver().findElement(By.css("#new-file")).click();
  await waitFor(driver(), "return document.activeElement && /^(editor|input-line-editor)$/.test(document.activeElement.id)");
}

async function type(...keys) {
  await driver().actions().sendKeys(...keys).perform();
}

/** Puts `text` on the clipboard through a scratch text area and pastes it with Ctrl+V where the caret is. */
async function paste(text) {
  await driver().executeScript(
    `const scratch = document.createElement("textarea");
     scratch.id = "clipboard-scratch";
     scratch.style.cssText = "position:fixed;left:0;bottom:0;width:40px;height:20px;z-index:9999";
     scratch.value = arguments[0];
     document.body.append(scratch);
     scratch.focus();
     scratch.select();`,
    text,
  );
  await chord(driver(), [Key.CONTROL], "c");
  await driver().executeScript(
    `document.getElementById("clipboard-scratch").remove();
     const input = document.getElementById("input-line-editor");
     (input.hidden ? document.getElementById("editor") : input).focus();`,
  );
  await chord(driver(), [Key.CONTROL], "v");
}

const area = (key) => driver().executeScript("return document.querySelector('.editor-area').dataset[arguments[0]]", key);

async function clickTab(index) {
  const tabs = await driver().findElements(By.css("#tab-list .tab"));
  await tabs[index].click();
}

function lines(count, make) {
  return Array.from({ length: count }, (_, index) => make(index)).join("\n");
}

describe("the viewport in the real window", () => {
  let work;

  before(async () => {
    profile = makeProfile();
    work = join(profile.root, "work");
    mkdirSync(work);
    writeFileSync(join(work, "paste.js"), "// pasted below\n");
    session = await startEditor(profile, { args: [join(work, "paste.js")] });
    await waitFor(driver(), "return document.querySelectorAll('#tab-list .tab').length === 1 && document.getElementById('highlight-layer').childElementCount === 2");
  });

  after(async () => {
    await session?.stop();
    profile?.remove();
  });

  test("tab switches reuse cached views and evict the least recently used at the ninth", async () => {
    for (let count = 2; count <= 8; count += 1) await newTab();
    assert.equal(await area("persistentViewEntries"), "8");
    const evictions = Number(await area("persistentViewEvictions"));
    await newTab();
    assert.equal(await area("persistentViewEntries"), "8");
    assert.equal(Number(await area("persistentViewEvictions")), evictions + 1);
    assert.equal(await area("persistentView"), "miss");

    // The eighth tab was left with nothing selected: its view comes back as it was.
    await clickTab(7);
    await waitFor(driver(), "return document.querySelector('.editor-area').dataset.tabRenderCache === 'persistent-hit'");
    assert.equal(await area("persistentView"), "hit");

    // A tab left with a selection keeps no view and is drawn anew.
    await type("some words");
    await chord(driver(), [Key.SHIFT], Key.HOME);
    await clickTab(8);
    await waitFor(driver(), "return document.querySelector('.editor-area').dataset.tabRenderCache === 'persistent-hit'");
    await clickTab(7);
    await waitFor(driver(), "return document.querySelector('.editor-area').dataset.tabRenderCache === 'miss'");
    assert.equal(await area("persistentView"), "miss");
  });

  test("Enter, Backspace across lines, a multi-line paste and undo keep the three lists equal to the lines", async () => {
    await newTab();
    await type("first line", Key.ENTER, "second line", Key.ENTER, "third");
    await expectListsMatchText("after typing three lines");
    await type(Key.ARROW_UP, Key.HOME, Key.BACK_SPACE);
    await expectListsMatchText("after joining two lines with Backspace");
    await type(Key.END, Key.ENTER, Key.ENTER, "after an empty line");
    await expectListsMatchText("after Enter twice");
    await paste("pasted one\npasted two\n\npasted four");
    await expectListsMatchText("after a multi-line paste");
    await type(Key.ARROW_UP, Key.ARROW_UP, Key.END, Key.ENTER, "inserted");
    await expectListsMatchText("after Enter inside the pasted block");
    await chord(driver(), [Key.CONTROL], "z");
    await chord(driver(), [Key.CONTROL], "z");
    await expectListsMatchText("after two undos");
    await chord(driver(), [Key.CONTROL], "a");
    await type(Key.BACK_SPACE);
    await expectListsMatchText("after deleting everything");
    assert.equal((await rowLists()).lines, 1);
  });

  test("the minimap squeezes 50, 500 and 5,000 lines into its track", async () => {
    for (const count of [50, 500, 5000]) {
      await newTab();
      const text = lines(count, (index) => `row ${index}`);
      await paste(text);
      await waitFor(driver(), `return document.getElementById("document-count").textContent === arguments[0]`, countText(text));
      await expectListsMatchText(`${count} pasted lines`);
      assert.equal((await documentShown(driver())).text, text);
      const track = await driver().executeScript(`
        const track = document.getElementById("minimap-track");
        return { height: track.clientHeight, ...track.dataset };`);
      const scale = Math.min(1, Math.max(track.height / 4000, track.height / (count * 4)));
      const height = count * 4 * scale;
      assert.ok(Math.abs(Number(track.contentScale) - scale) < 1e-9, `${count}: ${JSON.stringify(track)}`);
      assert.ok(Math.abs(Number(track.contentHeight) - height) < 1e-6, `${count}: ${JSON.stringify(track)}`);
      assert.ok(Math.abs(Number(track.maxScrollTop) - Math.max(0, height - track.height)) < 1e-6, `${count}: ${JSON.stringify(track)}`);
      assert.equal(track.maximumCompressedRows, "1000");
    }
  });

  test("in wrap mode every line number is as high as its wrapped row", async () => {
    await newTab();
    const long = "wrapping words ".repeat(30);
    await paste(lines(12, (index) => (index % 3 === 0 ? `${index} ${long}` : `short ${index}`)));
    await expectListsMatchText("before wrapping");
    const chooseWrap = (value) => chooseLineWrap(driver(), value);
    await chooseWrap("wrap");
    const heights = await waitFor(
      driver(),
      `const rows = [...document.getElementById("highlight-layer").children].map((row) => row.getBoundingClientRect().height);
       const numbers = [...document.getElementById("line-numbers").children].map((row) => row.getBoundingClientRect().height);
       return rows.length === 12 && numbers.length === 12 && rows[0] > rows[1] * 1.5 ? { rows, numbers } : null;`,
    );
    heights.rows.forEach((height, index) => assert.ok(Math.abs(height - heights.numbers[index]) < 0.5, `row ${index + 1}: ${JSON.stringify(heights)}`));
    assert.equal(await area("lineWrap"), "true");
    await chooseWrap("scroll");
    const unwrapped = await driver().executeScript(
      `return [...document.getElementById("line-numbers").children].map((row) => row.style.height).filter(Boolean).length`,
    );
    assert.equal(unwrapped, 0);
  });

  test("a 10,000-line paste shows plain rows at once and finishes highlighting", async () => {
    await clickTab(0);
    await waitFor(driver(), `return document.querySelector('#highlight-layer > [data-line="1"]')?.textContent === "// pasted below"`);
    await waitFor(driver(), "return document.activeElement && /^(editor|input-line-editor)$/.test(document.activeElement.id)");
    await chord(driver(), [Key.CONTROL], Key.END);
    const pasted = lines(10000, (index) => `const value${index} = "text ${index}"; // row ${index}`);
    await paste(pasted);
    const shown = await waitFor(
      driver(),
      `const layer = document.getElementById("highlight-layer");
       return document.getElementById("document-count").textContent === arguments[0]
         ? { rows: layer.childElementCount, pending: layer.querySelectorAll(".is-pending-paste-render").length } : null;`,
      countText(`// pasted below\n${pasted}`),
    );
    // Only the pasted rows near the screen are drawn: the first frames of the
    // deferred render highlight them, so their plain stage may already be over.
    assert.ok(shown.rows > 0 && shown.rows < 1000, `only rows near the screen are drawn: ${JSON.stringify(shown)}`);
    await expectListsMatchText("after the deferred render ended");
    assert.equal((await documentShown(driver())).text, `// pasted below\n${pasted}`);
    // Every pasted row on screen is highlighted, also once scrolled to the middle of the paste.
    const unhighlighted = `const rows = [...document.getElementById("highlight-layer").children].filter((row) => /^const value/.test(row.textContent));
      return rows.length > 0 ? { plain: rows.filter((row) => !row.querySelector(".hljs-keyword")).length } : null;`;
    assert.deepEqual(await waitFor(driver(), unhighlighted), { plain: 0 });
    await driver().executeScript(`const scroller = document.getElementById("editor-scroller");
      scroller.scrollTop = scroller.scrollHeight / 2; scroller.dispatchEvent(new Event("scroll"));`);
    assert.deepEqual(await waitFor(driver(), unhighlighted), { plain: 0 });
  });
});

// A long file in the real window: without wrapping the line numbers stay
// beside their rows mid-file; in wrap mode only the lines near the screen
// are held and drawn, so the rows, their line numbers and the text area's
// own lines must stay aligned wherever the view goes (the middle, the end,
// after a resize), the line at the top of the view stays there when the
// width changes, the tab is left and shown again or its Markdown preview is
// shown and left, or the editor is started again, and typing in a wrapped
// line measures it again.
import { after, before, describe, test } from "node:test";
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { writeFileSync } from "node:fs";
import { join } from "node:path";
import { chooseLineWrap, invokeInPage, makeProfile, startEditor, until, waitFor } from "./harness.mjs";
import { ALIGNED, rowsAligned } from "./row-alignment.mjs";

const lineCount = 20000;
// The long lines' lengths vary, so that at any width some of them wrap into
// more rows than their length over the width says (a word that does not fit
// goes whole to the next row): measured heights differ from estimated ones.
const text = Array.from({ length: lineCount }, (_, index) =>
  index % 3 === 0
    ? `// line ${index + 1}: a long wrapped row of ${"wrappedwords ".repeat(8 + (index % 17))}end`
    : `let short${index + 1} = ${index + 1};`,
).join("\n");
// A long Markdown file, shown in its preview when it opens; its long lines too
// wrap into more rows than their length says.
const markdownLines = 6000;
const markdown = Array.from({ length: markdownLines }, (_, index) =>
  index % 3 === 0 ? `Paragraph ${index + 1}: ${"longwrappedprose ".repeat(8 + (index % 17))}end.` : `- item ${index + 1}`,
).join("\n");

let profile;
let session;
/** The line at the top of the view mid-file before wrapping is turned on. */
let topWithoutWrap = 0;
const driver = () => session.driver;

/** Script text: the line of the first row whose bottom is below the top of the view. */
const TOP_LINE = `
  const view = document.getElementById("editor-scroller").getBoundingClientRect();
  const row = [...document.getElementById("highlight-layer").children].find((row) => row.getBoundingClientRect().bottom > view.top + 1);
  return row ? Number(row.dataset.line) : null;`;

/** Script text: the line of the first row whose bottom is below the top of the view, and how far above the view it begins. */
const TOP_ROW = `
  const view = document.getElementById("editor-scroller").getBoundingClientRect();
  const row = [...document.getElementById("highlight-layer").children].find((row) => row.getBoundingClientRect().bottom > view.top + 1);
  return row ? { line: Number(row.dataset.line), above: Math.round(view.top - row.getBoundingClientRect().top) } : null;`;

/** Clicks the tab whose label holds `name` and waits until it is shown, the status bar's count ending in `count`. */
async function showTab(name, count) {
  await driver().executeScript(
    `[...document.querySelectorAll("#tab-list .tab")].find((button) => button.textContent.includes(arguments[0])).click();`,
    name,
  );
  await waitFor(
    driver(),
    `return document.getElementById("document-count").textContent.endsWith(arguments[0])
       && document.querySelector("#tab-list .tab[data-active='true']")?.textContent.includes(arguments[1])
       && document.getElementById("editor-render-loader").dataset.visible !== "true" ? true : null`,
    count,
    name,
  );
}

/** Selects three characters of a line held in the text area, which makes a kept view of the tab stale. */
async function selectInLine(line) {
  // How each kind of line of the two files begins its text after its number.
  const marks = [`line ${line}:`, `short${line} `, `Paragraph ${line}:`, `item ${line}\n`];
  await driver().executeScript(
    `const editor = document.getElementById("editor");
     editor.focus({ preventScroll: true });
     const start = Math.max(...arguments[0].map((mark) => editor.value.indexOf(mark)));
     editor.setSelectionRange(start, start + 3);
     editor.dispatchEvent(new Event("select"));`,
    marks,
  );
  await waitFor(driver(), "return document.querySelector('.line-number.is-active')?.dataset.line === arguments[0] ? true : null", String(line));
}

/**
 * Scrolls to a fraction of the scroll range (again while something else,
 * such as the tab being shown, moves it away) and waits until the view is
 * aligned there.
 */
function scrollToFraction(fraction, aligned = ALIGNED) {
  return waitFor(
    driver(),
    `const area = document.getElementById("editor-scroller");
     const target = ${fraction} * (area.scrollHeight - area.clientHeight);
     if (Math.abs(area.scrollTop - target) > area.clientHeight) {
       area.scrollTop = target;
       return null;
     }
     ${aligned}`,
  );
}

describe("a long file, scrolled and wrapped", () => {
  before(async () => {
    profile = makeProfile();
    const path = join(profile.home, "wrapped.js");
    writeFileSync(path, text);
    const other = join(profile.home, "other.txt");
    writeFileSync(other, "another tab");
    const notes = join(profile.home, "notes.md");
    writeFileSync(notes, markdown);
    // The last file named is the active tab.
    session = await startEditor(profile, { args: [other, notes, path] });
    await waitFor(driver(), "return document.getElementById('document-count').textContent === arguments[0] ? true : null", `${lineCount} rows / ${text.length} chars`);
  });
  after(async () => {
    await session?.stop();
    profile?.remove();
  });

  test("without wrapping, the line numbers sit beside their rows in the middle of the file, the gutter as wide as at the top", async () => {
    const gutterWidth = "return document.getElementById('line-number-stack').getBoundingClientRect().width";
    const atTop = await driver().executeScript(gutterWidth);
    assert.ok(await scrollToFraction(0.5, rowsAligned(false)));
    topWithoutWrap = await driver().executeScript(TOP_LINE);
    assert.ok(topWithoutWrap > 9000 && topWithoutWrap < 11000, `line ${topWithoutWrap} at the top`);
    // Numbers of five digits drawn now, of three before: the gutter is as wide as the document's widest number.
    assert.equal(await driver().executeScript(gutterWidth), atTop);
  });

  test("turned on, holds and draws only the lines near the screen, aligned where it was, at the top, the middle and the end", async () => {
    await chooseLineWrap(driver(), "wrap");
    await waitFor(driver(), "return document.querySelector('.editor-area').dataset.lineWrap === 'true' ? true : null");
    assert.ok(await waitFor(driver(), ALIGNED));
    assert.equal(await driver().executeScript(TOP_LINE), topWithoutWrap, "the line at the top stays there");
    await scrollToFraction(0);
    const counts = await driver().executeScript(
      `return [document.getElementById("highlight-layer").childElementCount, document.getElementById("line-numbers").childElementCount,
         document.getElementById("editor").value.replace(/\\n/g, "").length]`,
    );
    assert.ok(counts[0] < 1000 && counts[1] < 1000, `drawn rows ${counts[0]}, line numbers ${counts[1]}`);
    assert.ok(counts[2] < text.length / 10, `the text area holds ${counts[2]} characters`);
    await scrollToFraction(0.5);
    const middle = await driver().executeScript(TOP_LINE);
    assert.ok(middle > 5000 && middle < 15000, `line ${middle} at the top in the middle`);
    await scrollToFraction(1);
    await waitFor(driver(), `return document.querySelector('#highlight-layer > [data-line="${lineCount}"]') ? true : null`);
    assert.ok(await waitFor(driver(), ALIGNED));
    const last = await driver().executeScript(`return document.querySelector('#highlight-layer > [data-line="${lineCount}"]').textContent`);
    assert.equal(last, text.slice(text.lastIndexOf("\n") + 1));
  });

  test("after a resize the rows stay aligned and the line at the top stays there", async () => {
    await scrollToFraction(0.4);
    const topBefore = await driver().executeScript(TOP_LINE);
    const window = execFileSync("xdotool", ["search", "--onlyvisible", "--name", "^Nebri$"]).toString().trim().split("\n")[0];
    const size = await driver().executeScript("return [window.outerWidth, window.outerHeight];");
    try {
      execFileSync("xdotool", ["windowsize", window, String(size[0] - 300), String(size[1])]);
      await waitFor(driver(), `return window.outerWidth === ${size[0] - 300} ? true : null`);
      // Aligned at the new width: the rows were measured again at it.
      await waitFor(
        driver(),
        `const layer = document.getElementById("highlight-layer");
         return layer.style.width === document.getElementById("editor").clientWidth + "px" ? true : null`,
      );
      assert.ok(await waitFor(driver(), ALIGNED));
      assert.equal(await driver().executeScript(TOP_LINE), topBefore);
    } finally {
      execFileSync("xdotool", ["windowsize", window, String(size[0]), String(size[1])]);
    }
    await waitFor(driver(), `return window.outerWidth === ${size[0]} ? true : null`);
    assert.ok(await waitFor(driver(), ALIGNED));
  });

  test("typing in a wrapped long line measures it again and keeps the rows aligned", async () => {
    await scrollToFraction(0.5);
    const line = await driver().executeScript(
      `const editor = document.getElementById("editor");
       const view = editor.getBoundingClientRect();
       const row = [...document.getElementById("highlight-layer").children]
         .find((row) => row.getBoundingClientRect().top > view.top + 40 && row.textContent.includes("a long wrapped row"));
       return Number(row.dataset.line);`,
    );
    const rowHeight = `return document.querySelector('#highlight-layer > [data-line="${line}"]').getBoundingClientRect().height`;
    const height = await driver().executeScript(rowHeight);
    // The caret goes to the line's end through the text area's own value (it holds the lines near the screen).
    await driver().executeScript(
      `const editor = document.getElementById("editor");
       editor.focus();
       const start = editor.value.indexOf(arguments[0]);
       const end = editor.value.indexOf("\\n", start);
       editor.setSelectionRange(end, end);
       editor.dispatchEvent(new Event("select"));`,
      `// line ${line}: `,
    );
    const typed = " more words".repeat(20);
    await driver().actions().sendKeys(typed).perform();
    const grown = await waitFor(
      driver(),
      `const row = document.querySelector('#highlight-layer > [data-line="${line}"]');
       return row && row.textContent.endsWith(arguments[0]) && row.getBoundingClientRect().height > ${height} ? row.getBoundingClientRect().height : null`,
      typed,
    );
    assert.ok(grown > height);
    assert.ok(await waitFor(driver(), ALIGNED));
    await waitFor(driver(), "return document.getElementById('document-count').textContent === arguments[0] ? true : null", `${lineCount} rows / ${text.length + typed.length} chars`);
  });

  test("a switch to another tab and back keeps the line at the top where it was, its view kept or drawn anew", async () => {
    const count = await driver().executeScript("return document.getElementById('document-count').textContent");
    // A selection makes a kept view stale, so that it is drawn anew.
    for (const [fraction, selected] of [
      [0.45, false],
      [0.55, true],
    ]) {
      await scrollToFraction(fraction);
      // Part of the way into a row, so that the view does not begin at a line's top.
      await driver().executeScript("document.getElementById('editor-scroller').scrollTop += 30");
      assert.ok(await waitFor(driver(), ALIGNED));
      const top = await driver().executeScript(TOP_ROW);
      if (selected) await selectInLine(top.line);
      await showTab("other.txt", "/ 11 chars");
      await showTab("wrapped.js", count);
      const cache = await driver().executeScript("return document.querySelector('.editor-area').dataset.tabRenderCache");
      if (selected) assert.equal(cache, "miss");
      assert.ok(await waitFor(driver(), ALIGNED));
      assert.deepEqual(await driver().executeScript(TOP_ROW), top, `the line at the top, the view shown from the cache's ${cache}`);
    }
  });

  test("leaving the Markdown preview, shown from the source or after another tab, keeps the line at the top where it was", async () => {
    const count = `${markdownLines} rows / ${markdown.length} chars`;
    const previewShown = (shown) =>
      waitFor(driver(), `return document.getElementById("markdown-preview").hidden === ${!shown} ? true : null`);
    const toggle = () =>
      driver().executeScript(
        `[...document.querySelectorAll(".markdown-tab-shell")].find((shell) => shell.textContent.includes("notes.md"))
           .querySelector(".markdown-preview-button").click();`,
      );
    await showTab("notes.md", count);
    await previewShown(true);
    await toggle();
    await previewShown(false);
    for (const [fraction, viaOtherTab] of [
      [0.45, false],
      [0.55, true],
    ]) {
      // Rows measured above the view, which are estimated again once it is drawn anew.
      for (const on of [fraction - 0.2, fraction - 0.1, fraction]) await scrollToFraction(on);
      await driver().executeScript("document.getElementById('editor').scrollTop += 30");
      assert.ok(await waitFor(driver(), ALIGNED));
      const top = await driver().executeScript(TOP_ROW);
      // With a selection the view is drawn anew when the tab is shown again.
      if (viaOtherTab) await selectInLine(top.line);
      await toggle();
      await previewShown(true);
      if (viaOtherTab) {
        await showTab("other.txt", "/ 11 chars");
        await showTab("notes.md", count);
        await previewShown(true);
        assert.equal(await driver().executeScript("return document.querySelector('.editor-area').dataset.tabRenderCache"), "miss");
      }
      await toggle();
      await previewShown(false);
      assert.ok(await waitFor(driver(), ALIGNED));
      assert.deepEqual(await driver().executeScript(TOP_ROW), top, viaOtherTab ? "after another tab" : "from the source");
    }
  });
});

describe("a long wrapped file, left mid-file and started again", () => {
  test("comes back with the same line at the top, as far into it, though the rows above it were measured", async () => {
    const restartProfile = makeProfile();
    const path = join(restartProfile.home, "wrapped.js");
    writeFileSync(path, text);
    const countText = `${lineCount} rows / ${text.length} chars`;
    const shown = (editor) =>
      waitFor(editor.driver, "return document.getElementById('document-count').textContent === arguments[0] ? true : null", countText);
    let editor = await startEditor(restartProfile, { args: [path] });
    let top;
    try {
      session = editor;
      await shown(editor);
      await chooseLineWrap(driver(), "wrap");
      await waitFor(driver(), "return document.querySelector('.editor-area').dataset.lineWrap === 'true' ? true : null");
      // Rows measured above the view on the way down, so that their heights differ from the estimates.
      for (const on of [0.3, 0.4, 0.5]) await scrollToFraction(on);
      await driver().executeScript("document.getElementById('editor-scroller').scrollTop += 30");
      assert.ok(await waitFor(driver(), ALIGNED));
      top = await driver().executeScript(TOP_ROW);
      // The record keeps the offset the top line would have with no line
      // wrapped: one row per line above it, and the share of it above the view.
      const recordTop = await driver().executeScript(`
        const view = document.getElementById("editor-scroller").getBoundingClientRect();
        const row = [...document.getElementById("highlight-layer").children].find((row) => row.getBoundingClientRect().bottom > view.top + 1);
        const style = getComputedStyle(document.getElementById("editor"));
        const box = row.getBoundingClientRect();
        return parseFloat(style.paddingTop) + (Number(row.dataset.line) - 1 + (view.top - box.top) / box.height) * parseFloat(style.lineHeight);`);
      const holdsView = (state) => state?.sessionTabs?.some((tab) => tab.path === path && Math.abs(tab.scrollTop - recordTop) < 1);
      const stored = await until(async () => (await invokeInPage(driver(), "saved_app_state")).ok, holdsView);
      assert.ok(holdsView(stored), `the store holds the view: ${recordTop} expected, ${JSON.stringify(stored?.sessionTabs?.map((tab) => tab.scrollTop))} stored`);
    } finally {
      await editor.stop();
    }
    try {
      editor = await startEditor(restartProfile);
      session = editor;
      await shown(editor);
      await waitFor(driver(), "return document.querySelector('.editor-area').dataset.lineWrap === 'true' ? true : null");
      await waitFor(driver(), "return document.getElementById('editor-scroller').scrollTop > 0 ? true : null");
      assert.ok(await waitFor(driver(), ALIGNED));
      assert.deepEqual(await driver().executeScript(TOP_ROW), top, "the line at the top after the restart");
    } finally {
      await editor.stop();
      restartProfile.remove();
    }
  });
});

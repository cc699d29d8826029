// The Markdown view in the real window: a .md file opens rendered with its
// contents tree and math, the tree scrolls to headings, the tab toggles to
// the source and back, a ticked task is an undoable edit, remote images wait
// for the answer to the question, the tree width is read within its limits,
// and the built-in guide opens in English and Japanese.
import { test } from "node:test";
import assert from "node:assert/strict";
import { mkdirSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { By, Key } from "selenium-webdriver";
import { makeProfile, startEditor, waitFor } from "./harness.mjs";
import { startLoopbackServer } from "./loopback.mjs";

const pixel = "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8BQDwAEhQGAhKmMIQAAAABJRU5ErkJggg==";

function writeDocument(profile, name, text) {
  const folder = join(profile.home, "docs");
  mkdirSync(folder, { recursive: true });
  const path = join(folder, name);
  writeFileSync(path, text);
  return path;
}

const filler = (name) => Array.from({ length: 60 }, (_, index) => `${name} line ${index} of filler text.\n`);
const longDocument = ["# Guide", "", "Sum $a^2 + b^2$.", "", "- [ ] a", "", ...filler("Before"), "## Far heading", "", ...filler("After")].join("\n");

test("a .md file opens rendered; tree, source toggle, task tick and undo", async () => {
  const profile = makeProfile();
  const path = writeDocument(profile, "notes.md", longDocument);
  const { driver, stop } = await startEditor(profile, { args: [path] });
  try {
    await waitFor(driver, "return document.querySelector('#markdown-document .katex') !== null && !document.getElementById('markdown-document').hasAttribute('aria-busy')");
    assert.equal(await driver.executeScript("return document.getElementById('markdown-preview').hidden"), false);
    assert.equal(await driver.executeScript("return document.getElementById('markdown-outline').hidden"), false);

    // A tree heading puts its heading 18 px below the document's top.
    await driver.executeScript(
      "[...document.querySelectorAll('.markdown-outline-link')].find((b) => b.textContent === 'Far heading').click()",
    );
    const offset = await driver.executeScript(`
      const doc = document.getElementById('markdown-document');
      const heading = [...doc.querySelectorAll('h2')].find((h) => h.textContent === 'Far heading');
      return heading.getBoundingClientRect().top - doc.getBoundingClientRect().top;`);
    // Scroll positions are whole pixels; the layout is not.
    assert.ok(Math.abs(offset - 18) < 1, `heading ${offset} px below the top`);

    // Source and back. The source under the preview waits for its highlighting as plain text, and gets it once shown.
    const sourceRows = `const rows = [...document.querySelectorAll('#highlight-layer .syntax-line')];
      return { rows: rows.length, plain: rows.filter((row) => row.classList.contains('is-pending-highlight')).length,
        heading: rows.find((row) => row.dataset.line === '1')?.querySelector('.hljs-section') !== null };`;
    const covered = await driver.executeScript(sourceRows);
    assert.deepEqual(covered, { rows: covered.rows, plain: covered.rows, heading: false });
    assert.ok(covered.rows > 0);
    await driver.executeScript("document.querySelector('.markdown-preview-button').click()");
    await waitFor(driver, "return document.getElementById('markdown-preview').hidden");
    await waitFor(driver, `const state = (() => { ${sourceRows} })(); return state.plain === 0 && state.heading`);
    // The text area, or the caret-line editor laid over it, has the focus.
    assert.ok(["editor", "input-line-editor"].includes(await driver.executeScript("return document.activeElement.id")));
    // A caret put in the source comes back with it after a look at the preview, and the next key lands there.
    const mathLine = "Sum $a^2 + b^2$.";
    const caretOnMathLine = `const line = document.getElementById('input-line-editor');
      return !line.hidden && line.value.startsWith(arguments[0]) && line.selectionStart === arguments[0].length && document.activeElement === line`;
    await driver.actions().keyDown(Key.CONTROL).sendKeys(Key.HOME).keyUp(Key.CONTROL).sendKeys(Key.ARROW_DOWN, Key.ARROW_DOWN, Key.END).perform();
    await waitFor(driver, caretOnMathLine, mathLine);
    await driver.executeScript("document.querySelector('.markdown-preview-button').click()");
    await waitFor(driver, "return !document.getElementById('markdown-preview').hidden");
    await driver.executeScript("document.querySelector('.markdown-preview-button').click()");
    await waitFor(driver, "return document.getElementById('markdown-preview').hidden");
    await waitFor(driver, caretOnMathLine, mathLine);
    await driver.actions().sendKeys("!").perform();
    await waitFor(driver, "return document.getElementById('input-line-editor').value === arguments[0]", `${mathLine}!`);
    await driver.actions().keyDown(Key.CONTROL).sendKeys("z").keyUp(Key.CONTROL).perform();
    await waitFor(driver, "return document.getElementById('input-line-editor').value === arguments[0]", mathLine);
    await driver.executeScript("document.querySelector('.markdown-preview-button').click()");
    await waitFor(driver, "return !document.getElementById('markdown-preview').hidden && !document.getElementById('markdown-document').hasAttribute('aria-busy')");
    // Back at the far heading; the box above it is placed once the top is shown again.
    await waitFor(driver, "const doc = document.getElementById('markdown-document'); doc.scrollTop = 0; return doc.querySelector('input[type=checkbox]') !== null");

    // A tick edits the source, marks the tab modified, and Ctrl+Z takes it back.
    await driver.findElement(By.css("#markdown-document input[type=checkbox]")).click();
    await waitFor(driver, "return document.getElementById('editor').value.includes('- [x] a')");
    assert.equal(await driver.executeScript("return document.querySelector('.dirty-dot').dataset.visible"), "true");
    await waitFor(driver, "return document.activeElement !== null && document.getElementById('markdown-preview').contains(document.activeElement)");
    await driver.actions().keyDown(Key.CONTROL).sendKeys("z").keyUp(Key.CONTROL).perform();
    await waitFor(driver, "return document.getElementById('editor').value.includes('- [ ] a')");
    await waitFor(driver, "return document.querySelector('#markdown-document input[type=checkbox]').checked === false");
  } finally {
    await stop();
    profile.remove();
  }
});

test("remote images wait for the answer: No keeps the text and asks no more, Yes shows the image", async () => {
  const server = await startLoopbackServer({
    routes: { "/pixel.png": { headers: [["Content-Type", "image/png"]], bodyBase64: pixel } },
  });
  const profile = makeProfile();
  const text = `# Pictures\n\n![a pixel](${server.base}/pixel.png)\n`;
  const refused = writeDocument(profile, "refused.md", text);
  // A fresh profile, so that no restored tab competes with the question.
  const secondProfile = makeProfile();
  const allowed = writeDocument(secondProfile, "allowed.md", text);
  const { driver, stop } = await startEditor(profile, { args: [refused] });
  try {
    await waitFor(driver, "return document.getElementById('markdown-image-dialog').open");
    assert.equal(await driver.executeScript("return document.activeElement.id"), "markdown-image-no");
    assert.deepEqual(
      await driver.executeScript("return [...document.querySelectorAll('#markdown-image-hosts li')].map((li) => li.textContent)"),
      [new URL(server.base).host],
    );
    assert.deepEqual(server.requests(), []);
    await driver.executeScript("document.getElementById('markdown-image-no').click()");
    await waitFor(driver, "return !document.getElementById('markdown-image-dialog').open");
    assert.equal(await driver.executeScript("return document.querySelector('#markdown-document [data-markdown-image]').textContent"), "a pixel");
    // Source and back: the same document with the same address is not asked again.
    await driver.executeScript("document.querySelector('.markdown-preview-button').click()");
    await driver.executeScript("document.querySelector('.markdown-preview-button').click()");
    await waitFor(driver, "return document.querySelector('#markdown-document [data-markdown-image]') !== null");
    assert.equal(await driver.executeScript("return document.getElementById('markdown-image-dialog').open"), false);
    assert.deepEqual(server.requests(), []);

    await stop();
    const second = await startEditor(secondProfile, { args: [allowed] });
    try {
      await waitFor(second.driver, "return document.getElementById('markdown-image-dialog').open");
      assert.deepEqual(server.requests(), []);
      await second.driver.executeScript("document.getElementById('markdown-image-yes').click()");
      await waitFor(second.driver, "const image = document.querySelector('#markdown-document img'); return image !== null && image.src.startsWith('data:image/png')");
      assert.equal(server.requests().length, 1);
    } finally {
      await second.stop();
    }
  } finally {
    await stop();
    server.stop();
    profile.remove();
    secondProfile.remove();
  }
});

test("stored tree widths are read within their limits", async () => {
  for (const [stored, width] of [["100", 224], ["600", 520]]) {
    const profile = makeProfile();
    const path = writeDocument(profile, "w.md", "# A\n\n## B\n");
    const { driver, stop } = await startEditor(profile, { args: [path] });
    try {
      await waitFor(driver, "return !document.getElementById('markdown-outline').hidden");
      await driver.executeScript("localStorage.setItem('editor.markdownOutlineWidth', arguments[0]); window.reloading = true; setTimeout(() => location.reload(), 0)", stored);
      await waitFor(driver, "return window.reloading === undefined && document.getElementById('markdown-outline') !== null && !document.getElementById('markdown-outline').hidden");
      assert.equal(
        await driver.executeScript("return Math.round(document.getElementById('markdown-outline').getBoundingClientRect().width)"),
        width,
        `stored ${stored}`,
      );
    } finally {
      await stop();
      profile.remove();
    }
  }
});

test("the guide opens in English and in Japanese, and its links scroll to their sections", async () => {
  const profile = makeProfile();
  const path = writeDocument(profile, "g.md", "# G\n");
  const { driver, stop } = await startEditor(profile, { args: [path] });
  try {
    for (const [language, heading, target] of [
      ["en", "Markdown syntax", "getting-started-windows"],
      ["ja", "マークダウン記法", "インストール-手順"],
    ]) {
      await driver.executeScript("localStorage.setItem('editor.language', arguments[0]); window.reloading = true; setTimeout(() => location.reload(), 0)", language);
      await waitFor(driver, "return window.reloading === undefined && document.querySelector('#syntax-check-button[data-action=markdown-guide]') !== null");
      await driver.executeScript("document.getElementById('syntax-check-button').click()");
      // The whole guide is built once its tree has a row for each section; the article holds the blocks near its view.
      await waitFor(driver, `return document.querySelector('#markdown-document h1') !== null && !document.getElementById('markdown-document').hasAttribute('aria-busy')
        && document.querySelectorAll('#markdown-outline .markdown-outline-link').length >= 16`);
      assert.equal(await driver.executeScript("return document.querySelector('#markdown-document h1').textContent"), heading);
      // The blocks are placed as the view reaches them: a screen further down at each look, until the link's
      // block is placed; the task boxes passed on the way are all read-only.
      const link = "document.getElementById('markdown-document').querySelector(`[data-markdown-fragment='${encodeURIComponent(arguments[0])}']`)";
      const boxes = await waitFor(driver, `const doc = document.getElementById('markdown-document');
        const seen = (window.seenBoxes ??= { all: new Set(), enabled: 0 });
        for (const box of doc.querySelectorAll('input[type=checkbox]')) {
          seen.all.add(box.id);
          if (!box.disabled) seen.enabled += 1;
        }
        if (${link}) return { all: seen.all.size, enabled: seen.enabled };
        doc.scrollTop += doc.clientHeight;
        return false;`, target);
      assert.deepEqual(boxes, { all: 2, enabled: 0 });
      await driver.executeScript(`${link}.click()`, target);
      const offset = await driver.executeScript(`
        const doc = document.getElementById('markdown-document');
        const target = [...doc.querySelectorAll('h4')].find((h) => h.textContent.includes(arguments[0] === 'ja' ? 'インストール' : 'Getting started'));
        return target.getBoundingClientRect().top - doc.getBoundingClientRect().top;`, language);
      assert.ok(Math.abs(offset - 18) < 1, `${language}: section ${offset} px below the top`);
      assert.equal(await driver.executeScript("return document.querySelectorAll('.tab').length"), 2);
    }
  } finally {
    await stop();
    profile.remove();
  }
});

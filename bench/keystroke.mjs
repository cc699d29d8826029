// Prints viewport figures for JavaScript files of 200 and about 20,000 lines
// in the real window: keystroke to painted row (a key press through the input
// line, to the first frame after the edit was drawn; WebDriver's keys enter
// GTK in the process) and the page's own script time per keystroke,
// switching back to the large file with a cached view and without one, and the time for a 10,000-line
// paste to be fully highlighted. The file has 19,990 lines: persistent views
// hold 20,000 rows in all, so a file of 20,000 rows could keep no view beside
// the empty tab it is compared with. Figures only: nothing here fails on speed.
//
//   xvfb-run -a dbus-run-session --config-file=e2e/dbus-session.conf -- node bench/keystroke.mjs [keys]
import { Key } from "selenium-webdriver";
import { waitFor } from "../e2e/harness.mjs";
import { LARGE_LINE_COUNT, sourceLines } from "./source-text.mjs";
import { SMALL_LINE_COUNT, installKeystrokeProbe, ms, openTypingFiles, placeCaretInLine, typeAndReport } from "./keystroke-probe.mjs";

const keys = Number(process.argv[2] ?? 40);
const lineCount = LARGE_LINE_COUNT;
const { profile, driver, stop, tabNamed } = await openTypingFiles();
const areaData = (key) => driver.executeScript("return document.querySelector('.editor-area').dataset[arguments[0]]", key);
await installKeystrokeProbe(driver);

/** Script text: the line count of the document the view draws (the drawn window's last line and the rows after it). */
const drawnDocumentRows = `(() => {
  const numbers = document.getElementById("line-numbers");
  const last = numbers.lastElementChild;
  const after = parseFloat(numbers.style.getPropertyValue("--rows-after")) || 0;
  const rowHeight = parseFloat(getComputedStyle(document.getElementById("editor")).lineHeight);
  return last ? Number(last.dataset.line) + Math.round(after / rowHeight) : 0;
})()`;

/** Types x and Backspace in turn in the middle of the file and prints the figures. */
async function measureKeystrokes(rows) {
  const line = Math.floor(rows / 2) + 1;
  await waitFor(driver, `return ${drawnDocumentRows} === ${rows + 1}`);
  await placeCaretInLine(driver, line, `const value${line}`);
  await typeAndReport(driver, keys, `keystroke to painted row, ${rows} lines`);
}

try {
  await (await tabNamed("large.js")).click();
  await measureKeystrokes(lineCount);
  await (await tabNamed("small.js")).click();
  await measureKeystrokes(SMALL_LINE_COUNT);
  // The view cache holds 20,000 rows in all: the small file goes, so the large one can keep its view.
  await (await tabNamed("small.js")).findElement({ css: ".tab-close" }).click();
  await waitFor(driver, "return document.querySelectorAll('#tab-list .tab').length === 1");
  await waitFor(driver, `return ${drawnDocumentRows} === ${lineCount + 1}`);

  // Tab switch back to the large file, with its persistent view and after it went stale.
  const switchBack = async () => {
    const tab = await tabNamed("large.js");
    const started = await driver.executeScript("return performance.now()");
    await tab.click();
    const finished = await waitFor(
      driver,
      `return /\\/ \\d{6,} chars/.test(document.getElementById("document-count").textContent) && document.querySelector('.editor-area').dataset.renderLoading === undefined
         ? new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))).then(() => performance.now()) : null`,
    );
    return finished - started;
  };
  await driver.findElement({ css: "#new-file" }).click();
  await driver.sleep(300);
  const cached = await switchBack();
  console.log(`tab switch to the ${lineCount}-line file with a cached view (${await areaData("tabRenderCache")}): ${ms(cached)}`);
  // Leaving it with a selection keeps no view: the next switch draws it anew.
  await driver.actions().keyDown(Key.SHIFT).sendKeys(Key.ARROW_RIGHT).keyUp(Key.SHIFT).perform();
  await waitFor(driver, "const editor = document.getElementById('editor'); return editor.selectionEnd > editor.selectionStart");
  await driver.sleep(200);
  await driver.findElement({ css: "#new-file" }).click();
  await driver.sleep(300);
  const uncached = await switchBack();
  console.log(`tab switch to the ${lineCount}-line file drawn anew (${await areaData("tabRenderCache")}): ${ms(uncached)}`);

  // A 10,000-line paste into a new file until every row is highlighted.
  await driver.findElement({ css: "#new-file" }).click();
  await driver.executeScript(
    `const scratch = document.createElement("textarea");
     scratch.id = "clipboard-scratch";
     scratch.style.cssText = "position:fixed;left:0;bottom:0;width:40px;height:20px;z-index:9999";
     scratch.value = arguments[0];
     document.body.append(scratch);
     scratch.focus();
     scratch.select();`,
    sourceLines(10000),
  );
  await driver.actions().keyDown(Key.CONTROL).sendKeys("c").keyUp(Key.CONTROL).perform();
  await driver.executeScript(`
    document.getElementById("clipboard-scratch").remove();
    const input = document.getElementById("input-line-editor");
    (input.hidden ? document.getElementById("editor") : input).focus();
    window.__pasteStart = 0;
    document.addEventListener("paste", () => (window.__pasteStart = performance.now()), { capture: true, once: true });`);
  await driver.actions().keyDown(Key.CONTROL).sendKeys("v").keyUp(Key.CONTROL).perform();
  const shown = await waitFor(driver, `return ${drawnDocumentRows} >= 10000 ? performance.now() - window.__pasteStart : null`);
  const highlighted = await waitFor(
    driver,
    `return ${drawnDocumentRows} >= 10000 && !document.querySelector('.editor-area').dataset.deferredPasteRender ? performance.now() - window.__pasteStart : null`,
  );
  console.log(`10,000-line paste: rows shown after ${ms(shown)}, all highlighted after ${ms(highlighted)} (an untitled tab: plain text, no grammar)`);
} finally {
  await stop();
  profile.remove();
}

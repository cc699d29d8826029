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
import { mkdirSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { Key } from "selenium-webdriver";
import { makeProfile, startEditor, waitFor, waitWithin } from "../e2e/harness.mjs";
import { LARGE_LINE_COUNT, sourceLines } from "./source-text.mjs";

const keys = Number(process.argv[2] ?? 40);
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const percentile = (values, p) => [...values].sort((a, b) => a - b)[Math.min(values.length - 1, Math.floor(values.length * p))];
const ms = (value) => `${value.toFixed(1)} ms`;

const profile = makeProfile();
const work = join(profile.root, "work");
mkdirSync(work);
const lineCount = LARGE_LINE_COUNT;
const smallLineCount = 200;
writeFileSync(join(work, "small.js"), `${sourceLines(smallLineCount)}\n`);
writeFileSync(join(work, "large.js"), `${sourceLines(lineCount)}\n`);
const { driver, stop } = await startEditor(profile, { args: [join(work, "small.js"), join(work, "large.js")] });
const areaData = (key) => driver.executeScript("return document.querySelector('.editor-area').dataset[arguments[0]]", key);
const tabNamed = async (name) => {
  const tab = await driver.executeScript(
    "return [...document.querySelectorAll('#tab-list .tab')].find((tab) => tab.querySelector('.tab-title')?.textContent === arguments[0]) ?? null",
    name,
  );
  if (!tab) throw new Error(`no tab ${name}`);
  return tab;
};

// The page's own script per keystroke: from the window's capture listener to
// its bubble listener of `beforeinput` and of `input`, summed. What the web
// view does between the two (inserting the text, laying out the text area)
// is left out; layout forced inside the handlers is in.
await driver.executeScript(`
  window.__keystrokes = [];
  window.__scriptTimes = [];
  let pressed = 0;
  let script = 0;
  let began = 0;
  document.addEventListener("keydown", () => { pressed = performance.now(); script = 0; }, true);
  for (const type of ["beforeinput", "input"]) {
    window.addEventListener(type, () => (began = performance.now()), true);
    window.addEventListener(type, () => {
      script += performance.now() - began;
      if (type !== "input") return;
      window.__scriptTimes.push(script);
      const start = pressed;
      // The frame after the one that drew the edit has been painted.
      requestAnimationFrame(() => requestAnimationFrame((painted) => window.__keystrokes.push(painted - start)));
    });
  }`);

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
  // The input line may hold the focus and its own caret from the start; the
  // caret is placed until it sticks.
  const placeCaret = `
    const editor = document.getElementById("editor");
    const offset = editor.value.indexOf("const value${line}");
    document.getElementById("input-line-editor").blur();
    editor.focus();
    editor.setSelectionRange(offset, offset);
    document.getElementById("editor-scroller").scrollTop = ${line} * parseFloat(getComputedStyle(editor).lineHeight) - 200;
    editor.dispatchEvent(new Event("select"));`;
  const caretPlaced = `const input = document.getElementById("input-line-editor");
    return document.activeElement === input && input.value.startsWith("  const value${line} ") || null`;
  for (let attempt = 0; attempt < 10; attempt += 1) {
    await driver.executeScript(placeCaret);
    if (await waitWithin(driver, 1000, caretPlaced).catch(() => null)) break;
  }
  await waitFor(driver, caretPlaced);
  await driver.executeScript("window.__keystrokes = []; window.__scriptTimes = [];");
  for (let index = 0; index < keys; index += 1) {
    await driver.actions().sendKeys(index % 2 === 0 ? "x" : Key.BACK_SPACE).perform();
    await new Promise((resolve) => setTimeout(resolve, 60));
  }
  const keystrokes = await waitFor(driver, `return window.__keystrokes.length >= ${keys} ? window.__keystrokes : null`);
  const scripts = await driver.executeScript("return window.__scriptTimes");
  console.log(
    `keystroke to painted row, ${rows} lines: median ${ms(median(keystrokes))}, p95 ${ms(percentile(keystrokes, 0.95))}; ` +
      `page script per keystroke: median ${ms(median(scripts))}, p95 ${ms(percentile(scripts, 0.95))} (${keystrokes.length} keys)`,
  );
}

try {
  await waitFor(driver, "return document.querySelectorAll('#tab-list .tab').length === 2");
  await (await tabNamed("large.js")).click();
  await measureKeystrokes(lineCount);
  await (await tabNamed("small.js")).click();
  await measureKeystrokes(smallLineCount);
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

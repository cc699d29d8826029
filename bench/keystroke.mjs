// Prints viewport figures for a JavaScript file of about 20,000 lines in the real
// window: keystroke to painted row (a key press through the input
// line, to the first frame after the edit was drawn; WebDriver's keys enter
// GTK in the process), switching back to the
// file with a cached view and without one, and the time for a 10,000-line
// paste to be fully highlighted. The file has 19,990 lines: persistent views
// hold 20,000 rows in all, so a file of 20,000 rows could keep no view beside
// the empty tab it is compared with. Figures only: nothing here fails on speed.
//
//   xvfb-run -a dbus-run-session --config-file=e2e/dbus-session.conf -- node bench/keystroke.mjs [keys]
import { mkdirSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { Key } from "selenium-webdriver";
import { makeProfile, startEditor, waitFor } from "../e2e/harness.mjs";

const keys = Number(process.argv[2] ?? 40);
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const percentile = (values, p) => [...values].sort((a, b) => a - b)[Math.min(values.length - 1, Math.floor(values.length * p))];
const ms = (value) => `${value.toFixed(1)} ms`;

function sourceLines(count) {
  return Array.from({ length: count }, (_, index) =>
    index % 25 === 0
      ? `/* block ${index}: a comment that spans one line */`
      : `  const value${index} = compute(${index}, "text ${index}", [1, 2, 3]); // row ${index}`,
  ).join("\n");
}

const profile = makeProfile();
const work = join(profile.root, "work");
mkdirSync(work);
const lineCount = 19990;
writeFileSync(join(work, "large.js"), `${sourceLines(lineCount)}\n`);
const { driver, stop } = await startEditor(profile, { args: [join(work, "large.js")] });
const areaData = (key) => driver.executeScript("return document.querySelector('.editor-area').dataset[arguments[0]]", key);

try {
  await waitFor(driver, `return document.getElementById('highlight-layer').childElementCount === ${lineCount + 1}`, 120000);

  // Keystrokes in the middle of the file. The input line may hold the focus
  // and its own caret from the start; the caret is placed until it sticks.
  const placeCaret = `
    const editor = document.getElementById("editor");
    const offset = editor.value.indexOf("const value10001");
    document.getElementById("input-line-editor").blur();
    editor.focus();
    editor.setSelectionRange(offset, offset);
    editor.scrollTop = 10000 * parseFloat(getComputedStyle(editor).lineHeight) - 200;
    editor.dispatchEvent(new Event("select"));`;
  const caretPlaced = `const input = document.getElementById("input-line-editor");
    return document.activeElement === input && input.value.startsWith("  const value10001") || null`;
  for (let attempt = 0; attempt < 10; attempt += 1) {
    await driver.executeScript(placeCaret);
    if (await waitFor(driver, caretPlaced, 1000).catch(() => null)) break;
  }
  await waitFor(driver, caretPlaced, 5000);
  await driver.executeScript(`
    const editor = document.getElementById("editor");
    window.__keystrokes = [];
    let pressed = 0;
    document.addEventListener("keydown", () => (pressed = performance.now()), true);
    for (const area of [editor, document.getElementById("input-line-editor")]) {
      area.addEventListener("input", () => {
        const start = pressed;
        // The frame after the one that drew the edit has been painted.
        requestAnimationFrame(() => requestAnimationFrame((painted) => window.__keystrokes.push(painted - start)));
      });
    }`);
  for (let index = 0; index < keys; index += 1) {
    await driver.actions().sendKeys(index % 2 === 0 ? "x" : Key.BACK_SPACE).perform();
    await new Promise((resolve) => setTimeout(resolve, 60));
  }
  const keystrokes = await waitFor(driver, `return window.__keystrokes.length >= ${keys} ? window.__keystrokes : null`, 30000);
  console.log(`keystroke to painted row, ${lineCount} lines: median ${ms(median(keystrokes))}, p95 ${ms(percentile(keystrokes, 0.95))} (${keystrokes.length} keys)`);

  // Tab switch back to the large file, with its persistent view and after it went stale.
  const switchBack = async () => {
    const tabs = await driver.findElements({ css: "#tab-list .tab" });
    const started = await driver.executeScript("return performance.now()");
    await tabs[0].click();
    const finished = await waitFor(
      driver,
      `return document.getElementById("editor").value.length > 100000 && document.querySelector('.editor-area').dataset.renderLoading === undefined
         ? new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))).then(() => performance.now()) : null`,
      60000,
    );
    return finished - started;
  };
  await driver.findElement({ css: "#new-file" }).click();
  await driver.sleep(300);
  const cached = await switchBack();
  console.log(`tab switch to the ${lineCount}-line file with a cached view (${await areaData("tabRenderCache")}): ${ms(cached)}`);
  // Leaving it with a selection keeps no view: the next switch draws it anew.
  await driver.actions().keyDown(Key.SHIFT).sendKeys(Key.ARROW_RIGHT).keyUp(Key.SHIFT).perform();
  await waitFor(driver, "const editor = document.getElementById('editor'); return editor.selectionEnd > editor.selectionStart", 5000);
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
  const shown = await waitFor(driver, "return document.getElementById('highlight-layer').childElementCount >= 10000 ? performance.now() - window.__pasteStart : null", 60000);
  const highlighted = await waitFor(
    driver,
    "return document.getElementById('highlight-layer').childElementCount >= 10000 && !document.querySelector('.editor-area').dataset.deferredPasteRender ? performance.now() - window.__pasteStart : null",
    120000,
  );
  console.log(`10,000-line paste: rows shown after ${ms(shown)}, all highlighted after ${ms(highlighted)} (an untitled tab: plain text, no grammar)`);
} finally {
  await stop();
  profile.remove();
}

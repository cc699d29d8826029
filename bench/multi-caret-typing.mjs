// Prints the page's own script time per keystroke and keystroke to painted
// row while typing at three carets (Ctrl+D three times on a word, then x and
// Backspace in turn) in the middle of JavaScript files of 200 and about
// 20,000 lines, in the real window. Figures only: nothing here fails on speed.
//
//   xvfb-run -a dbus-run-session --config-file=e2e/dbus-session.conf -- node bench/multi-caret-typing.mjs [keys]
import { mkdirSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { Key } from "selenium-webdriver";
import { makeProfile, startEditor, waitFor, waitWithin } from "../e2e/harness.mjs";
import { LARGE_LINE_COUNT, sourceLines } from "./source-text.mjs";

const keys = Number(process.argv[2] ?? 40);
const carets = 3;
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const percentile = (values, p) => [...values].sort((a, b) => a - b)[Math.min(values.length - 1, Math.floor(values.length * p))];
const ms = (value) => `${value.toFixed(1)} ms`;

const profile = makeProfile();
const work = join(profile.root, "work");
mkdirSync(work);
const smallLineCount = 200;
writeFileSync(join(work, "small.js"), `${sourceLines(smallLineCount)}\n`);
writeFileSync(join(work, "large.js"), `${sourceLines(LARGE_LINE_COUNT)}\n`);
const { driver, stop } = await startEditor(profile, { args: [join(work, "small.js"), join(work, "large.js")] });
const tabNamed = async (name) => {
  const tab = await driver.executeScript(
    "return [...document.querySelectorAll('#tab-list .tab')].find((tab) => tab.querySelector('.tab-title')?.textContent === arguments[0]) ?? null",
    name,
  );
  if (!tab) throw new Error(`no tab ${name}`);
  return tab;
};

// The page's own script per keystroke, as bench/keystroke.mjs takes it: from
// the window's capture listener to its bubble listener of `beforeinput` and
// of `input`, summed (`beforeinput` alone when the page made the edit); and
// the key press to the frame after the edit's frame.
await driver.executeScript(`
  window.__keystrokes = [];
  window.__scriptTimes = [];
  let pressed = 0;
  let script = 0;
  let began = 0;
  document.addEventListener("keydown", () => { pressed = performance.now(); script = 0; }, true);
  for (const type of ["beforeinput", "input"]) {
    window.addEventListener(type, () => (began = performance.now()), true);
    window.addEventListener(type, (event) => {
      script += performance.now() - began;
      // The edit at every caret is made in place of the web view's own: no input event follows.
      if (type !== "input" && !event.defaultPrevented) return;
      window.__scriptTimes.push(script);
      const start = pressed;
      requestAnimationFrame(() => requestAnimationFrame((painted) => window.__keystrokes.push(painted - start)));
    });
  }`);

const marks = (selector) => `return document.querySelectorAll(".editor-area ${selector}").length`;

/** Puts three carets on "compute" in the middle of the file, types x and Backspace in turn and prints the figures. */
async function measureKeystrokes(rows) {
  const line = Math.floor(rows / 2) + 1;
  const placeCaret = `
    const editor = document.getElementById("editor");
    const offset = editor.value.indexOf("const value${line} = compute") + "const value${line} = co".length;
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
  for (let range = 1; range <= carets; range += 1) {
    await driver.actions().keyDown(Key.CONTROL).sendKeys("d").keyUp(Key.CONTROL).perform();
    if (range > 1) await waitFor(driver, `${marks(".multi-selection")} === ${range} || null`);
  }
  await driver.actions().sendKeys("x").perform();
  await waitFor(driver, `${marks(".multi-caret")} === ${carets} || null`);
  await driver.executeScript("window.__keystrokes = []; window.__scriptTimes = [];");
  for (let index = 0; index < keys; index += 1) {
    await driver.actions().sendKeys(index % 2 === 0 ? "x" : Key.BACK_SPACE).perform();
    await new Promise((resolve) => setTimeout(resolve, 60));
  }
  const keystrokes = await waitFor(driver, `return window.__keystrokes.length >= ${keys} ? window.__keystrokes : null`);
  const scripts = await driver.executeScript("return window.__scriptTimes");
  console.log(
    `${carets} carets, keystroke to painted row, ${rows} lines: median ${ms(median(keystrokes))}, p95 ${ms(percentile(keystrokes, 0.95))}; ` +
      `page script per keystroke: median ${ms(median(scripts))}, p95 ${ms(percentile(scripts, 0.95))} (${keystrokes.length} keys)`,
  );
  await driver.actions().sendKeys(Key.ESCAPE).perform();
}

try {
  await waitFor(driver, "return document.querySelectorAll('#tab-list .tab').length === 2");
  await (await tabNamed("large.js")).click();
  await measureKeystrokes(LARGE_LINE_COUNT);
  await (await tabNamed("small.js")).click();
  await measureKeystrokes(smallLineCount);
} finally {
  await stop();
  profile.remove();
}

// What the keystroke benchmarks share: the two JavaScript files they type in,
// opened in the real window; the page-side probe of each keystroke; the
// caret placed in the middle of a file; and a run of x and Backspace typed
// in turn with its figures printed.
import { mkdirSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { Key } from "selenium-webdriver";
import { makeProfile, startEditor, waitFor, waitWithin } from "../e2e/harness.mjs";
import { LARGE_LINE_COUNT, sourceLines } from "./source-text.mjs";

export const SMALL_LINE_COUNT = 200;

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const percentile = (values, p) => [...values].sort((a, b) => a - b)[Math.min(values.length - 1, Math.floor(values.length * p))];
export const ms = (value) => `${value.toFixed(1)} ms`;

/**
 * Starts the editor with small.js (200 lines) and large.js (about 20,000)
 * open; answers the driver, `stop`, the profile and `tabNamed(name)`.
 */
export async function openTypingFiles() {
  const profile = makeProfile();
  const work = join(profile.root, "work");
  mkdirSync(work);
  writeFileSync(join(work, "small.js"), `${sourceLines(SMALL_LINE_COUNT)}\n`);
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
  await waitFor(driver, "return document.querySelectorAll('#tab-list .tab').length === 2");
  return { profile, driver, stop, tabNamed };
}

/**
 * The page's own script per keystroke: from the window's capture listener to
 * its bubble listener of `beforeinput` and of `input`, summed. What the web
 * view does between the two (inserting the text, laying out the text area)
 * is left out; layout forced inside the handlers is in. A key counts at its
 * `input`, or at its `beforeinput` when the page made the edit in place of
 * the web view's own (several carets: no `input` follows). Its time to
 * pixels runs from the key press to the frame after the edit's frame.
 */
export function installKeystrokeProbe(driver) {
  return driver.executeScript(`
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
        if (type !== "input" && !event.defaultPrevented) return;
        window.__scriptTimes.push(script);
        const start = pressed;
        requestAnimationFrame(() => requestAnimationFrame((painted) => window.__keystrokes.push(painted - start)));
      });
    }`);
}

/** Empties the probe's figures: the next reading counts the keys typed from here on. */
export function clearKeystrokeProbe(driver) {
  return driver.executeScript("window.__keystrokes = []; window.__scriptTimes = [];");
}

/**
 * The probe's figures for the `keys` keys typed since it was cleared, once
 * the last of them has reached its frame: { keystrokes, scripts }.
 */
export function readKeystrokeProbe(driver, keys) {
  return waitFor(driver, `return window.__keystrokes.length >= ${keys} ? { keystrokes: window.__keystrokes, scripts: window.__scriptTimes } : null`);
}

/**
 * Puts the caret `skip` characters after the start of `needle` (text on
 * line `line`) and waits until the input line holds it there; the input
 * line may hold the focus and its own caret from the start, so the caret is
 * placed until it sticks.
 */
export async function placeCaretInLine(driver, line, needle, skip = 0) {
  const placeCaret = `
    const editor = document.getElementById("editor");
    const offset = editor.value.indexOf(${JSON.stringify(needle)}) + ${skip};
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
}

/**
 * Puts the caret `skip` characters into the line that starts with `needle`
 * (not the first line), scrolled to about line `line`, and waits until the
 * input line holds it there.
 */
export async function placeCaretAfterNeedle(driver, line, needle, skip) {
  await waitFor(driver, `
    const editor = document.getElementById("editor");
    const input = document.getElementById("input-line-editor");
    if (document.activeElement === input && input.value.startsWith(${JSON.stringify(needle)})) return true;
    // #editor holds the lines around the screen: scrolled there first.
    document.getElementById("editor-scroller").scrollTop = ${line} * parseFloat(getComputedStyle(editor).lineHeight) - 200;
    const found = editor.value.indexOf(${JSON.stringify(`\n${needle}`)});
    if (found < 0) return null;
    const offset = found + 1 + ${skip};
    input.blur();
    editor.focus();
    editor.setSelectionRange(offset, offset);
    editor.dispatchEvent(new Event("select"));
    return null;`);
}

/** Types `keys` keys, x and Backspace in turn, and prints the probe's figures after `label`. */
export async function typeAndReport(driver, keys, label) {
  await clearKeystrokeProbe(driver);
  for (let index = 0; index < keys; index += 1) {
    await driver.actions().sendKeys(index % 2 === 0 ? "x" : Key.BACK_SPACE).perform();
    await new Promise((resolve) => setTimeout(resolve, 60));
  }
  const { keystrokes, scripts } = await readKeystrokeProbe(driver, keys);
  console.log(
    `${label}: median ${ms(median(keystrokes))}, p95 ${ms(percentile(keystrokes, 0.95))}; ` +
      `page script per keystroke: median ${ms(median(scripts))}, p95 ${ms(percentile(scripts, 0.95))} (${keystrokes.length} keys)`,
  );
}

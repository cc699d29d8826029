// Prints figures for wrap mode in the real window, on a 20,000-line file of
// which every third line is longer than the text area is wide: open to the
// first screen painted, a keystroke in a wrapped line in the middle (to the
// frame after the one that drew it), a jump to the middle and to the end by
// the scroll bar (to the next painted frame), and the jumps of Ctrl+End,
// Ctrl+Home and a find match far below (from the key to the frame after the
// one that shows the line). Figures only: nothing here fails on speed.
//
//   xvfb-run -a dbus-run-session --config-file=e2e/dbus-session.conf -- node bench/wrap-mode.mjs [runs] [keys]
import { writeFileSync } from "node:fs";
import { join } from "node:path";
import { Key } from "selenium-webdriver";
import { chooseLineWrap, makeProfile, startEditor, waitFor } from "../e2e/harness.mjs";
import { chord } from "../e2e/editor-input.mjs";

const runs = Number(process.argv[2] ?? 2);
const keys = Number(process.argv[3] ?? 30);
const lineCount = 20000;
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const percentile = (values, p) => [...values].sort((a, b) => a - b)[Math.min(values.length - 1, Math.floor(values.length * p))];
const format = (values) => `median ${median(values).toFixed(1)} ms, p95 ${percentile(values, 0.95).toFixed(1)} ms (${values.length})`;

const text = `${Array.from({ length: lineCount }, (_, index) =>
  index % 3 === 0
    ? `  const long${index} = [${Array.from({ length: 40 }, (_, item) => `"item ${item}"`).join(", ")}]; // row ${index}`
    : `  const value${index} = compute(${index}, "text ${index}"); // row ${index}`,
).join("\n")}\n`;

/** Opens the file as a second launch does; resolves the ms to the frame after its first screen holds text. */
const OPEN_SCRIPT = `
  const [path, length, done] = arguments;
  const started = performance.now();
  document.dispatchEvent(new CustomEvent("nebri:call", { detail: JSON.stringify({
    id: 1 + Math.floor(Math.random() * 1e9), command: "shell:event|emit", args: { event: "open-files", payload: { paths: [path] } } }) }));
  const check = () => {
    // Over 1 MiB: the prompt asks how to open it; the whole editor, not the lightweight view.
    const modal = document.getElementById("large-file-modal");
    if (!modal.hidden) document.getElementById("large-file-full").click();
    const loading = document.getElementById("editor-render-loader").dataset.visible === "true";
    const counted = document.getElementById("document-count").textContent.includes("/ " + length + " chars");
    if (counted && !loading && (document.getElementById("highlight-layer").textContent ?? "").length > 200) {
      requestAnimationFrame(() => done(performance.now() - started));
      return;
    }
    requestAnimationFrame(check);
  };
  requestAnimationFrame(check);`;

/** Scrolls to a fraction of the scroll range; resolves the ms to the frame after the one that drew it. */
const JUMP_SCRIPT = `
  const [fraction, done] = arguments;
  const scroller = document.getElementById("editor-scroller");
  const started = performance.now();
  scroller.scrollTop = fraction * (scroller.scrollHeight - scroller.clientHeight);
  requestAnimationFrame(() => requestAnimationFrame(() => done(performance.now() - started)));`;

/**
 * From the next key pressed to the frame after the first one whose drawn row
 * of line arguments[0] is on screen: the figure lands in window.__jump.
 */
const KEY_JUMP_SCRIPT = `
  const line = arguments[0];
  window.__jump = null;
  document.addEventListener("keydown", (event) => {
    const pressed = performance.now();
    const check = () => {
      const view = document.getElementById("editor-scroller").getBoundingClientRect();
      const row = document.querySelector('#highlight-layer > [data-line="' + line + '"]')?.getBoundingClientRect();
      if (row && row.bottom > view.top && row.top < view.bottom) requestAnimationFrame((painted) => (window.__jump = painted - pressed));
      else requestAnimationFrame(check);
    };
    requestAnimationFrame(check);
  }, { capture: true, once: true });`;

/** Puts the caret inside a long line in the middle of the text the text area holds (the lines near the screen). */
const CARET_SCRIPT = `
  const editor = document.getElementById("editor");
  editor.focus();
  const value = editor.value;
  const first = value.search(/[^\\n]/);
  const last = value.trimEnd().length;
  const at = value.indexOf("const long", first + Math.floor((last - first) / 2));
  editor.setSelectionRange(at + 30, at + 30);
  editor.dispatchEvent(new Event("select"));
  return at >= 0;`;

const opens = [];
const keystrokes = [];
const jumps = { middle: [], end: [], ctrlEnd: [], ctrlHome: [], find: [] };
const findLine = lineCount - 1000;

/** Presses a key (after the measuring script is set up) and waits for its figure. */
async function keyJump(driver, name, line, press) {
  await driver.executeScript(KEY_JUMP_SCRIPT, line);
  await press();
  jumps[name].push(await waitFor(driver, "return window.__jump"));
}
for (let run = 0; run < runs; run += 1) {
  const profile = makeProfile();
  const file = join(profile.root, "wrapped.js");
  writeFileSync(file, text);
  const { driver, stop } = await startEditor(profile, { waitForStart: true });
  try {
    await driver.manage().setTimeouts({ script: 10 * 60 * 1000 });
    await chooseLineWrap(driver, "wrap");
    opens.push(await driver.executeAsyncScript(OPEN_SCRIPT, file, text.length));
    for (const [name, fraction] of [["middle", 0.5], ["end", 1]]) {
      await driver.executeScript("document.getElementById('editor-scroller').scrollTop = 0");
      await driver.executeAsyncScript("requestAnimationFrame(() => requestAnimationFrame(arguments[0]))");
      jumps[name].push(await driver.executeAsyncScript(JUMP_SCRIPT, fraction));
    }
    await driver.executeAsyncScript(JUMP_SCRIPT, 0.5);
    await driver.executeScript("document.getElementById('editor').focus()");
    await keyJump(driver, "ctrlEnd", lineCount + 1, () => chord(driver, [Key.CONTROL], Key.END));
    await keyJump(driver, "ctrlHome", 1, () => chord(driver, [Key.CONTROL], Key.HOME));
    await chord(driver, [Key.CONTROL], "f");
    await waitFor(driver, `return document.getElementById("replace-panel").dataset.mode === "find"`);
    const find = driver.findElement({ css: "#replace-find" });
    await find.clear();
    await find.sendKeys(`// row ${findLine - 1}`);
    await keyJump(driver, "find", findLine, () => find.sendKeys(Key.ENTER));
    await driver.findElement({ css: "#replace-close" }).click();
    await driver.executeAsyncScript(JUMP_SCRIPT, 0.5);
    await driver.executeScript(CARET_SCRIPT);
    await driver.executeScript(`
      window.__keystrokes = [];
      let pressed = 0;
      document.addEventListener("keydown", () => (pressed = performance.now()), true);
      window.addEventListener("input", () => {
        const start = pressed;
        requestAnimationFrame(() => requestAnimationFrame((painted) => window.__keystrokes.push(painted - start)));
      });`);
    for (let index = 0; index < keys; index += 1) {
      await driver.actions().sendKeys(index % 2 === 0 ? "x" : Key.BACK_SPACE).perform();
      await waitFor(driver, `return window.__keystrokes.length >= ${index + 1}`);
    }
    keystrokes.push(...(await driver.executeScript("return window.__keystrokes")));
  } finally {
    await stop();
    profile.remove();
  }
}
console.log(`wrap mode, ${lineCount} lines (every third wider than the view), ${runs} runs`);
console.log(`  open to the first screen painted: ${format(opens)}`);
console.log(`  keystroke in a wrapped line mid-file to painted: ${format(keystrokes)}`);
console.log(`  jump to the middle, to the next painted frame: ${format(jumps.middle)}`);
console.log(`  jump to the end, to the next painted frame: ${format(jumps.end)}`);
console.log(`  Ctrl+End from the middle, to the frame showing the last line: ${format(jumps.ctrlEnd)}`);
console.log(`  Ctrl+Home from the end, to the frame showing the first line: ${format(jumps.ctrlHome)}`);
console.log(`  find a match ${lineCount - findLine} lines before the end from the top, to the frame showing it: ${format(jumps.find)}`);

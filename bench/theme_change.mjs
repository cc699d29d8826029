// Prints the time from a theme change to the first frame painted in the new
// colours, in the real window, on the same 19,990-line JavaScript file as
// bench/keystroke.mjs after its first paint: choosing a preset as the panel's
// list does, and typing one colour's code as its row does (the path of the
// colour inputs), for the colours shown by the most elements. The time runs to
// the frame after the one that drew the change (as for keystrokes). Beside
// it: the page's own script time for the change and the style recalculation
// it causes, forced and timed at once, and the number of elements in the
// page, and the same two frames with nothing changed. Target: below one
// frame (16.7 ms). Figures only: nothing here fails on speed.
//
//   xvfb-run -a dbus-run-session --config-file=e2e/dbus-session.conf -- node bench/theme_change.mjs [rounds]
import { mkdirSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { makeProfile, startEditor, waitFor } from "../e2e/harness.mjs";
import { LARGE_LINE_COUNT, sourceLines } from "./source-text.mjs";

const rounds = Number(process.argv[2] ?? 5);
const presets = ["ash", "mocha", "dark", "forest", "midnight"];
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const ms = (value) => `${value.toFixed(1)} ms`;

const lineCount = LARGE_LINE_COUNT;
const profile = makeProfile();
const work = join(profile.root, "work");
mkdirSync(work);
writeFileSync(join(work, "large.js"), `${sourceLines(lineCount)}\n`);
const { driver, stop } = await startEditor(profile, { args: [join(work, "large.js")] });

/** The script that makes one change (`round` in scope) and resolves with its three times. */
const timeChange = (change) => `
  const [round, done] = arguments;
  const token = document.querySelector("#highlight-layer .hljs-keyword, #highlight-layer .hljs-string");
  const started = performance.now();
  ${change}
  const script = performance.now() - started;
  const before = performance.now();
  if (token) getComputedStyle(token).color;
  const style = performance.now() - before;
  requestAnimationFrame(() => requestAnimationFrame((painted) => done({ script, style, painted: painted - started })));`;

const presetChange = `
  const select = document.getElementById("syntax-theme-preset-select");
  select.value = ${JSON.stringify(presets)}[round % ${presets.length}];
  select.dispatchEvent(new Event("change", { bubbles: true }));`;

/** Types one colour's code into its row, between two values. */
const colorChange = (key) => `
  const field = document.querySelector('.theme-color-row[data-theme-key="${key}"] .theme-color-code');
  field.value = round % 2 ? "#3A7BD5" : "#D5803A";
  field.dispatchEvent(new Event("change"));`;

const changes = [
  // Two frames with nothing changed: what any change here costs at least on this machine now.
  ["no change", ""],
  ["theme preset", presetChange],
  ["keyword colour", colorChange("keyword")],
  ["text colour", colorChange("editorText")],
  ["background colour", colorChange("editorBackground")],
  ["row number colour", colorChange("rowNumber")],
  ["minimap text colour", colorChange("minimapText")],
];

try {
  // The status bar counts the whole document (a long one is not all in the text area).
  await waitFor(driver, `return Number(/\\/ (\\d+) chars/.exec(document.getElementById("document-count").textContent)?.[1] ?? 0) > 1000000 || null`);
  // The first paint of the large file: its rows are drawn and highlighted.
  await waitFor(driver, "return document.querySelector('#highlight-layer .hljs-keyword, #highlight-layer .hljs-string') && !document.querySelector('.editor-area').dataset.renderLoading || null");
  await driver.executeScript("document.getElementById('syntax-theme-button').click()");
  await waitFor(driver, "return !document.getElementById('syntax-theme-panel').hidden");
  const elements = await driver.executeScript("return document.getElementsByTagName('*').length");
  console.log(`${lineCount} lines, ${elements} elements in the page; to the painted frame (target below 16.7 ms):`);
  for (const [label, change] of changes) {
    const painted = [];
    const scripts = [];
    const styles = [];
    for (let round = 0; round < rounds * presets.length; round += 1) {
      const result = await driver.executeAsyncScript(timeChange(change), round);
      painted.push(result.painted);
      scripts.push(result.script);
      styles.push(result.style);
      await driver.sleep(100);
    }
    console.log(
      `  ${label}: median ${ms(median(painted))}, worst ${ms(Math.max(...painted))}; ` +
        `script ${ms(median(scripts))}, style recalculation ${ms(median(styles))} (${painted.length} changes)`,
    );
  }
} finally {
  await stop();
  profile.remove();
}

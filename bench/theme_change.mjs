// Prints the time from choosing a theme preset to the first frame painted in
// the new colours, in the real window, on the same 19,990-line JavaScript
// file as bench/keystroke.mjs after its first paint: the preset choice is
// made as the panel's list makes it, and the time runs to the frame after the
// one that drew the change (as for keystrokes). Beside it: the page's own
// script time for the choice and the style recalculation it causes, forced
// and timed at once, and the number of elements in the page. Target: below
// one frame (16.7 ms). Figures only: nothing here fails on speed.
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

/** Chooses a preset in the panel's list; resolves with the three times and whether the drawn rows show the preset. */
const choosePreset = `
  const [name, done] = arguments;
  const select = document.getElementById("syntax-theme-preset-select");
  const token = document.querySelector("#highlight-layer .hljs-keyword, #highlight-layer .hljs-string");
  const started = performance.now();
  select.value = name;
  select.dispatchEvent(new Event("change", { bubbles: true }));
  const script = performance.now() - started;
  const before = performance.now();
  const color = token ? getComputedStyle(token).color : "";
  const style = performance.now() - before;
  requestAnimationFrame(() => requestAnimationFrame((painted) => done({ script, style, painted: painted - started, color })));`;

try {
  // The status bar counts the whole document (a long one is not all in the text area).
  await waitFor(driver, `return Number(/\\/ (\\d+) chars/.exec(document.getElementById("document-count").textContent)?.[1] ?? 0) > 1000000 || null`, 120000);
  // The first paint of the large file: its rows are drawn and highlighted.
  await waitFor(driver, "return document.querySelector('#highlight-layer .hljs-keyword, #highlight-layer .hljs-string') && !document.querySelector('.editor-area').dataset.renderLoading || null");
  await driver.executeScript("document.getElementById('syntax-theme-button').click()");
  await waitFor(driver, "return !document.getElementById('syntax-theme-panel').hidden");
  const elements = await driver.executeScript("return document.getElementsByTagName('*').length");
  const painted = [];
  const scripts = [];
  const styles = [];
  const colors = new Set();
  for (let round = 0; round < rounds; round += 1) {
    for (const name of presets) {
      const result = await driver.executeAsyncScript(choosePreset, name);
      painted.push(result.painted);
      scripts.push(result.script);
      styles.push(result.style);
      colors.add(result.color);
      await driver.sleep(100);
    }
  }
  console.log(
    `theme preset to painted frame, ${lineCount} lines (${elements} elements in the page): median ${ms(median(painted))}, ` +
      `worst ${ms(Math.max(...painted))}; script ${ms(median(scripts))}, style recalculation ${ms(median(styles))} ` +
      `(${painted.length} choices, ${colors.size} token colours seen; target below 16.7 ms)`,
  );
} finally {
  await stop();
  profile.remove();
}

// Long lines and long files in the real window: for a 1 MB one-line script
// and single hostile lines (100,000 openers as plain text, 300 KB of list
// markers, quote markers, emphasis openers, a nested link label) the time to
// open (a Markdown file on its preview), to scroll sideways and to type at
// the line's end (in the source), and for the script also typing at its end
// with lines wrapped; and typing at the
// top of a 200,000-line file after an edit at its end. Each with the longest
// gap between animation frames while it ran, beside the 100 ms target.
// Figures only: nothing here fails on speed.
//
//   xvfb-run -a dbus-run-session --config-file=e2e/dbus-session.conf -- node bench/long-lines.mjs [keys] [long]
// "long" runs only the 200,000-line file.
// With NEBRI_BENCH_SMOKE=1 the inputs are 50 KB lines and a 20,000-line file.
import { writeFileSync } from "node:fs";
import { join } from "node:path";
import { Key } from "selenium-webdriver";
import { chooseLineWrap, makeProfile, startEditor, waitFor } from "../e2e/harness.mjs";
import { bigInputs, longLines, openFileScript, readFrameGaps, shownLength, startFrameGaps, timedOperationScript } from "../e2e/big-input.mjs";
import { chord } from "../e2e/editor-input.mjs";

const keys = Number(process.argv[2] ?? 4);
const onlyLongFile = process.argv[3] === "long";
const smoke = process.env.NEBRI_BENCH_SMOKE === "1";
const lineBytes = smoke ? 50000 : 300000;
const longFileRows = smoke ? 20000 : 200000;
const OPERATION_LIMIT_MS = 10 * 60 * 1000;
const target = "(target: longest gap <= 100 ms)";

const print = (label, { ms, gap }) => console.log(`${label}: ${ms.toFixed(0)} ms, longest gap between frames ${gap.toFixed(0)} ms ${target}`);

/** Opens `path` (the full mode if asked) and answers its time and longest gap. */
async function open(driver, path, length) {
  const result = await driver.executeAsyncScript(openFileScript(path, length), OPERATION_LIMIT_MS);
  return { ms: result.ms, gap: result.longestGap };
}

/** Scrolls the view sideways to the middle and the end of the line and back, a frame each. */
async function scrollSideways(driver) {
  const result = await driver.executeAsyncScript(
    timedOperationScript(
      `const scroller = document.getElementById("editor-scroller");
       const steps = [0.5, 1, 0.25, 0];
       window.__sideways = 0;
       const step = () => {
         if (window.__sideways >= steps.length) return;
         scroller.scrollLeft = (scroller.scrollWidth - scroller.clientWidth) * steps[window.__sideways++];
         requestAnimationFrame(step);
       };
       step();`,
      "window.__sideways >= 4",
    ),
    OPERATION_LIMIT_MS,
  );
  return { ms: result.ms, gap: result.longestGap };
}

/** Types `count` letters where the caret is, each once the one before shows; answers the time a key and the longest gap. */
async function typeKeys(driver, length, count) {
  await driver.executeScript(startFrameGaps);
  const began = Date.now();
  for (let key = 0; key < count; key += 1) {
    await driver.actions().sendKeys("x").perform();
    await waitFor(driver, `return ${shownLength(length + key + 1)}`);
  }
  const ms = (Date.now() - began) / count;
  return { ms, gap: await driver.executeAsyncScript(readFrameGaps) };
}

async function withFile(name, text, work) {
  const profile = makeProfile();
  const path = join(profile.home, name);
  writeFileSync(path, text);
  const { driver, stop } = await startEditor(profile, { waitForStart: true });
  try {
    await driver.manage().setTimeouts({ script: OPERATION_LIMIT_MS });
    await work(driver, path);
  } finally {
    await stop();
    profile.remove();
  }
}

const inputs = [
  { name: "one-line.js", label: `${smoke ? "50 KB" : "1 MB"} one-line script`, text: longLines(smoke ? 50000 : 1000000)[0].text },
  ...longLines(lineBytes).slice(1),
];
for (const { name, label, text } of onlyLongFile ? [] : inputs) {
  await withFile(name, text, async (driver, path) => {
    print(`open ${label} (${text.length} characters)`, await open(driver, path, text.length));
    // A Markdown file opens on its preview: scrolling and typing are timed in its source, where the user does them.
    if (name.endsWith(".md")) {
      await driver.executeScript(`document.querySelector(".markdown-preview-button").click()`);
      await waitFor(driver, `return document.getElementById("markdown-preview").hidden`);
    }
    print(`scroll sideways in ${label}`, await scrollSideways(driver));
    await driver.executeScript(`const area = document.getElementById("editor"); area.focus(); area.setSelectionRange(area.value.length, area.value.length);`);
    await chord(driver, [Key.CONTROL], Key.END);
    print(`type at the end of ${label}, per key of ${keys}`, await typeKeys(driver, text.length, keys));
    if (name === "one-line.js") {
      await chooseLineWrap(driver, "wrap");
      await driver.executeScript(`document.getElementById("editor").focus()`);
      await chord(driver, [Key.CONTROL], Key.END);
      print(`type at the end of ${label} with lines wrapped, per key of ${keys}`, await typeKeys(driver, text.length + keys, keys));
    }
  });
}

const long = bigInputs.replaceFew(longFileRows * 75);
await withFile("long.js", long.text, async (driver, path) => {
  const rows = long.text.split("\n").length - 1;
  print(`open a ${rows}-line file`, await open(driver, path, long.text.length));
  await waitFor(driver, `return document.querySelector(".editor-area").dataset.deferredHighlight === undefined`);
  await driver.executeScript(`document.getElementById("editor").focus()`);
  await chord(driver, [Key.CONTROL], Key.END);
  await driver.actions().sendKeys("y").perform();
  await waitFor(driver, `return ${shownLength(long.text.length + 1)}`);
  await chord(driver, [Key.CONTROL], Key.HOME);
  print(`type at the top of the ${rows}-line file after an edit at its end, per key of ${keys}`, await typeKeys(driver, long.text.length + 1, keys));
});

// Prints the page's own script time per keystroke and keystroke to painted
// row while typing at three carets (Ctrl+D three times on a word, then x and
// Backspace in turn) in the middle of JavaScript files of 200 and about
// 20,000 lines, in the real window. Figures only: nothing here fails on speed.
//
//   xvfb-run -a dbus-run-session --config-file=e2e/dbus-session.conf -- node bench/multi-caret-typing.mjs [keys]
import { Key } from "selenium-webdriver";
import { waitFor } from "../e2e/harness.mjs";
import { LARGE_LINE_COUNT } from "./source-text.mjs";
import { SMALL_LINE_COUNT, installKeystrokeProbe, openTypingFiles, placeCaretInLine, typeAndReport } from "./keystroke-probe.mjs";

const keys = Number(process.argv[2] ?? 40);
const carets = 3;
const { profile, driver, stop, tabNamed } = await openTypingFiles();
await installKeystrokeProbe(driver);

const marks = (selector) => `return document.querySelectorAll(".editor-area ${selector}").length`;

/** Puts three carets on "compute" in the middle of the file, types x and Backspace in turn and prints the figures. */
async function measureKeystrokes(rows) {
  const line = Math.floor(rows / 2) + 1;
  await placeCaretInLine(driver, line, `const value${line} = compute`, `const value${line} = co`.length);
  for (let range = 1; range <= carets; range += 1) {
    await driver.actions().keyDown(Key.CONTROL).sendKeys("d").keyUp(Key.CONTROL).perform();
    if (range > 1) await waitFor(driver, `${marks(".multi-selection")} === ${range} || null`);
  }
  await driver.actions().sendKeys("x").perform();
  await waitFor(driver, `${marks(".multi-caret")} === ${carets} || null`);
  await typeAndReport(driver, keys, `${carets} carets, keystroke to painted row, ${rows} lines`);
  await driver.actions().sendKeys(Key.ESCAPE).perform();
}

try {
  await (await tabNamed("large.js")).click();
  await measureKeystrokes(LARGE_LINE_COUNT);
  await (await tabNamed("small.js")).click();
  await measureKeystrokes(SMALL_LINE_COUNT);
} finally {
  await stop();
  profile.remove();
}

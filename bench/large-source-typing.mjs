// Prints what a key costs near the top and at the end of a 200,000-line
// JavaScript file (about 10 MB, many comments and regular-expression
// literals) opened normally in the real window, not in the quick mode: the
// page's script per key, key to the frame after the edit, and the web
// process's CPU per key (from /proc, keys 100 ms apart, the idle share taken
// off). Figures only: nothing here fails on speed.
//
//   xvfb-run -a -s "-screen 0 1280x800x24 -nolisten tcp" dbus-run-session --config-file=e2e/dbus-session.conf -- node bench/large-source-typing.mjs [keys] [lines]
import { mkdirSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { Key } from "selenium-webdriver";
import { makeProfile, startEditor, waitFor } from "../e2e/harness.mjs";
import { cpuMs, webProcessPids } from "../e2e/processes.mjs";
import { clearKeystrokeProbe, installKeystrokeProbe, ms, placeCaretAfterNeedle, readKeystrokeProbe } from "./keystroke-probe.mjs";
import { commentedSourceLines } from "./source-text.mjs";

const keys = Number(process.argv[2] ?? 20);
const lineCount = Number(process.argv[3] ?? 200000);
const gapMs = 100;
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

const profile = makeProfile();
const work = join(profile.root, "work");
mkdirSync(work);
const text = `${commentedSourceLines(lineCount)}\n`;
const lines = text.split("\n");
writeFileSync(join(work, "large.js"), text);
const { driver, stop } = await startEditor(profile, { args: [join(work, "large.js")] });

/** Waits until the web process has been about idle for half a second (the scan and first drawing done). */
async function settle(web) {
  for (let waited = 0; waited < 120; waited += 1) {
    const start = cpuMs(web);
    await sleep(500);
    if (cpuMs(web) - start < 50) return;
  }
}

let typedBefore = 0;

async function measure(label, line, skip, web) {
  await placeCaretAfterNeedle(driver, line - 1, lines[line - 1], skip);
  // Once before: the keys after keep the tab unsaved, as typing does.
  await driver.actions().sendKeys("y").perform();
  await settle(web);
  const idleStart = cpuMs(web);
  await sleep(keys * gapMs);
  const idle = cpuMs(web) - idleStart;
  await clearKeystrokeProbe(driver);
  const start = cpuMs(web);
  for (let index = 0; index < keys; index += 1) {
    await driver.actions().sendKeys(index % 2 === 0 ? "x" : Key.BACK_SPACE).perform();
    await sleep(gapMs);
  }
  const { keystrokes: frames, scripts } = await readKeystrokeProbe(driver, keys);
  await sleep(500);
  const cpu = cpuMs(web) - start - idle;
  // The keys took themselves back: the text holds the letter typed before them alone.
  typedBefore += 1;
  await waitFor(driver, `return document.getElementById("document-count").textContent.includes("/ ${text.length + typedBefore} chars") || null`);
  console.log(
    `${label} (line ${line} of ${lineCount}): page script per key median ${ms(median(scripts))} (max ${ms(Math.max(...scripts))}); ` +
      `key to the frame after it median ${ms(median(frames))}; web process ${(cpu / keys).toFixed(1)} ms CPU per key (${keys} keys)`,
  );
}

try {
  await waitFor(driver, `
    const modal = document.getElementById("large-file-modal");
    if (modal && !modal.hidden) document.getElementById("large-file-full").click();
    return document.getElementById("document-count").textContent.includes("/ ${text.length} chars") || null`);
  const [web] = webProcessPids(profile);
  await settle(web);
  await installKeystrokeProbe(driver);
  console.log(`${lineCount} lines, ${(text.length / 1e6).toFixed(1)} MB, opened normally`);
  await measure("typing near the top", 3, 4, web);
  await measure("typing at the end", lineCount - 1, 4, web);
} finally {
  await stop();
  profile.remove();
}

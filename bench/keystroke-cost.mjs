// Prints what a keystroke costs the machine, measured from outside the page,
// in the real window of a 200-line and a 19,990-line JavaScript file (the
// caret in the middle) and of a 2.5 MiB plain text (the caret at the end of
// the 20th line before the last): CPU time of the web process and of the
// window process per key (from /proc, against the same span without keys),
// the pixels the X server saw redrawn per key (DAMAGE on the root window;
// bench/x_damage.c, built here with cc), and the page's own script per key
// (bench/keystroke-probe.mjs). With PERF_DIR set, `perf record` samples the web process while
// the keys are typed, one file per document in that folder (read it with
// `perf report -i FILE --sort dso,sym`). Figures only: nothing here fails on
// speed.
//
//   xvfb-run -a -s "-screen 0 1280x800x24 -nolisten tcp" dbus-run-session --config-file=e2e/dbus-session.conf -- node bench/keystroke-cost.mjs [keys]
import { execFileSync, spawn } from "node:child_process";
import { mkdirSync, readFileSync, readdirSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { createInterface } from "node:readline";
import { Key } from "selenium-webdriver";
import { makeProfile, repoRoot, startEditor, waitFor } from "../e2e/harness.mjs";
import { cpuMs, editorPids, ticksPerSecond, webProcessPids } from "../e2e/processes.mjs";
import { clearKeystrokeProbe, installKeystrokeProbe, placeCaretAfterNeedle, readKeystrokeProbe } from "./keystroke-probe.mjs";
import { LARGE_LINE_COUNT, proseLines, sourceLines } from "./source-text.mjs";

const keys = Number(process.argv[2] ?? 60);
const gapMs = 100;
/** CPU ms of each thread of `pid`, by thread name (threads of one name summed). */
const threadCpuMs = (pid) => {
  const byName = new Map();
  for (const tid of readdirSync(`/proc/${pid}/task`)) {
    try {
      const stat = readFileSync(`/proc/${pid}/task/${tid}/stat`, "utf8");
      const name = stat.slice(stat.indexOf("(") + 1, stat.lastIndexOf(")"));
      const fields = stat.slice(stat.lastIndexOf(")") + 2).split(" ");
      byName.set(name, (byName.get(name) ?? 0) + ((Number(fields[11]) + Number(fields[12])) * 1000) / ticksPerSecond);
    } catch {
      // the thread ended
    }
  }
  return byName;
};
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

const profile = makeProfile();
const work = join(profile.root, "work");
mkdirSync(work);
writeFileSync(join(work, "small.js"), `${sourceLines(200)}\n`);
writeFileSync(join(work, "large.js"), `${sourceLines(LARGE_LINE_COUNT)}\n`);
const prose = proseLines(2.5 * 1024 * 1024);
const proseRows = prose.split("\n").length;
writeFileSync(join(work, "text.txt"), prose);

const damageTool = join(profile.root, "x_damage");
execFileSync("cc", ["-O2", "-o", damageTool, join(repoRoot, "bench/x_damage.c"), "-lX11", "-lXdamage", "-lXfixes"]);
const damage = spawn(damageTool, [], { stdio: ["ignore", "pipe", "inherit"] });
let damagedPixels = 0;
let damageReports = 0;
/** Damaged rectangles by "width×height+x+y" while keys are typed: which parts of the window a key redraws. */
let damagedRects = null;
createInterface({ input: damage.stdout }).on("line", (line) => {
  const [x, y, width, height] = line.split(" ").map(Number);
  damagedPixels += width * height;
  damageReports += 1;
  if (!damagedRects) return;
  const name = `${width}×${height}+${x}+${y}`;
  damagedRects.set(name, (damagedRects.get(name) ?? 0) + 1);
});

const { driver, stop } = await startEditor(profile, { args: [join(work, "small.js"), join(work, "large.js"), join(work, "text.txt")] });

/** CPU (web, window) and damage over `run`, which lasts about as long for every measure. */
async function costOf(run) {
  const [web] = webProcessPids(profile);
  // The window process and the launcher that started it.
  const windowPids = editorPids(profile);
  const windowMs = () => windowPids.reduce((sum, pid) => sum + cpuMs(pid), 0);
  const before = { web: cpuMs(web), main: windowMs(), pixels: damagedPixels, reports: damageReports };
  await run();
  await sleep(500); // the last key's frames and the status bar after it
  return {
    web: cpuMs(web) - before.web,
    main: windowMs() - before.main,
    pixels: damagedPixels - before.pixels,
    reports: damageReports - before.reports,
  };
}

/** Types in `name` on its line `line`, which starts with `needle`, `skip` characters after the line's start. */
async function measure(name, rows, line, needle, skip) {
  await (await driver.executeScript(
    "return [...document.querySelectorAll('#tab-list .tab')].find((tab) => tab.querySelector('.tab-title')?.textContent === arguments[0])",
    name,
  )).click();
  // The caret on its line, the input line holding it.
  await placeCaretAfterNeedle(driver, line, needle, skip);
  // Edited once before: the keys after keep the tab unsaved, as typing does
  // (x and Backspace in turn on a saved text would show and hide its dot).
  await driver.actions().sendKeys("y").perform();
  await sleep(1000);
  // A tab shown for the first time draws and measures in the background for
  // a while: the keys wait until the web process is about idle.
  const [webPid] = webProcessPids(profile);
  for (let waited = 0; waited < 30; waited += 1) {
    const start = cpuMs(webPid);
    await sleep(500);
    if (cpuMs(webPid) - start < 50) break;
  }
  const idle = await costOf(() => sleep(keys * gapMs));
  const [web] = webProcessPids(profile);
  const perf = process.env.PERF_DIR
    ? spawn("perf", ["record", "-q", "-F", "999", "-p", String(web), "-o", join(process.env.PERF_DIR, `${name}.data`)], { stdio: "ignore" })
    : null;
  damagedRects = new Map();
  await clearKeystrokeProbe(driver);
  const threadsBefore = threadCpuMs(web);
  const typed = await costOf(async () => {
    for (let index = 0; index < keys; index += 1) {
      await driver.actions().sendKeys(index % 2 === 0 ? "x" : Key.BACK_SPACE).perform();
      await sleep(gapMs);
    }
  });
  if (perf) {
    perf.kill("SIGINT");
    await new Promise((resolve) => perf.on("exit", resolve));
  }
  const perKey = (value) => (value / keys).toFixed(1);
  const probe = await readKeystrokeProbe(driver, keys);
  const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)]?.toFixed(1);
  const threads = [...threadCpuMs(web)]
    .map(([thread, total]) => [thread, total - (threadsBefore.get(thread) ?? 0)])
    .filter(([, spent]) => spent > 0)
    .sort((a, b) => b[1] - a[1]);
  console.log(
    `${name} (${rows} lines), ${keys} keys ${gapMs} ms apart: web process ${perKey(typed.web - idle.web)} ms CPU per key ` +
      `(${perKey(typed.web)} with the idle share), window process ${perKey(typed.main - idle.main)} ms; ` +
      `X damage ${Math.round((typed.pixels - idle.pixels) / keys)} px per key in ${perKey(typed.reports - idle.reports)} rectangles ` +
      `(idle: ${Math.round(idle.pixels / keys)} px, ${perKey(idle.web)} ms web CPU per key-length span)`,
  );
  const often = [...damagedRects].sort((a, b) => b[1] - a[1]).slice(0, 6);
  console.log(`  page script per key: median ${median(probe.scripts)} ms; key to the frame after the edit: median ${median(probe.keystrokes)} ms (${probe.keystrokes.length} keys)`);
  console.log(`  most often redrawn: ${often.map(([rect, count]) => `${rect} ×${count}`).join(", ")}`);
  damagedRects = null;
  console.log(`  web process threads, ms CPU per key (idle share in): ${threads.map(([thread, spent]) => `${thread} ${perKey(spent)}`).join(", ")}`);
}

try {
  await waitFor(driver, "return document.querySelectorAll('#tab-list .tab').length === 3");
  await installKeystrokeProbe(driver);
  const middle = (rows) => Math.floor(rows / 2) + 1;
  await measure("small.js", 200, middle(200), `  const value${middle(200)} `, 2);
  await measure("large.js", LARGE_LINE_COUNT, middle(LARGE_LINE_COUNT), `  const value${middle(LARGE_LINE_COUNT)} `, 2);
  const line = proseRows - 20;
  await measure("text.txt", proseRows, line, `${line - 1}: `, 70);
} finally {
  await stop();
  damage.kill();
  profile.remove();
}

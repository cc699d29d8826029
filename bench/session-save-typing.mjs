// Typing with pauses in the real window, so that a session save runs after
// every key: in the 19,990-line JavaScript file, in a 2.5 MiB text file and
// in one as long with a dash on every line (held in two bytes a character),
// each key is pressed 300 to 700 ms after the one before, spread evenly, so
// that some keys come while the save of the one before is under way (it
// starts 250 ms after the last change). Prints, per file, key to painted row measured from the
// sender (WebDriver's key, through the main program's event loop, to the
// frame after the edit; a save parsed on that loop holds the key back), and
// the session saves' call sizes and times from the page's call to its reply,
// and the main program's CPU over the run by thread: its event loop per key,
// its command workers (where a session save runs) per full save, and the
// page's own script time per save: from its timer (or the answer to the save
// before it, which it waited for) to its call, the save's comparisons and
// the call's JSON text.
// Figures only: nothing here fails on speed.
//
//   xvfb-run -a dbus-run-session --config-file=e2e/dbus-session.conf -- node bench/session-save-typing.mjs [keys]
import { mkdirSync, readdirSync, readFileSync, writeFileSync } from "node:fs";
import { loadavg } from "node:os";
import { join } from "node:path";
import { Key } from "selenium-webdriver";
import { makeProfile, startEditor, waitFor } from "../e2e/harness.mjs";
import { editorPids } from "../e2e/processes.mjs";
import { LARGE_LINE_COUNT, proseLines, sourceLines } from "./source-text.mjs";

const keys = Number(process.argv[2] ?? 30);
const pauseBefore = (index) => 300 + ((index * 53) % 400);
const sorted = (values) => [...values].sort((a, b) => a - b);
const median = (values) => sorted(values)[Math.floor(values.length / 2)];
const mean = (values) => values.reduce((sum, value) => sum + value, 0) / values.length;
const p95 = (values) => sorted(values)[Math.min(values.length - 1, Math.floor(values.length * 0.95))];
const ms = (value) => `${value.toFixed(1)} ms`;

const profile = makeProfile();
const work = join(profile.root, "work");
mkdirSync(work);
writeFileSync(join(work, "large.js"), `${sourceLines(LARGE_LINE_COUNT)}\n`);
const prose = proseLines(2.5 * 1024 * 1024);
writeFileSync(join(work, "text.txt"), prose);
const wide = prose.replaceAll(" and ", " \u2014 ");
writeFileSync(join(work, "wide.txt"), wide);

const ticksPerMs = 100 / 1000; // USER_HZ

/** CPU of the editor's main process so far, in ms: its event loop, its command workers and the rest. */
function threadCpu(pid) {
  const cpu = { loop: 0, workers: 0, other: 0 };
  for (const tid of readdirSync(`/proc/${pid}/task`)) {
    let stat;
    try {
      stat = readFileSync(`/proc/${pid}/task/${tid}/stat`, "utf8");
    } catch {
      continue; // ended meanwhile
    }
    const name = stat.slice(stat.indexOf("(") + 1, stat.lastIndexOf(")"));
    const fields = stat.slice(stat.lastIndexOf(")") + 2).split(" ");
    const ms = (Number(fields[11]) + Number(fields[12])) / ticksPerMs;
    // GLib names its pool's threads after the pool.
    if (Number(tid) === pid) cpu.loop += ms;
    else if (name.startsWith("pool")) cpu.workers += ms;
    else cpu.other += ms;
  }
  return cpu;
}

const { driver, stop } = await startEditor(profile, { args: [join(work, "large.js"), join(work, "text.txt"), join(work, "wide.txt")] });

// The page's calls and their replies, as the bridge's events carry them.
await driver.executeScript(`
  window.__calls = new Map();
  window.__painted = [];
  document.addEventListener("nebri:call", (event) => {
    const head = String(event.detail).slice(0, 120);
    const found = /^\\{"id":(\\d+),"command":"([^"]+)"/.exec(head);
    if (found) window.__calls.set(Number(found[1]), { command: found[2], bytes: event.detail.length, start: performance.now(), end: null });
  }, true);
  document.addEventListener("nebri:reply", (event) => {
    const found = /^\\{"id":(\\d+)/.exec(String(event.detail));
    const call = found && window.__calls.get(Number(found[1]));
    if (call) call.end = performance.now();
  }, true);
  // A session save starts from a 250 ms timer: when each such timer fired.
  window.__saveTimers = [];
  const plainSetTimeout = window.setTimeout;
  window.setTimeout = function (handler, delay, ...rest) {
    if (delay !== 250 || typeof handler !== "function") return plainSetTimeout.call(this, handler, delay, ...rest);
    const timed = function (...args) {
      window.__saveTimers.push(performance.now());
      return handler.apply(this, args);
    };
    return plainSetTimeout.call(this, timed, delay, ...rest);
  };
  window.addEventListener("input", () => {
    requestAnimationFrame(() => requestAnimationFrame(() => window.__painted.push(Date.now())));
  });`);

/**
 * Per save call, the page's time before it: from the last save timer that
 * fired before the call, or the answer to the save before it when that came
 * later (a save waits for the one in flight).
 */
function pageScriptTimes(calls, timers) {
  const times = [];
  for (const call of calls) {
    let from = -Infinity;
    for (const fired of timers) if (fired <= call.start) from = Math.max(from, fired);
    for (const other of calls) if (other !== call && other.end <= call.start) from = Math.max(from, other.end);
    if (Number.isFinite(from)) times.push(call.start - from);
  }
  return times;
}

async function measure(name, lines) {
  const tab = await driver.executeScript(
    "return [...document.querySelectorAll('#tab-list .tab')].find((tab) => tab.querySelector('.tab-title')?.textContent === arguments[0]) ?? null",
    name,
  );
  await tab.click();
  await waitFor(driver, `return document.getElementById("document-count")?.textContent.startsWith("${lines} rows") || null`);
  // Once the whole document is highlighted.
  await waitFor(driver, `return document.querySelector(".editor-area").dataset.deferredHighlight === undefined || null`);
  // Near the end, as the outside measurement places the caret.
  await driver.actions().keyDown(Key.CONTROL).sendKeys(Key.END).keyUp(Key.CONTROL).perform();
  for (let i = 0; i < 20; i += 1) await driver.actions().sendKeys(Key.ARROW_UP).perform();
  await driver.actions().sendKeys(Key.END).perform();
  await driver.sleep(1000);
  await driver.executeScript("window.__calls.clear(); window.__painted = []; window.__saveTimers = [];");
  // The program starts again in a process group of its own: the process
  // with the window is the one with the most threads.
  const threads = (candidate) => readdirSync(`/proc/${candidate}/task`).length;
  const pid = editorPids(profile).sort((a, b) => threads(b) - threads(a))[0];
  const cpuBefore = threadCpu(pid);
  const load = loadavg()[0];
  const latencies = [];
  for (let index = 0; index < keys; index += 1) {
    const before = await driver.executeScript("return window.__painted.length");
    const sent = Date.now();
    await driver.actions().sendKeys(index % 2 === 0 ? "x" : Key.BACK_SPACE).perform();
    const painted = await waitFor(driver, `return window.__painted.length > ${before} ? window.__painted[${before}] : null`);
    latencies.push(painted - sent);
    const elapsed = Date.now() - sent;
    if (elapsed < pauseBefore(index + 1)) await driver.sleep(pauseBefore(index + 1) - elapsed);
  }
  await driver.sleep(1000);
  const cpuAfter = threadCpu(pid);
  const saves = await driver.executeScript(
    "return [...window.__calls.values()].filter((call) => call.command.startsWith('save_open_file_session') && call.end !== null)",
  );
  const full = saves.filter((call) => call.command === "save_open_file_session");
  const timers = await driver.executeScript("return window.__saveTimers");
  const document = await driver.executeScript("return document.getElementById('document-count').textContent");
  console.log(`  ${document}; saves answered: ${full.length} full, ${saves.length - full.length} view state`);
  console.log(`${name} (${lines} lines): key to painted row with a save after every key: median ${ms(median(latencies))}, p95 ${ms(p95(latencies))} (${latencies.length} keys)`);
  if (full.length > 0) {
    const sizes = full.map((call) => call.bytes);
    const times = full.map((call) => call.end - call.start);
    console.log(`  full session saves: ${full.length}, call ${median(sizes)} bytes median (max ${Math.max(...sizes)}), call to reply median ${ms(median(times))}, p95 ${ms(p95(times))}`);
  }
  const script = pageScriptTimes(saves, timers);
  if (script.length > 0) {
    // The page's clock counts whole milliseconds: the mean tells more than the median.
    console.log(
      `  page script per save (timer to call): mean ${mean(script).toFixed(2)} ms, median ${ms(median(script))}, p95 ${ms(p95(script))}, max ${ms(Math.max(...script))} (${script.length} saves)`,
    );
  }
  const spent = (key) => cpuAfter[key] - cpuBefore[key];
  console.log(
    `  main program CPU (load average ${load.toFixed(1)} at the start): command workers ${ms(spent("workers") / Math.max(1, full.length))} per full save, ` +
      `event loop ${ms(spent("loop") / keys)} per key, other threads ${ms(spent("other") / keys)} per key`,
  );
}

try {
  await waitFor(driver, "return document.querySelectorAll('#tab-list .tab').length === 3");
  await measure("large.js", LARGE_LINE_COUNT + 1);
  await measure("text.txt", prose.split("\n").length);
  await measure("wide.txt", wide.split("\n").length);
} finally {
  await stop();
  profile.remove();
}

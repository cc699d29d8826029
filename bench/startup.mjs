// Prints where a start of the editor spends its time, empty and with a
// 20,000-line file named on the command line: exec of the editor, its web
// process spawned, the page's navigation start, its script running (fetched
// through the app scheme, parsed, its modules evaluated), the page built, and
// the first frame with the start's text (the page's own performance marks).
// Also the peak resident memory of the empty editor's processes. Figures
// only: nothing here fails on speed.
//
//   xvfb-run -a dbus-run-session --config-file=e2e/dbus-session.conf -- node bench/startup.mjs [runs]
import { readFileSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { makeProfile, startEditor } from "../e2e/harness.mjs";
import { descendantPids, editorPids } from "../e2e/processes.mjs";
import { sourceLines } from "./source-text.mjs";

const runs = Number(process.argv[2] ?? 5);
const clockTicks = 100;
const bootTime = Number(/btime (\d+)/.exec(readFileSync("/proc/stat", "utf8"))[1]);

function statFields(pid) {
  const stat = readFileSync(`/proc/${pid}/stat`, "utf8");
  return stat.slice(stat.lastIndexOf(")") + 2).split(" ");
}

/** Wall-clock start of a process, in ms since the epoch (1/100 s steps). */
function processStartMs(pid) {
  return (bootTime + Number(statFields(pid)[19]) / clockTicks) * 1000;
}

function commandOf(pid) {
  try {
    return readFileSync(`/proc/${pid}/cmdline`, "utf8").split("\0")[0];
  } catch {
    return "";
  }
}

function peakKb(pid) {
  try {
    return Number(/VmHWM:\s+(\d+)/.exec(readFileSync(`/proc/${pid}/status`, "utf8"))[1]);
  } catch {
    return 0;
  }
}

// The page's side, as epoch milliseconds: its navigation start and the marks
// the page sets as it starts. (The app scheme's loads leave no resource timing.)
const pageTimesScript = `
  const done = arguments[0];
  const at = (time) => (time === undefined ? null : performance.timeOrigin + time);
  const mark = (name) => at(performance.getEntriesByName(name, "mark")[0]?.startTime);
  const read = () => ({
    navigation: performance.timeOrigin,
    scriptRunning: mark("nebri-script-running"),
    pageBuilt: mark("nebri-page-built"),
    firstText: mark("nebri-start-shown"),
  });
  const wait = () => (read().firstText === null ? setTimeout(wait, 20) : done(read()));
  wait();`;

const phases = [
  ["exec to web process spawned", "exec", "webProcess"],
  ["web process spawned to navigation start", "webProcess", "navigation"],
  ["navigation start to script running (fetch, parse, module evaluation)", "navigation", "scriptRunning"],
  ["script running to page built", "scriptRunning", "pageBuilt"],
  ["page built to first frame with the start's text", "pageBuilt", "firstText"],
  ["exec to first frame with the start's text", "exec", "firstText"],
];

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

async function measure(args, withMemory) {
  const profile = makeProfile();
  const file = join(profile.home, "code20k.js");
  writeFileSync(file, sourceLines(20000));
  const { driver, stop } = await startEditor(profile, { args: args(file) });
  try {
    const times = await driver.executeAsyncScript(pageTimesScript);
    // The process that was started (the first of this profile) stays the editor's parent.
    const [editor] = editorPids(profile);
    const tree = descendantPids(editor);
    const web = tree.find((pid) => commandOf(pid).endsWith("WebKitWebProcess"));
    times.exec = processStartMs(editor);
    times.webProcess = web === undefined ? null : processStartMs(web);
    if (withMemory) {
      await new Promise((r) => setTimeout(r, 1500));
      times.memoryMb = [editor, ...descendantPids(editor)].reduce((sum, p) => sum + peakKb(p), 0) / 1024;
    }
    return times;
  } finally {
    await stop();
    profile.remove();
  }
}

function report(title, samples) {
  console.log(`${title} (${samples.length} runs, medians; 10 ms steps for the process starts):`);
  for (const [label, from, to] of phases) {
    const values = samples.filter((s) => s[from] !== null && s[to] !== null).map((s) => s[to] - s[from]);
    if (values.length === 0) console.log(`  ${label}: not seen`);
    else console.log(`  ${label}: ${median(values).toFixed(0)} ms (all: ${values.map((v) => v.toFixed(0)).join(", ")})`);
  }
}

const empty = [];
const withFile = [];
for (let run = 0; run < runs; run += 1) {
  empty.push(await measure(() => [], true));
  withFile.push(await measure((file) => [file], false));
}
report("start without a file", empty);
report("start with a 20,000-line file", withFile);
console.log(
  `peak resident memory, editor and all its child processes (sum of peaks): median ${median(empty.map((s) => s.memoryMb)).toFixed(0)} MiB`,
);

// Prints where a start of the editor spends its time, empty and with a
// 20,000-line file named on the command line: exec of the editor, its web
// process spawned, the page's navigation start, its script running (fetched
// through the app scheme, parsed, its modules evaluated), the page built, and
// the first frame with the start's text (the page's own performance marks),
// and the synchronous time of each of the page's build and start steps.
// Also the peak resident memory of the empty editor's processes. Figures
// only: nothing here fails on speed.
//
// An X client stays connected for the whole run: Xvfb resets itself when its
// last client leaves, and the next editor's connection waited for that reset.
// GTK's start in the editor took 0.3-0.8 s that way on a busy machine, against
// 0.06-0.2 s with the X server kept up, as a desktop's X server stays up
// between two starts of a program.
//
//   xvfb-run -a dbus-run-session --config-file=e2e/dbus-session.conf -- node bench/startup.mjs [runs]
import { spawn } from "node:child_process";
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
    settingsImported: mark("nebri-settings-imported"),
    stepsRun: mark("nebri-steps-run"),
    firstText: mark("nebri-start-shown"),
    painted: mark("nebri-start-painted"),
    steps: Object.fromEntries(
      performance.getEntriesByType("measure").filter((m) => m.name.startsWith("nebri-step ")).map((m) => [m.name.slice(11), m.duration]),
    ),
    laterSteps: Object.fromEntries(
      performance.getEntriesByType("measure").filter((m) => m.name.startsWith("nebri-later-step ")).map((m) => [m.name.slice(17), m.duration]),
    ),
  });
  const wait = () => (read().painted === null ? setTimeout(wait, 20) : done(read()));
  wait();`;

const phases = [
  ["exec to web process spawned", "exec", "webProcess"],
  ["web process spawned to navigation start", "webProcess", "navigation"],
  ["navigation start to script running (fetch, parse, module evaluation)", "navigation", "scriptRunning"],
  ["script running to page built", "scriptRunning", "pageBuilt"],
  ["page built to first frame with the start's text", "pageBuilt", "firstText"],
  ["  of which: page built to shared settings imported", "pageBuilt", "settingsImported"],
  ["  of which: the start steps", "settingsImported", "stepsRun"],
  ["  of which: start steps run to first frame with the text", "stepsRun", "firstText"],
  ["exec to first frame with the start's text", "exec", "firstText"],
  ["first frame with the text: its style, layout and paint", "firstText", "painted"],
  ["exec to first frame with the start's text, painted", "exec", "painted"],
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
  for (const [key, title] of [
    ["steps", "start steps, synchronous time"],
    ["laterSteps", "steps after the first frame, synchronous time"],
  ]) {
    const names = [...new Set(samples.flatMap((s) => Object.keys(s[key] ?? {})))];
    if (names.length === 0) continue;
    const steps = names.map((name) => [name, median(samples.map((s) => s[key]?.[name] ?? 0))]);
    const total = steps.reduce((sum, [, ms]) => sum + ms, 0);
    const slow = steps.filter(([, ms]) => ms >= 1).sort((a, b) => b[1] - a[1]);
    console.log(`  ${title}: ${total.toFixed(0)} ms in all; from 1 ms: ${slow.map(([name, ms]) => `${name} ${ms.toFixed(0)}`).join(", ") || "none"}`);
  }
}

// xdotool opens the display before it runs its commands and keeps it while it sleeps.
const xClient = spawn("xdotool", ["sleep", "86400"], { stdio: "ignore" });
xClient.on("error", () => console.log("xdotool did not start: each start may wait for the X server's reset"));
const empty = [];
const withFile = [];
try {
  for (let run = 0; run < runs; run += 1) {
    empty.push(await measure(() => [], true));
    withFile.push(await measure((file) => [file], false));
  }
} finally {
  xClient.kill();
}
report("start without a file", empty);
report("start with a 20,000-line file", withFile);
console.log(
  `peak resident memory, editor and all its child processes (sum of peaks): median ${median(empty.map((s) => s.memoryMb)).toFixed(0)} MiB`,
);

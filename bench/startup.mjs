// Prints the time from exec of the editor to the page's first painted frame
// and the peak resident memory of the empty editor's processes. Figures only:
// nothing here fails on speed.
//
//   xvfb-run -a dbus-run-session --config-file=e2e/dbus-session.conf -- node bench/startup.mjs [runs]
import { readFileSync, readdirSync } from "node:fs";
import { makeProfile, startEditor } from "../e2e/harness.mjs";

const runs = Number(process.argv[2] ?? 5);
const clockTicks = 100;
const bootTime = Number(/btime (\d+)/.exec(readFileSync("/proc/stat", "utf8"))[1]);

function processStartMs(pid) {
  const stat = readFileSync(`/proc/${pid}/stat`, "utf8");
  const fields = stat.slice(stat.lastIndexOf(")") + 2).split(" ");
  return (bootTime + Number(fields[19]) / clockTicks) * 1000;
}

function children(pid) {
  const found = [];
  for (const entry of readdirSync("/proc")) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = readFileSync(`/proc/${entry}/stat`, "utf8");
      const fields = stat.slice(stat.lastIndexOf(")") + 2).split(" ");
      if (Number(fields[1]) === pid) found.push(Number(entry));
    } catch {
      // gone
    }
  }
  return found;
}

// The newest editor started for automation: the one this run just started.
function findEditorPid() {
  let newest = null;
  for (const entry of readdirSync("/proc")) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const cmdline = readFileSync(`/proc/${entry}/cmdline`, "utf8").split("\0");
      if (!cmdline[0].endsWith("/nebri") || !cmdline.includes("--automation")) continue;
      const started = processStartMs(Number(entry));
      if (!newest || started > newest.started) newest = { pid: Number(entry), started };
    } catch {
      // gone
    }
  }
  if (!newest) return null;
  // The editor runs as the child of the process that was started (which
  // stays in the starting process group): time and count from that one.
  const parent = parentOf(newest.pid);
  return parent && isEditor(parent) ? parent : newest.pid;
}

function parentOf(pid) {
  const stat = readFileSync(`/proc/${pid}/stat`, "utf8");
  return Number(stat.slice(stat.lastIndexOf(")") + 2).split(" ")[1]);
}

function isEditor(pid) {
  try {
    const cmdline = readFileSync(`/proc/${pid}/cmdline`, "utf8").split("\0");
    return cmdline[0].endsWith("/nebri") && cmdline.includes("--automation");
  } catch {
    return false;
  }
}

function peakKb(pid) {
  try {
    return Number(/VmHWM:\s+(\d+)/.exec(readFileSync(`/proc/${pid}/status`, "utf8"))[1]);
  } catch {
    return 0;
  }
}

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const firstFrame = [];
const memory = [];
for (let run = 0; run < runs; run += 1) {
  const profile = makeProfile();
  const { driver, stop } = await startEditor(profile);
  try {
    const pid = findEditorPid();
    const frameAt = await driver.executeAsyncScript(`
      const done = arguments[0];
      const paint = performance.getEntriesByType("paint").find((entry) => entry.name === "first-contentful-paint");
      if (paint) done(performance.timeOrigin + paint.startTime);
      else requestAnimationFrame(() => done(performance.timeOrigin + performance.now()));`);
    firstFrame.push(frameAt - processStartMs(pid));
    await new Promise((r) => setTimeout(r, 1500));
    const pids = [pid];
    for (let i = 0; i < pids.length; i += 1) pids.push(...children(pids[i]));
    memory.push(pids.reduce((sum, p) => sum + peakKb(p), 0) / 1024);
  } finally {
    await stop();
    profile.remove();
  }
}
console.log(`runs: ${runs}`);
console.log(`exec to first painted frame: median ${median(firstFrame).toFixed(0)} ms (all: ${firstFrame.map((v) => v.toFixed(0)).join(", ")})`);
console.log(`peak resident memory, editor and all its child processes (sum of peaks): median ${median(memory).toFixed(0)} MiB`);

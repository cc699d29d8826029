// The editor's processes as /proc shows them: for tests and benchmarks that
// signal or kill one of them.
import { execFileSync } from "node:child_process";
import { readFileSync, readdirSync } from "node:fs";
import { editorBinary } from "./harness.mjs";

function statFields(pid) {
  const stat = readFileSync(`/proc/${pid}/stat`, "utf8");
  return stat.slice(stat.lastIndexOf(")") + 2).split(" ");
}

/** Clock ticks per second, the unit of a process's CPU times in /proc. */
export const ticksPerSecond = Number(execFileSync("getconf", ["CLK_TCK"], { encoding: "utf8" }));

/** The CPU time a process has used so far (user and system), in ms. */
export function cpuMs(pid) {
  const fields = statFields(pid);
  return ((Number(fields[11]) + Number(fields[12])) * 1000) / ticksPerSecond;
}

const numbered = () => readdirSync("/proc").filter((entry) => /^\d+$/.test(entry)).map(Number);

/** The editor processes of this profile, the one started first first. */
export function editorPids(profile) {
  const pids = [];
  for (const pid of numbered()) {
    try {
      const command = readFileSync(`/proc/${pid}/cmdline`, "utf8").split("\0")[0];
      const environment = readFileSync(`/proc/${pid}/environ`, "utf8").split("\0");
      if (command === editorBinary && environment.includes(`HOME=${profile.home}`)) pids.push(pid);
    } catch {
      // gone or not ours
    }
  }
  return pids.sort((a, b) => a - b);
}

/**
 * Every process that runs with this profile's home: the editor, WebKit's
 * helper processes (they end after the editor and write into the profile's
 * data folder until then) and the driver.
 */
export function profilePids(profile) {
  const pids = [];
  for (const pid of numbered()) {
    try {
      if (readFileSync(`/proc/${pid}/environ`, "utf8").split("\0").includes(`HOME=${profile.home}`)) pids.push(pid);
    } catch {
      // gone or not ours
    }
  }
  return pids;
}

/** The processes whose chain of parents leads to `pid`. */
export function descendantPids(pid) {
  const parents = new Map();
  for (const entry of numbered()) {
    try {
      parents.set(entry, Number(statFields(entry)[1]));
    } catch {
      // gone
    }
  }
  return [...parents.keys()].filter((child) => {
    for (let up = parents.get(child); up; up = parents.get(up)) if (up === pid) return true;
    return false;
  });
}

/** The web processes that serve the editor's pages. */
export function webProcessPids(profile) {
  const [first] = editorPids(profile);
  if (!first) return [];
  return descendantPids(first).filter((pid) => {
    try {
      return readFileSync(`/proc/${pid}/comm`, "utf8").startsWith("WebKitWebProces");
    } catch {
      return false;
    }
  });
}

export const processGroup = (pid) => Number(statFields(pid)[2]);

// What a start that got no WebDriver session left behind: each process of
// the profile with its threads' states, the inspector address WebKitWebDriver
// gave the editor and the sockets on that port, and (when gdb is installed)
// the editor's stacks. It goes into the test's error, so a failure seen once
// on a busy machine says where the start stood.
import { execFileSync } from "node:child_process";
import { readFileSync, readdirSync } from "node:fs";
import { profilePids } from "./processes.mjs";

const read = (path) => {
  try {
    return readFileSync(path, "utf8");
  } catch {
    return "";
  }
};

function threads(pid) {
  let tasks = [];
  try {
    tasks = readdirSync(`/proc/${pid}/task`);
  } catch {
    return "gone";
  }
  return tasks
    .map((task) => {
      const stat = read(`/proc/${pid}/task/${task}/stat`);
      const name = stat.slice(stat.indexOf("(") + 1, stat.lastIndexOf(")"));
      const state = stat.slice(stat.lastIndexOf(")") + 2, stat.lastIndexOf(")") + 3);
      return `${name}:${state}:${read(`/proc/${pid}/task/${task}/wchan`) || "-"}`;
    })
    .join(" ");
}

const hexPort = (address) => Number.parseInt(address.split(":")[1], 16);
const TCP_STATES = { "01": "ESTABLISHED", "02": "SYN_SENT", "06": "TIME_WAIT", "08": "CLOSE_WAIT", "0A": "LISTEN" };

/** The TCP sockets with `port` at either end. */
function socketsOn(port) {
  return read("/proc/net/tcp")
    .split("\n")
    .slice(1)
    .map((row) => row.trim().split(/\s+/))
    .filter((fields) => fields.length > 9 && (hexPort(fields[1]) === port || hexPort(fields[2]) === port))
    .map((fields) => `${hexPort(fields[1])}->${hexPort(fields[2])} ${TCP_STATES[fields[3]] ?? fields[3]} inode ${fields[9]}`);
}

function stacks(pid) {
  try {
    return execFileSync("gdb", ["-p", String(pid), "-batch", "-ex", "thread apply all bt 12"], {
      encoding: "utf8",
      timeout: 60000,
      stdio: ["ignore", "pipe", "ignore"],
    })
      .split("\n")
      .filter((line) => line.startsWith("#") || line.startsWith("Thread"))
      .join("\n");
  } catch {
    return "(no gdb stacks)";
  }
}

/** A text that says where the profile's processes stand, for a start that got no session. */
export function describeStuckStart(profile, editorPids) {
  const pids = profilePids(profile);
  const lines = [];
  let inspectorPort = null;
  for (const pid of pids) {
    const command = read(`/proc/${pid}/cmdline`).split("\0").filter(Boolean).join(" ");
    lines.push(`pid ${pid} ${command.slice(0, 160)}: ${threads(pid)}`);
    const address = read(`/proc/${pid}/environ`)
      .split("\0")
      .find((entry) => entry.startsWith("WEBKIT_INSPECTOR_SERVER="));
    if (address && inspectorPort === null) inspectorPort = Number(address.split(":").pop());
  }
  if (inspectorPort !== null) lines.push(`inspector port ${inspectorPort}: ${socketsOn(inspectorPort).join("; ") || "no socket"}`);
  const main = editorPids.at(-1);
  if (main) lines.push(`stacks of ${main}:\n${stacks(main)}`);
  return lines.join("\n");
}

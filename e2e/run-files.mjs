// Runs end-to-end test files side by side, each in an X display and a D-Bus
// session of its own (xvfb-run -a, dbus-run-session), so a file's windows,
// focus and real key input never meet another file's. Files that serve the
// test build's one loopback port (they read onlineTestSettings) run last and
// alone: every editor of the test build asks that port for updates as it
// starts, and would be counted there. The port lock (flock on
// build-test/loopback-port.lock) keeps the window benchmarks of
// bench/run-all.sh to the same rule: each file holds it shared, a file of
// the port alone. Each file's output is printed whole when it ends, then a
// line with its result and time; the exit status is non-zero when any file
// failed.
//
//   node e2e/run-files.mjs [--jobs N] [FILE...]   (default: every e2e/*.test.mjs)
import { spawn } from "node:child_process";
import { availableParallelism } from "node:os";
import { readFileSync, readdirSync, statSync } from "node:fs";
import { join, relative, resolve } from "node:path";
import { buildDir } from "./harness.mjs";

const e2eDir = import.meta.dirname;
const repoRoot = resolve(e2eDir, "..");

function parseArgs(argv) {
  // Each file drives a whole editor: a few at once use the cores, more only
  // make each slower.
  let jobs = Math.max(1, Math.min(3, availableParallelism() - 1));
  const files = [];
  for (let i = 0; i < argv.length; i += 1) {
    if (argv[i] === "--jobs") jobs = Number(argv[(i += 1)]);
    else files.push(resolve(argv[i]));
  }
  if (!Number.isInteger(jobs) || jobs < 1) throw new Error("--jobs takes a whole number of at least 1");
  if (files.length === 0) {
    for (const name of readdirSync(e2eDir).sort()) if (name.endsWith(".test.mjs")) files.push(join(e2eDir, name));
  }
  return { jobs, files };
}

/** Held shared while test-build editors run, alone while the port is served. */
const portLock = join(buildDir, "loopback-port.lock");
/** Files that serve the build's loopback port run alone. */
const usesBuildPort = (file) => readFileSync(file, "utf8").includes("onlineTestSettings(");

function runFile(file, port) {
  const started = performance.now();
  const child = spawn(
    "flock",
    // --close: the lock stays with flock itself, never with what the file
    // starts; an X server left behind by a file once held it for good.
    // -noreset: as a desktop's X server, it stays up between two editors of
    // a file; a reset after the last client left held the next start.
    [port ? "--exclusive" : "--shared", "--close", portLock, "xvfb-run", "-a", "-s", "-screen 0 1280x800x24 -nolisten tcp -noreset",
      "dbus-run-session", `--config-file=${join(e2eDir, "dbus-session.conf")}`, "--",
      process.execPath, "--test", "--test-concurrency=1", "--test-timeout=900000", "--test-reporter=spec", file],
    { cwd: repoRoot, env: { ...process.env, NO_AT_BRIDGE: "1" }, detached: true, stdio: ["ignore", "pipe", "pipe"] },
  );
  running.add(child);
  let output = "";
  child.stdout.on("data", (chunk) => (output += chunk));
  child.stderr.on("data", (chunk) => (output += chunk));
  return new Promise((resolveRun) => {
    child.on("close", (code, signal) => {
      running.delete(child);
      resolveRun({ file, ok: code === 0, code: code ?? signal, output, seconds: (performance.now() - started) / 1000 });
    });
  });
}

const running = new Set();
for (const signal of ["SIGINT", "SIGTERM"]) {
  process.on(signal, () => {
    for (const child of running) {
      try {
        process.kill(-child.pid, "SIGTERM");
      } catch {
        // already gone
      }
    }
    process.exit(1);
  });
}

async function runAll({ jobs, files }) {
  // The largest files first, so that a long one does not start last.
  const waiting = files.map((file) => ({ file, port: usesBuildPort(file), size: statSync(file).size }));
  waiting.sort((a, b) => b.size - a.size);
  const results = [];
  let alone = false;
  await new Promise((resolveAll) => {
    let active = 0;
    const startNext = () => {
      while (active < jobs && !alone) {
        const index = waiting.findIndex((entry) => !entry.port);
        // A file of the port starts when all others have ended.
        if (index < 0 && (active > 0 || waiting.length === 0)) break;
        const [entry] = waiting.splice(Math.max(index, 0), 1);
        active += 1;
        alone = entry.port;
        runFile(entry.file, entry.port).then((result) => {
          active -= 1;
          alone = false;
          results.push(result);
          const name = relative(repoRoot, result.file);
          process.stdout.write(`${result.output}-- ${name}: ${result.ok ? "passed" : `FAILED (${result.code})`} in ${result.seconds.toFixed(0)} s\n`);
          if (waiting.length === 0 && active === 0) resolveAll();
          else startNext();
        });
      }
    };
    if (waiting.length === 0) resolveAll();
    else startNext();
  });
  return results;
}

const options = parseArgs(process.argv.slice(2));
const wallStarted = performance.now();
const results = await runAll(options);
const failed = results.filter((result) => !result.ok);
console.log(`-- ${results.length} files, ${options.jobs} at a time, in ${((performance.now() - wallStarted) / 1000).toFixed(0)} s`);
for (const result of failed) console.log(`FAILED: ${relative(repoRoot, result.file)}`);
process.exit(failed.length > 0 ? 1 : 0);

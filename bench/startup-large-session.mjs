// Prints the time from the editor's start to its first tab's text shown,
// with an empty session and with a stored session whose one tab is an
// unsaved 50 MiB lightweight text (a content file of about 100 MB: the text
// and its saved text); and for the large one, the read of the store inside
// that start: from the page's ask to the answer in its hands, and the same
// store read alone by nebri-invoke (CPU and wall, as bench/session_read.py). Figures only: nothing here fails on speed. With
// NEBRI_BENCH_SMOKE=1 (bench/run-all.sh --smoke) the text is 1 MiB: the
// run shows that the start still gets there, without writing 100 MB.
//
//   xvfb-run -a dbus-run-session --config-file=e2e/dbus-session.conf -- node bench/startup-large-session.mjs [runs]
import { spawnSync } from "node:child_process";
import { closeSync, mkdirSync, openSync, writeFileSync, writeSync } from "node:fs";
import { join } from "node:path";
import { buildDir, makeProfile, profileEnv, startEditor, waitFor } from "../e2e/harness.mjs";

const runs = Number(process.argv[2] ?? 3);
const MiB = 1024 * 1024;
const textMiB = process.env.NEBRI_BENCH_SMOKE === "1" ? 1 : 50;
const line = "the quick brown fox jumps over the lazy dog 0123456789\n";
// The content file holds each line escaped; its blocks are sized as the
// native read benchmark sizes them, so the two figures speak of one file.
const escapedBlock = Buffer.from(JSON.stringify(line.repeat(1024)).slice(1, -1));
const blocks = Math.floor((textMiB * MiB) / escapedBlock.length);
const textLength = line.length * 1024 * blocks;

function writeStore(profile) {
  const store = join(profile.config, "com.nebri.desktop/editor-session");
  mkdirSync(join(store, "tabs"), { recursive: true });
  const contentFile = `${"a".repeat(64)}.json`;
  const entry = {
    id: "tab-1", path: null, title: "Untitled", contentFile, lineEnding: "\n", savedLineEnding: "\n",
    encoding: "utf-8", savedEncoding: "utf-8", lightweightMode: true, scrollTop: 0.0, scrollLeft: 0.0,
    selectionStart: 0, selectionEnd: 0, diskFingerprint: null,
  };
  const manifest = { openPaths: [], activePath: null, tabs: [entry], activeTabId: "tab-1" };
  writeFileSync(join(store, "manifest.json"), `${JSON.stringify(manifest)}\n`);
  const savedBlock = Buffer.from(escapedBlock.toString().replaceAll("fox", "cat"));
  const file = openSync(join(store, "tabs", contentFile), "w");
  writeSync(file, '{"text":"');
  for (let i = 0; i < blocks; i += 1) writeSync(file, escapedBlock);
  writeSync(file, '","savedText":"');
  for (let i = 0; i < blocks; i += 1) writeSync(file, savedBlock);
  writeSync(file, '"}\n');
  closeSync(file);
}

/** Wall milliseconds of `saved_app_state` in nebri-invoke on the profile's store, its answer thrown away. */
function nativeRead(profile) {
  const started = performance.now();
  const run = spawnSync(join(buildDir, "native", "nebri-invoke"), ["saved_app_state", "{}"], {
    env: profileEnv(profile),
    stdio: ["ignore", "ignore", "pipe"],
  });
  if (run.status !== 0) throw new Error(`saved_app_state failed: ${run.stderr}`);
  return performance.now() - started;
}

/**
 * Milliseconds from the start to the status bar counting `length` characters,
 * and the page's wait for the stored state (ask to answer, and answer since
 * the start).
 */
async function timeToText(withStore, length) {
  const profile = makeProfile();
  if (withStore) writeStore(profile);
  const native = withStore ? nativeRead(profile) : 0;
  const started = performance.now();
  const startedAt = Date.now();
  const { driver, stop } = await startEditor(profile);
  try {
    await waitFor(
      driver,
      `const count = document.getElementById("document-count")?.textContent ?? "";
       return count.includes(arguments[0]) && document.getElementById("editor-render-loader")?.dataset.visible !== "true" ? true : null`,
      `/ ${length} chars`,
    );
    const shown = performance.now() - started;
    const read = await driver.executeScript(`
      const entry = performance.getEntriesByName("nebri-saved-state-read")[0];
      return entry ? { wait: entry.duration, at: performance.timeOrigin + entry.startTime + entry.duration } : null;`);
    return { shown, native, wait: read?.wait ?? NaN, answered: read ? read.at - startedAt : NaN };
  } finally {
    await stop();
    profile.remove();
  }
}

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const empty = [];
const large = [];
for (let run = 0; run < runs; run += 1) {
  empty.push((await timeToText(false, 0)).shown);
  large.push(await timeToText(true, textLength));
}
const largeShown = median(large.map((run) => run.shown));
console.log(`runs: ${runs}`);
console.log(`start, empty session, to the status bar shown: median ${median(empty).toFixed(0)} ms`);
console.log(
  `start, one unsaved ${textMiB} MiB lightweight tab (content file ${((escapedBlock.length * blocks * 2) / 1e6).toFixed(0)} MB), to its text counted: ` +
    `median ${largeShown.toFixed(0)} ms, ${(largeShown / median(empty)).toFixed(1)} times the empty start`,
);
console.log(
  `  the stored state inside that start: the page waited median ${median(large.map((run) => run.wait)).toFixed(0)} ms from its ask to the answer, ` +
    `which it had ${median(large.map((run) => run.answered)).toFixed(0)} ms after the start; ` +
    `the same store read alone by nebri-invoke: median ${median(large.map((run) => run.native)).toFixed(0)} ms wall (target: the read within 2000 ms)`,
);

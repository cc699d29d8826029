// Big and hostile input in the real window: for each operation its time and
// the longest gap between painted frames while it runs (timed in the page
// by e2e/big-input.mjs's timedOperationScript, within a limit). Operations: a
// workspace of 100,000 files to its first row, a folder search of a chain of
// 2,000 nested folders (query to results drawn), and
// read_shared_editor_settings with a 2 GiB sparse store file. The chain's
// search is also set against a plain walk of the same chain (readdir and
// lstat of every entry, by build-test/bench/nebri-bench-folders --walk).
// Figures only.
//
//   xvfb-run -a dbus-run-session --config-file=e2e/dbus-session.conf -- node bench/hostile-input.mjs [runs]
import { mkdirSync } from "node:fs";
import { spawnSync } from "node:child_process";
import { join } from "node:path";
import { buildDir, folderDialogScript, makeProfile, openFolderByDialog, startEditor, waitFor } from "../e2e/harness.mjs";
import { timedOperationScript } from "../e2e/big-input.mjs";
import { makeManyFiles } from "../e2e/many-files.mjs";

const runs = Number(process.argv[2] ?? 3);
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const fixed = (value) => value.toFixed(1);

/** How long one operation may take before it is printed as not finished: a figure, not a verdict. */
const OPERATION_LIMIT_MS = 100000;

/** Runs `start` (page script text) and answers {ms, longestGap, finished} once `finished` (a page expression) holds, or at the limit. */
function measure(driver, start, finished) {
  return driver.executeAsyncScript(timedOperationScript(start, finished), OPERATION_LIMIT_MS);
}

const SEARCH = (query) => `
  const field = document.getElementById("folder-search-input");
  field.value = ${JSON.stringify(query)};
  field.dispatchEvent(new KeyboardEvent("keydown", { key: "Enter", bubbles: true, cancelable: true }));`;

const READ_SETTINGS = `
  window.__benchRead = false;
  const id = Math.floor(Math.random() * 1e9);
  document.addEventListener("nebri:reply", (event) => { if (JSON.parse(event.detail).id === id) window.__benchRead = true; });
  document.dispatchEvent(new CustomEvent("nebri:call", { detail: JSON.stringify({ id, command: "read_shared_editor_settings", args: { sourceChannel: "store" } }) }));`;

function makeChain(top, depth) {
  const parts = [];
  for (let level = 0; level < depth; level += 1) parts.push("d");
  // mkdir -p makes the whole chain in one process.
  spawnSync("sh", ["-c", `cd "${top}" && mkdir -p ${parts.join("/")} && touch ${parts.join("/")}/needle_zx.txt`]);
}

const profile = makeProfile();
const many = makeManyFiles(join(profile.home, "many"), 100000);
const chain = join(profile.home, "chain");
mkdirSync(chain);
makeChain(chain, 2000);
mkdirSync(join(profile.home, ".nebri"), { recursive: true });
spawnSync("truncate", ["-s", "2G", join(profile.home, ".nebri", "shared-settings-store-v1.json")]);

const { driver, stop } = await startEditor(profile);
try {
  await waitFor(driver, "return !!document.getElementById('folder-tree')");
  const report = async (label, start, finished) => {
    const results = [];
    for (let run = 0; run < runs; run += 1) results.push(await measure(driver, start(run), finished));
    const unfinished = results.filter((r) => !r.finished).length;
    const gaps = results.map((r) => r.longestGap);
    console.log(
      `${label}: median ${fixed(median(results.map((r) => r.ms)))} ms, longest gap between frames median ${fixed(median(gaps))} ms, max ${fixed(Math.max(...gaps))} ms ` +
        `(${runs} runs${unfinished ? `, ${unfinished} not finished within ${OPERATION_LIMIT_MS / 1000} s` : ""}; target 100 ms)`,
    );
    return median(results.map((r) => r.ms));
  };
  await report(
    "workspace of 100,000 files to its first row",
    () => `document.getElementById("close-folder").click(); ${folderDialogScript(many)}`,
    "document.querySelector('#folder-tree .folder-tree-row') !== null",
  );
  await driver.executeScript(`document.getElementById("close-folder").click();`);
  await openFolderByDialog(driver, chain);
  await waitFor(driver, "return document.querySelector('#folder-tree .folder-tree-row') !== null");
  const search = await report(
    "folder search of a 2,000-deep chain, query to results drawn",
    (run) => SEARCH(run % 2 ? "needlezx" : "needle_zx"),
    "document.querySelector('#folder-tree .folder-search-result') !== null",
  );
  const walked = spawnSync(join(buildDir, "bench", "nebri-bench-folders"), ["--walk", chain, String(Math.max(runs, 3))], {
    encoding: "utf8",
  });
  const walk = Number(/median ([\d.]+) ms/.exec(walked.stdout ?? "")?.[1]);
  console.log(
    Number.isFinite(walk) && walk > 0
      ? `plain walk of the same chain: median ${fixed(walk)} ms; the search in the window takes ${(search / walk).toFixed(1)} times it (target: within 2 times)`
      : `plain walk of the same chain: not measured (${(walked.stderr || walked.error?.message || "no figure").trim()})`,
  );
  await report("read_shared_editor_settings with a 2 GiB sparse store file", () => READ_SETTINGS, "window.__benchRead");
} finally {
  await stop();
  // Too deep for Node's own recursive removal.
  spawnSync("rm", ["-rf", chain]);
  profile.remove();
}

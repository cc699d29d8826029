// Big and hostile input in the real window: for each operation its time and
// the longest gap between painted frames while it runs (measured in the
// page with requestAnimationFrame, as bench/online.mjs does). Operations: a
// workspace of 100,000 files to its first row, a folder search of a chain of
// 2,000 nested folders (query to results drawn), and
// read_shared_editor_settings with a 2 GiB sparse store file. Figures only.
//
//   xvfb-run -a dbus-run-session --config-file=e2e/dbus-session.conf -- node bench/hostile-input.mjs [runs]
import { closeSync, mkdirSync, openSync } from "node:fs";
import { spawnSync } from "node:child_process";
import { join } from "node:path";
import { folderDialogScript, makeProfile, openFolderByDialog, startEditor, waitFor } from "../e2e/harness.mjs";

const runs = Number(process.argv[2] ?? 3);
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const fixed = (value) => value.toFixed(1);

/** Page script: counts the longest gap between frames from now on. */
const START_GAPS = `
  const gaps = { last: 0, longest: 0, on: true, began: performance.now() };
  window.__benchGaps = gaps;
  const tick = (now) => {
    if (gaps.last) gaps.longest = Math.max(gaps.longest, now - gaps.last);
    gaps.last = now;
    if (gaps.on) requestAnimationFrame(tick);
  };
  requestAnimationFrame(tick);`;

/** Runs `start` (page script text) and answers {ms, gap} once `finished` (a page expression) holds. */
async function measure(driver, start, finished) {
  await driver.executeScript(START_GAPS);
  await driver.executeScript(start);
  let ms = null;
  while (ms === null) {
    ms = await driver.executeScript(`return (${finished}) ? performance.now() - window.__benchGaps.began : null`);
  }
  return driver.executeAsyncScript(
    `const [ms, done] = arguments;
    requestAnimationFrame(() => { window.__benchGaps.on = false; done({ ms, gap: window.__benchGaps.longest }); });`,
    ms,
  );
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
const many = join(profile.home, "many");
mkdirSync(many);
for (let index = 0; index < 100000; index += 1) closeSync(openSync(join(many, `f${String(index).padStart(6, "0")}.txt`), "w"));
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
    console.log(`${label}: median ${fixed(median(results.map((r) => r.ms)))} ms, longest gap between frames median ${fixed(median(results.map((r) => r.gap)))} ms, max ${fixed(Math.max(...results.map((r) => r.gap)))} ms (${runs} runs; target 100 ms)`);
  };
  await report(
    "workspace of 100,000 files to its first row",
    () => `document.getElementById("close-folder").click(); ${folderDialogScript(many)}`,
    "document.querySelector('#folder-tree .folder-tree-row') !== null",
  );
  await driver.executeScript(`document.getElementById("close-folder").click();`);
  await openFolderByDialog(driver, chain);
  await waitFor(driver, "return document.querySelector('#folder-tree .folder-tree-row') !== null");
  await report(
    "folder search of a 2,000-deep chain, query to results drawn",
    (run) => SEARCH(run % 2 ? "needlezx" : "needle_zx"),
    "document.querySelector('#folder-tree .folder-search-result') !== null",
  );
  await report("read_shared_editor_settings with a 2 GiB sparse store file", () => READ_SETTINGS, "window.__benchRead");
} finally {
  await stop();
  // Too deep for Node's own recursive removal.
  spawnSync("rm", ["-rf", chain]);
  profile.remove();
}

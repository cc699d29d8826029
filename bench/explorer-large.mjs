// Prints, in the real window, how long a workspace folder of 100,000 files
// takes from the folder dialog's answer to its first row and to its whole
// listing, and the longest gap between animation frames meanwhile (targets:
// first row within 1 s, every gap at most 100 ms). Figures only: nothing
// here fails on speed.
//
//   xvfb-run -a dbus-run-session --config-file=e2e/dbus-session.conf -- node bench/explorer-large.mjs [runs] [count]
import { join } from "node:path";
import { folderDialogScript, makeProfile, startEditor, waitFor } from "../e2e/harness.mjs";
import { makeManyFiles } from "../e2e/many-files.mjs";

const runs = Number(process.argv[2] ?? 3);
const count = Number(process.argv[3] ?? 100000);
/** A figure, not a limit: an old build showed no row within minutes. */
const OPERATION_LIMIT_MS = 10 * 60 * 1000;

/**
 * Opens the workspace and follows it frame by frame: the time of the first
 * drawn row, the time the listing is whole (the tree no longer busy), and
 * the longest gap between frames until then.
 */
const OPEN_SCRIPT = `
  const [path, count, limit, done] = arguments;
  const tree = document.getElementById("folder-tree");
  let last = 0, longest = 0, started = 0, firstRow = null;
  const whole = () => tree.querySelector(".folder-tree-row") !== null && tree.getAttribute("aria-busy") === "false";
  const tick = (now) => {
    longest = Math.max(longest, now - last);
    last = now;
    const at = performance.now();
    if (firstRow === null && tree.querySelector(".folder-tree-row")) firstRow = at - started;
    if (firstRow !== null && whole()) return done({ firstRow, listed: at - started, longestGap: longest, finished: true });
    if (at - started > limit) return done({ firstRow, listed: at - started, longestGap: longest, finished: false });
    requestAnimationFrame(tick);
  };
  requestAnimationFrame((now) => {
    last = now;
    started = performance.now();
    ${folderDialogScript("PATH").replace('"PATH"', "path")}
    requestAnimationFrame(tick);
  });`;

const CLOSE_SCRIPT = `document.getElementById("close-folder").click();`;

const fixed = (value) => (value === null ? "none" : `${value.toFixed(0)} ms`);

const profile = makeProfile();
const folder = makeManyFiles(join(profile.home, "many"), count);
const { driver, stop } = await startEditor(profile);
try {
  await driver.manage().setTimeouts({ script: OPERATION_LIMIT_MS + 60000 });
  await waitFor(driver, "return !!document.getElementById('folder-tree')");
  for (let run = 0; run < runs; run += 1) {
    const result = await driver.executeAsyncScript(OPEN_SCRIPT, folder, count, OPERATION_LIMIT_MS);
    console.log(
      `workspace of ${count.toLocaleString("en")} files: first row ${fixed(result.firstRow)}, ` +
        `${result.finished ? `whole listing ${fixed(result.listed)}` : `listing not whole after ${fixed(result.listed)}`}, ` +
        `longest gap between frames ${fixed(result.longestGap)} (targets: first row <= 1000 ms, gap <= 100 ms)`,
    );
    await driver.executeScript(CLOSE_SCRIPT);
    await waitFor(driver, "return document.querySelectorAll('#folder-tree .folder-tree-row').length === 0");
  }
} finally {
  await stop();
  profile.remove();
}

// Prints the time from killing the editor's web process to the restored
// page: the new page has read the session back and made its first session
// save, which follows the restore by the save's 250 ms delay. (The driver's
// session ends with the web process, so the page is seen by what it writes.)
// Figures only: nothing here fails on speed.
//
//   xvfb-run -a dbus-run-session --config-file=e2e/dbus-session.conf -- node bench/web_crash.mjs [runs]
import { execFileSync } from "node:child_process";
import { statSync } from "node:fs";
import { join } from "node:path";
import { buildDir, invokeInPage, makeProfile, profileEnv, startEditor, waitFor } from "../e2e/harness.mjs";
import { webProcessPids } from "../e2e/processes.mjs";

const runs = Number(process.argv[2] ?? 3);
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const pause = () => new Promise((resolve) => setTimeout(resolve, 10));

const times = [];
for (let run = 0; run < runs; run += 1) {
  const profile = makeProfile();
  const tab = { id: "u", title: "Untitled", text: "kept across the crash", savedText: "" };
  execFileSync(join(buildDir, "native/nebri-invoke"), ["save_open_file_session", JSON.stringify({ paths: [], activePath: null, tabs: [tab], tabOrder: ["u"], activeTabId: "u" })], { env: profileEnv(profile) });
  const manifest = join(profile.config, "com.nebri.desktop", "editor-session", "manifest.json");
  const { driver, stop } = await startEditor(profile);
  try {
    await waitFor(driver, "return document.querySelector('.editor-area').dataset.sessionSaveMode === 'view'");
    await invokeInPage(driver, "path_kind", { path: "/" });
    const before = statSync(manifest, { bigint: true }).mtimeNs;
    const pages = webProcessPids(profile);
    const killedAt = performance.now();
    for (const pid of pages) process.kill(pid, "SIGKILL");
    while (statSync(manifest, { bigint: true }).mtimeNs === before) {
      if (performance.now() - killedAt > 60000) throw new Error("the page did not come back");
      await pause();
    }
    times.push(performance.now() - killedAt);
  } finally {
    await stop();
    profile.remove();
  }
}
console.log(`runs: ${runs}`);
console.log(`web process killed to the restored page's first session save: median ${median(times).toFixed(0)} ms (all: ${times.map((v) => v.toFixed(0)).join(", ")})`);

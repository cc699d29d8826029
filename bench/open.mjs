// Prints how long the real editor takes from the request to open a file to
// the file being editable (1 MiB and 3 MiB opened in full, 50 MiB in the
// lightweight mode), and from exec of the editor to the active tab shown when
// it restores a session of 20 tabs. Figures only: nothing here fails on speed.
//
//   xvfb-run -a dbus-run-session --config-file=e2e/dbus-session.conf -- node bench/open.mjs [runs] [open|restore]
import { mkdirSync, readdirSync, readFileSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { editorBinary, makeProfile, startEditor, waitFor, waitWithin } from "../e2e/harness.mjs";

const runs = Number(process.argv[2] ?? 3);
const only = process.argv[3] ?? null;
const MiB = 1024 * 1024;
const clockTicks = 100;
const bootTime = Number(/btime (\d+)/.exec(readFileSync("/proc/stat", "utf8"))[1]);

/** Lines of source-like text, `bytes` long, ending with a line feed. */
function sampleText(bytes) {
  const line = "function sample(value) { return value * 2 + 1; } // a line of sample text\n";
  return line.repeat(Math.ceil(bytes / line.length)).slice(0, bytes - 1) + "\n";
}

function processStartMs(pid) {
  const stat = readFileSync(`/proc/${pid}/stat`, "utf8");
  const fields = stat.slice(stat.lastIndexOf(")") + 2).split(" ");
  return (bootTime + Number(fields[19]) / clockTicks) * 1000;
}

/** The editor process of this profile (other editors may run beside it). */
function editorPid(profile) {
  for (const entry of readdirSync("/proc").filter((name) => /^\d+$/.test(name))) {
    try {
      const command = readFileSync(`/proc/${entry}/cmdline`, "utf8").split("\0")[0];
      const environment = readFileSync(`/proc/${entry}/environ`, "utf8").split("\0");
      if (command === editorBinary && environment.includes(`HOME=${profile.home}`)) return Number(entry);
    } catch {
      // gone or not ours
    }
  }
  return null;
}

/**
 * Sends "open-files" as a second launch does, answers a large-file prompt
 * with `choice`, and resolves once the active tab holds the whole text and
 * the loader is gone: {total, prompt} in ms from the request.
 */
const OPEN_SCRIPT = `
  const [path, choice, length, done] = arguments;
  const started = performance.now();
  let promptAt = null;
  const id = Math.floor(Math.random() * 1e9);
  document.dispatchEvent(new CustomEvent("nebri:call", { detail: JSON.stringify({
    id, command: "shell:event|emit", args: { event: "open-files", payload: { paths: [path] } } }) }));
  const check = () => {
    const modal = document.getElementById("large-file-modal");
    if (!modal.hidden && promptAt === null) {
      promptAt = performance.now() - started;
      document.getElementById(choice).click();
    }
    const editor = document.getElementById("editor");
    const loading = document.getElementById("editor-render-loader").dataset.visible === "true";
    const tabShown = document.querySelector("#tab-list button.tab[data-active='true']") !== null;
    if (tabShown && !loading && !editor.disabled && document.getElementById("document-count").textContent.includes("/ " + length + " chars")) {
      done({ total: performance.now() - started, prompt: promptAt });
      return;
    }
    requestAnimationFrame(check);
  };
  requestAnimationFrame(check);`;

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const format = (values) => `median ${median(values).toFixed(0)} ms (all: ${values.map((v) => v.toFixed(0)).join(", ")})`;

async function benchOpen() {
  const cases = [
    { name: "1 MiB, full", bytes: 1 * MiB, choice: "large-file-full" },
    { name: "3 MiB, full", bytes: 3 * MiB, choice: "large-file-full" },
    { name: "50 MiB, lightweight", bytes: 50 * MiB, choice: "large-file-light" },
  ];
  for (const { name, bytes, choice } of cases) {
    const totals = [];
    const prompts = [];
    for (let run = 0; run < runs; run += 1) {
      const profile = makeProfile();
      const file = join(profile.root, `sample-${bytes}.js`);
      const text = sampleText(bytes);
      writeFileSync(file, text);
      const { driver, stop } = await startEditor(profile, { waitForStart: true });
      try {
        // A figure, not a limit: the 50 MiB case alone can take minutes on a busy
        // machine, so the page gets as long as the whole run may take.
        await driver.manage().setTimeouts({ script: 30 * 60 * 1000 });
        const result = await driver.executeAsyncScript(OPEN_SCRIPT, file, choice, text.length);
        totals.push(result.total);
        if (result.prompt !== null) prompts.push(result.prompt);
      } finally {
        await stop();
        profile.remove();
      }
    }
    const promptNote = prompts.length ? `; to the large-file prompt ${format(prompts)}` : "";
    console.log(`open ${name}: request to editable ${format(totals)}${promptNote}`);
  }
}

async function benchRestore() {
  const times = [];
  let bound = false;
  for (let run = 0; run < runs; run += 1) {
    const profile = makeProfile();
    const work = join(profile.root, "work");
    mkdirSync(work);
    const files = Array.from({ length: 20 }, (_, index) => {
      const path = join(work, `file-${index}.js`);
      writeFileSync(path, sampleText(32 * 1024));
      return path;
    });
    try {
      let editor = await startEditor(profile, { args: files });
      try {
        await waitWithin(editor.driver, 180000, "return document.querySelectorAll('#tab-list button.tab').length === 20");
        // The session store holds all twenty tabs once the first save ran.
        await waitFor(editor.driver, "return document.querySelector('.editor-area').dataset.sessionSaveMode === 'full'");
        await new Promise((resolve) => setTimeout(resolve, 500));
      } finally {
        await editor.stop();
      }
      editor = await startEditor(profile);
      try {
        const pid = editorPid(profile);
        const shown = await editor.driver.executeAsyncScript(`
          const done = arguments[0];
          let first = true;
          const check = () => {
            const editor = document.getElementById("editor");
            const tabs = document.querySelectorAll("#tab-list button.tab").length;
            const loading = document.getElementById("editor-render-loader").dataset.visible === "true";
            if (tabs === 20 && editor.value.length > 0 && !loading) {
              done({ at: performance.timeOrigin + performance.now(), first });
              return;
            }
            first = false;
            requestAnimationFrame(check);
          };
          check();`);
        if (shown.first) bound = true;
        times.push(shown.at - processStartMs(pid));
      } finally {
        await editor.stop();
      }
    } finally {
      profile.remove();
    }
  }
  const note = bound ? " (some runs were shown before the first check: those figures are upper bounds)" : "";
  console.log(`restart with a 20-tab session: exec to the active tab shown ${format(times)}${note}`);
}

console.log(`runs: ${runs}`);
if (only !== "restore") await benchOpen();
if (only !== "open") await benchRestore();

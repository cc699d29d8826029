// Prints figures for large documents in the real window: opening source
// files of 5,000 and 10,000 lines, 1 MiB, 3 MiB and 10 MB (request to
// editable, to the first screen painted, and the longest gap between frames
// from the request until a second after both),
// 50 MiB in the lightweight mode, one page of scrolling in the 1 MiB file and
// in the 5,000- and 10,000-line files
// (to the next painted frame), 50 files of 100 KB named on the command line
// (exec to the last tab open), and the PSS of the editor's processes with
// the 1 MiB and the 3 MiB file open. Figures only: nothing here fails on speed.
//
//   xvfb-run -a dbus-run-session --config-file=e2e/dbus-session.conf -- node bench/large-documents.mjs [runs] [open|many|quick|lines|scroll|10mb]
// "quick" leaves out the 50 MiB file (minutes on a busy machine); "lines" runs
// only the 5,000- and 10,000-line files; "scroll" only the 1 MiB file, with
// 30 pages down and the page's own script per page; "10mb" only the 10 MB file.
import { mkdirSync, readdirSync, readFileSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { editorBinary, makeProfile, startEditor, waitFor, waitWithin } from "../e2e/harness.mjs";

const runs = Number(process.argv[2] ?? 2);
const only = process.argv[3] ?? null;
const MiB = 1024 * 1024;
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const format = (values) => `median ${median(values).toFixed(0)} ms (all: ${values.map((v) => v.toFixed(0)).join(", ")})`;

/** JavaScript-like lines, `bytes` long (cut at a line end) or `lineCount` lines, with block comments and strings. */
function sourceText(bytes, lineCount = Infinity) {
  const lines = [];
  let length = 0;
  for (let index = 0; length < bytes && index < lineCount; index += 1) {
    const line =
      index % 40 === 0
        ? `/* section ${index}: a comment over one line */`
        : index % 7 === 0
          ? ""
          : `  const value${index} = compute(${index}, "text ${index}", [1, 2, 3]); // row ${index}`;
    lines.push(line);
    length += line.length + 1;
  }
  let text = lines.join("\n");
  if (text.length > bytes - 1) text = text.slice(0, text.lastIndexOf("\n", bytes - 1));
  return `${text}\n`;
}

/** The processes of the editor of this profile and all their descendants. */
function editorTree(profile) {
  const parents = new Map();
  let root = null;
  for (const entry of readdirSync("/proc").filter((name) => /^\d+$/.test(name))) {
    try {
      const stat = readFileSync(`/proc/${entry}/stat`, "utf8");
      parents.set(Number(entry), Number(stat.slice(stat.lastIndexOf(")") + 2).split(" ")[1]));
      if (root === null && readFileSync(`/proc/${entry}/cmdline`, "utf8").split("\0")[0] === editorBinary) {
        if (readFileSync(`/proc/${entry}/environ`, "utf8").split("\0").includes(`HOME=${profile.home}`)) root = Number(entry);
      }
    } catch {
      // gone, or not ours to read
    }
  }
  if (root === null) return [];
  const tree = [root];
  for (let grew = true; grew; ) {
    grew = false;
    for (const [pid, parent] of parents) {
      if (!tree.includes(pid) && tree.includes(parent)) {
        tree.push(pid);
        grew = true;
      }
    }
  }
  return tree;
}

function pssMb(pids) {
  let kb = 0;
  for (const pid of pids) {
    try {
      kb += Number(/^Pss:\s+(\d+)/m.exec(readFileSync(`/proc/${pid}/smaps_rollup`, "utf8"))?.[1] ?? 0);
    } catch {
      // gone
    }
  }
  return kb / 1024;
}

/**
 * Sends "open-files" as a second launch does, answers a large-file prompt
 * with `choice`, and resolves {editable, painted, longestGap} in ms from the
 * request: editable once the tab holds the whole text and the loader is
 * gone, painted at the next frame after the first screen's rows hold text;
 * the longest gap between two frames from the request until a second after
 * both (the work the open leaves for later frames counts too).
 */
const OPEN_SCRIPT = `
  const [path, choice, length, done] = arguments;
  const started = performance.now();
  let lastFrame = started;
  let longestGap = 0;
  const id = Math.floor(Math.random() * 1e9);
  document.dispatchEvent(new CustomEvent("nebri:call", { detail: JSON.stringify({
    id, command: "shell:event|emit", args: { event: "open-files", payload: { paths: [path] } } }) }));
  let editable = null;
  const firstScreenDrawn = () => {
    const layer = document.getElementById("highlight-layer");
    return (layer.textContent ?? "").length > 200;
  };
  let painted = null;
  const check = (now) => {
    if (now !== undefined) {
      longestGap = Math.max(longestGap, now - lastFrame);
      lastFrame = now;
    }
    if (painted !== null) {
      if (performance.now() - started - Math.max(editable, painted) >= 1000) done({ editable, painted, longestGap });
      else requestAnimationFrame(check);
      return;
    }
    const modal = document.getElementById("large-file-modal");
    if (!modal.hidden) document.getElementById(choice).click();
    const loading = document.getElementById("editor-render-loader").dataset.visible === "true";
    const tabShown = document.querySelector("#tab-list button.tab[data-active='true']") !== null;
    if (editable === null && tabShown && !loading && !document.getElementById("editor").disabled &&
        document.getElementById("document-count").textContent.includes("/ " + length + " chars")) editable = performance.now() - started;
    if (editable !== null && firstScreenDrawn()) {
      requestAnimationFrame((now) => {
        painted = performance.now() - started;
        check(now);
      });
      return;
    }
    requestAnimationFrame(check);
  };
  requestAnimationFrame(check);`;

/**
 * Scrolls one page down and resolves {painted, script}: the ms to the frame
 * after the one that drew it, and the ms the page's scroll listeners ran
 * (from a capture listener of the window, which runs first, to a listener
 * of the scroller added after the page's).
 */
const SCROLL_SCRIPT = `
  const done = arguments[0];
  const scroller = document.getElementById("editor-scroller");
  let began = 0;
  let script = 0;
  const before = () => (began = performance.now());
  const after = () => (script += performance.now() - began);
  window.addEventListener("scroll", before, true);
  scroller.addEventListener("scroll", after);
  const started = performance.now();
  scroller.scrollTop += scroller.clientHeight;
  requestAnimationFrame(() => requestAnimationFrame(() => {
    window.removeEventListener("scroll", before, true);
    scroller.removeEventListener("scroll", after);
    done({ painted: performance.now() - started, script });
  }));`;

async function benchOpen() {
  const cases = [
    { name: "5,000 lines", bytes: Infinity, lines: 5000, choice: "large-file-full", scroll: true },
    { name: "10,000 lines", bytes: Infinity, lines: 10000, choice: "large-file-full", scroll: true },
    { name: "1 MiB, full", bytes: 1 * MiB, choice: "large-file-full", scroll: true },
    { name: "3 MiB, full", bytes: 3 * MiB - 4096, choice: "large-file-full" },
    { name: "10 MB, full", bytes: 10 * 1000 * 1000, choice: "large-file-full" },
    { name: "50 MiB, lightweight", bytes: 50 * MiB, choice: "large-file-light" },
  ]
    .filter((entry) => only !== "quick" || entry.bytes < 50 * MiB)
    .filter((entry) => only !== "lines" || entry.lines !== undefined)
    .filter((entry) => only !== "scroll" || entry.bytes === 1 * MiB)
    .filter((entry) => only !== "10mb" || entry.bytes === 10 * 1000 * 1000);
  const pages = only === "scroll" ? 30 : 10;
  for (const { name, bytes, lines, choice, scroll } of cases) {
    const editable = [];
    const painted = [];
    const gaps = [];
    const scrolls = [];
    const scrollScripts = [];
    const pss = [];
    for (let run = 0; run < runs; run += 1) {
      const profile = makeProfile();
      const file = join(profile.root, `sample-${lines ?? bytes}.js`);
      const text = sourceText(bytes, lines);
      writeFileSync(file, text);
      const { driver, stop } = await startEditor(profile, { waitForStart: true });
      try {
        // A figure, not a limit: the 50 MiB case alone can take minutes on a busy
        // machine, so the page gets as long as the whole run may take.
        await driver.manage().setTimeouts({ script: 30 * 60 * 1000 });
        const result = await driver.executeAsyncScript(OPEN_SCRIPT, file, choice, text.length);
        editable.push(result.editable);
        painted.push(result.painted);
        gaps.push(result.longestGap);
        if (scroll) {
          await driver.executeScript("document.getElementById('editor-scroller').scrollTop = 0");
          // The first screen's deferred work (highlighting, the minimap) settles first.
          await new Promise((resolve) => setTimeout(resolve, 1500));
          for (let page = 0; page < pages; page += 1) {
            const { painted: time, script } = await driver.executeAsyncScript(SCROLL_SCRIPT);
            scrolls.push(time);
            scrollScripts.push(script);
          }
        }
        await new Promise((resolve) => setTimeout(resolve, 1500));
        pss.push(pssMb(editorTree(profile)));
      } finally {
        await stop();
        profile.remove();
      }
    }
    console.log(`open ${name}: request to editable ${format(editable)}; to painted ${format(painted)}`);
    console.log(`  longest gap between frames from the request to a second after it was painted: ${format(gaps)}`);
    console.log(`  PSS of the editor's processes with it open: ${pss.map((value) => `${value.toFixed(0)} MB`).join(", ")}`);
    if (scroll) {
      console.log(`  one page down, to the painted frame: ${format(scrolls)}`);
      console.log(`  one page down, the page's scroll script: ${format(scrollScripts)}`);
    }
  }
}

async function benchManyFiles() {
  const times = [];
  for (let run = 0; run < runs; run += 1) {
    const profile = makeProfile();
    const work = join(profile.root, "work");
    mkdirSync(work);
    const files = Array.from({ length: 50 }, (_, index) => {
      const path = join(work, `file-${index}.js`);
      writeFileSync(path, sourceText(100 * 1000));
      return path;
    });
    const started = Date.now();
    const { driver, stop } = await startEditor(profile, { args: files });
    try {
      const open = await waitWithin(driver, 240000, "return document.querySelectorAll('#tab-list button.tab').length === 50").catch(() => null);
      if (open === null) {
        const count = await driver.executeScript("return document.querySelectorAll('#tab-list button.tab').length");
        console.log(`  run ${run + 1}: only ${count} of 50 tabs open after ${((Date.now() - started) / 1000).toFixed(0)} s`);
        continue;
      }
      await waitFor(driver, "return document.getElementById('editor-render-loader').dataset.visible !== 'true'");
      times.push(Date.now() - started);
    } finally {
      await stop();
      profile.remove();
    }
  }
  if (times.length > 0) console.log(`50 files of 100 KB on the command line: start to every tab open ${format(times)} (includes the WebDriver session start)`);
}

console.log(`runs: ${runs}`);
if (only !== "many") await benchOpen();
if (only !== "open" && only !== "lines" && only !== "scroll" && only !== "10mb") await benchManyFiles();

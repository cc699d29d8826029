// Prints how long switching tabs takes in the real window: to a 19,990-line
// JavaScript tab with its view kept and drawn anew (to the first screen's
// rows shown and to them highlighted, then the next painted frame), and
// between two one-line tabs with and without a 3.3 MB lightweight tab and
// the long tab hidden beside them. Also which kind of session save a switch
// caused. Figures only: nothing here fails on speed.
//
//   xvfb-run -a dbus-run-session --config-file=e2e/dbus-session.conf -- node bench/tab-switch.mjs [switches]
import { mkdirSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { makeProfile, startEditor, waitFor } from "../e2e/harness.mjs";

const switches = Number(process.argv[2] ?? 7);
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const format = (values) => `median ${median(values).toFixed(0)} ms (all: ${values.map((v) => v.toFixed(0)).join(", ")})`;
const counted = (values) => [...new Set(values)].map((value) => `${values.filter((seen) => seen === value).length}× "${value}"`).join(", ");

/** Numbered statements with a block comment every 25 lines and a string on each. */
function longSource(lines) {
  let text = "";
  for (let line = 0; line < lines; line += 1) {
    text += line % 25 === 0 ? `/* part ${line}: one line of comment */\n` : `  let item${line} = build(${line}, "label ${line}"); // ${line}\n`;
  }
  return text;
}

/**
 * Clicks the tab titled `title` and resolves {shown, highlighted, cache} in
 * ms: shown once its tab is active, the loader gone, the editor has the
 * focus again and the first screen's rows hold text; highlighted once none
 * of them waits for its colours (a paste or the highlighting after
 * opening); each measured at the painted frame after it.
 */
const SWITCH_SCRIPT = `
  const [title, done] = arguments;
  const tab = [...document.querySelectorAll("#tab-list button.tab")].find((button) => button.querySelector(".tab-title").textContent === title);
  const area = document.querySelector(".editor-area");
  const started = performance.now();
  let shown = null;
  const painted = (then) => requestAnimationFrame(() => requestAnimationFrame(() => then(performance.now() - started)));
  // A click on another tab takes the focus; the switch is over when the editor has it back.
  const switching = tab.dataset.active !== "true";
  if (switching) document.activeElement?.blur();
  tab.click();
  const check = () => {
    const layer = document.getElementById("highlight-layer");
    const rows = layer ? [...layer.children].slice(0, 30) : [];
    const focused = !switching || ["editor", "input-line-editor"].includes(document.activeElement?.id);
    const ready = tab.dataset.active === "true" && area.dataset.renderLoading === undefined && area.dataset.tabSwitchPending === undefined &&
      focused && rows.length > 0 && rows.some((row) => row.textContent.trim() !== "");
    if (ready && shown === null) painted((at) => (shown = at));
    if (ready && !rows.some((row) => row.classList.contains("is-pending-paste-render") || row.classList.contains("is-pending-highlight"))) {
      painted((highlighted) => done({ shown: shown ?? highlighted, highlighted, cache: area.dataset.tabRenderCache }));
      return;
    }
    requestAnimationFrame(check);
  };
  check();`;

const profile = makeProfile();
const work = join(profile.root, "work");
mkdirSync(work);
const files = {
  long: join(work, "long.js"),
  one: join(work, "one.txt"),
  two: join(work, "two.txt"),
  light: join(work, "light.log"),
};
writeFileSync(files.long, longSource(19990));
writeFileSync(files.one, "one\n");
writeFileSync(files.two, "two\n");
writeFileSync(files.light, "a line of a log that is opened in the lightweight mode\n".repeat(60000));

const { driver, stop } = await startEditor(profile, { args: [files.one, files.two, files.long] });
const switchTo = (title) => driver.executeAsyncScript(SWITCH_SCRIPT, title);
const saveMode = () => driver.executeScript("return document.querySelector('.editor-area').dataset.sessionSaveMode ?? null");
try {
  await driver.manage().setTimeouts({ script: 10 * 60 * 1000 });
  await waitFor(driver, "return document.querySelectorAll('#tab-list button.tab').length === 3");
  await switchTo("long.js");

  const oneLine = [];
  for (let run = 0; run < switches; run += 1) oneLine.push((await switchTo(run % 2 ? "one.txt" : "two.txt")).shown);

  const cached = [];
  const cachedHighlighted = [];
  const cachedOutcomes = [];
  for (let run = 0; run < switches; run += 1) {
    await switchTo("one.txt");
    const result = await switchTo("long.js");
    cached.push(result.shown);
    cachedHighlighted.push(result.highlighted);
    cachedOutcomes.push(result.cache);
  }

  const anew = [];
  const anewHighlighted = [];
  const anewOutcomes = [];
  for (let run = 0; run < switches; run += 1) {
    // A selection left in the tab keeps no view of it: the next show draws anew.
    await driver.executeScript(`const editor = document.getElementById("editor"); editor.focus(); editor.setSelectionRange(10, 20); editor.dispatchEvent(new Event("select"));`);
    await waitFor(driver, "return document.getElementById('editor').selectionEnd === 20");
    await switchTo("one.txt");
    const result = await switchTo("long.js");
    anew.push(result.shown);
    anewHighlighted.push(result.highlighted);
    anewOutcomes.push(result.cache);
  }

  // A big lightweight tab hidden beside the small ones.
  await driver.executeScript(
    `document.dispatchEvent(new CustomEvent("nebri:call", { detail: JSON.stringify({
       id: 1, command: "shell:event|emit", args: { event: "open-files", payload: { paths: [arguments[0]] } } }) }));`,
    files.light,
  );
  await waitFor(driver, "const modal = document.getElementById('large-file-modal'); if (!modal.hidden) document.getElementById('large-file-light').click(); return document.querySelectorAll('#tab-list button.tab').length === 4");
  await switchTo("one.txt");
  const oneLineBesideHidden = [];
  const modes = new Set();
  for (let run = 0; run < switches; run += 1) {
    oneLineBesideHidden.push((await switchTo(run % 2 ? "one.txt" : "two.txt")).shown);
    await waitFor(driver, "return document.querySelector('.editor-area').dataset.sessionSaveMode !== undefined");
    await new Promise((resolve) => setTimeout(resolve, 400));
    modes.add(await saveMode());
  }

  console.log(`switch between two one-line tabs: ${format(oneLine)}`);
  console.log(`switch to the 19,990-line tab with its view kept: first screen ${format(cached)}; highlighted ${format(cachedHighlighted)}; came back as ${counted(cachedOutcomes)}`);
  console.log(`switch to the 19,990-line tab drawn anew: first screen ${format(anew)}; highlighted ${format(anewHighlighted)}; came back as ${counted(anewOutcomes)}`);
  console.log(`switch between two one-line tabs beside a hidden 3.3 MB lightweight tab and the hidden long tab: ${format(oneLineBesideHidden)}`);
  console.log(`session saves after those switches: ${[...modes].join(", ")}`);
} finally {
  await stop();
  profile.remove();
}

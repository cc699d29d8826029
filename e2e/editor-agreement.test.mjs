// After every kind of edit, everything that shows the document agrees with
// it: the text area (or the part of a long document it holds), the drawn
// rows, the line numbers, the minimap, the status bar's count, the tab's
// dirty dot and the session the store keeps. Typing, a paste, an undo across
// a composition, multi-caret typing, a replace all, a snippet, a Markdown
// task ticked in the preview and a change on disk reloaded, each in a
// 200-line and in a 20,000-line file.
import { describe, test } from "node:test";
import assert from "node:assert/strict";
import { writeFileSync } from "node:fs";
import { join } from "node:path";
import { By, Key } from "selenium-webdriver";
import { invokeInPage, replayComposition, sharedEditor, until, waitFor } from "./harness.mjs";
import { chord, copyToClipboard } from "./editor-input.mjs";

/**
 * The document of `size` lines (and a last empty one): every line names its
 * row, so a line says where it belongs. A task item near the top, "needle"
 * on three lines apart and "mark" on three lines near the end.
 */
function documentOf(size) {
  const needles = new Set([2, size / 2, size - 1]);
  const marks = new Set([size - 6, size - 4, size - 2]);
  const lines = Array.from({ length: size }, (_, index) => {
    const row = index + 1;
    if (row === 3) return `- [ ] task on row ${row}`;
    if (needles.has(row)) return `needle on row ${row}`;
    if (marks.has(row)) return `mark on row ${row}`;
    return `row ${row} of ${size}: plain words here`;
  });
  return `${lines.join("\n")}\n`;
}

/** The document offset of the 1-based `line`'s `column`. */
function offsetOf(text, line, column = 0) {
  let offset = 0;
  for (let row = 1; row < line; row += 1) offset = text.indexOf("\n", offset) + 1;
  return offset + column;
}

/** The document offset at the end of the 1-based `line`. */
function lineEnd(text, line) {
  const start = offsetOf(text, line);
  const end = text.indexOf("\n", start);
  return end === -1 ? text.length : end;
}

/** Replaces [from, to) of `text` with `insert`. */
const splice = (text, from, to, insert) => text.slice(0, from) + insert + text.slice(to);

/** What the window shows of the active tab, read at one moment. */
const SHOWN = `
  const editor = document.getElementById("editor");
  const input = document.getElementById("input-line-editor");
  const tab = document.querySelector('#tab-list button.tab[data-active="true"]');
  // The gutter draws its numbers with a CSS counter: each number is the
  // list's counter start plus the increments of the rows up to it.
  const gutterNumbers = () => {
    const list = document.getElementById("line-numbers");
    const step = (value, fallback) => {
      const match = /editor-line(?: +(-?[0-9]+))?/.exec(value);
      return match ? Number(match[1] ?? fallback) : 0;
    };
    let number = step(getComputedStyle(list).counterReset, 0);
    return [...list.children].flatMap((row) => {
      number += step(getComputedStyle(row).counterIncrement, 1);
      return row.dataset.line === undefined ? [] : [[Number(row.dataset.line), String(number)]];
    });
  };
  const rowsOf = (selector) => [...document.querySelectorAll(selector)].map((row) => [Number(row.dataset.line), row.textContent]);
  return {
    tabId: tab?.dataset.tabId ?? null,
    title: tab?.querySelector(".tab-title").textContent ?? null,
    dirty: tab?.querySelector(".dirty-dot").dataset.visible === "true",
    count: document.getElementById("document-count").textContent,
    area: { value: editor.value, start: editor.selectionStart, end: editor.selectionEnd },
    input: input.hidden ? null : { value: input.value, start: input.selectionStart, end: input.selectionEnd },
    rows: rowsOf("#highlight-layer > [data-line]"),
    gutter: gutterNumbers(),
    minimapShown: !document.getElementById("minimap").hidden,
    minimap: rowsOf("#minimap-content > [data-line]"),
  };`;

/** A drawn row shows its line (an empty line is drawn as one space; the minimap cuts a long line). */
const drawnAs = (drawn, line, cut = Infinity) => drawn === line.slice(0, cut) || (line === "" && drawn === " ");

/** The 0-based line and column of an offset into `text`. */
function lineColumnOf(text, offset) {
  const before = text.slice(0, offset);
  const line = before.split("\n").length - 1;
  return { line, column: offset - (before.lastIndexOf("\n") + 1) };
}

/**
 * The document line (0-based) that the first line of `area` stands for,
 * found from a line it holds that occurs once in the document; -1 if none.
 */
function placeOf(area, lines) {
  for (let index = 1; index < area.length - 1; index += 1) {
    const at = lines.indexOf(area[index]);
    if (at !== -1 && lines.lastIndexOf(area[index]) === at) return at - index;
  }
  return -1;
}

/**
 * What disagrees between the window, the stored session and the expected
 * document `text` with the caret at `caret` (a document offset; null when
 * the case pins no caret) and the disk holding `saved`.
 */
function disagreements(shown, stored, { text, caret, saved, whole }) {
  const problems = [];
  const lines = text.split("\n");
  const note = (what, detail) => problems.push(`${what}: ${detail}`);
  if (!stored) note("session", `no stored tab ${shown.tabId}`);
  else if (stored.text !== text) note("session", `stored text of ${stored.text.length} characters, not the ${text.length} expected`);
  if (shown.count !== `${lines.length} rows / ${text.length} chars`) note("status bar", shown.count);
  if (shown.dirty !== (text !== saved)) note("dirty dot", shown.dirty ? "shown" : "hidden");

  // The text area: the whole document, or whole lines of it in order (a long
  // line may stand in, before or after them, for the widest line not held).
  const area = shown.area.value.split("\n");
  const widest = lines.reduce((best, line) => (line.length > best.length ? line : best), "");
  const caretAt = caret === null ? null : lineColumnOf(text, caret);
  if (whole) {
    if (shown.area.value !== text) note("text area", `holds ${shown.area.value.length} characters, not the whole ${text.length}`);
    else if (caretAt && (shown.area.start !== caret || shown.area.end !== caret)) note("text area", `selection ${shown.area.start}-${shown.area.end}, caret expected at ${caret}`);
  } else {
    const areaCaret = lineColumnOf(shown.area.value, shown.area.start);
    const first = caretAt ? caretAt.line - areaCaret.line : placeOf(area, lines);
    if (caretAt && (lines[caretAt.line] !== area[areaCaret.line] || areaCaret.column !== caretAt.column))
      note("text area", `caret on ${JSON.stringify(area[areaCaret.line])} column ${areaCaret.column}, expected column ${caretAt.column} of ${JSON.stringify(lines[caretAt.line])}`);
    if (shown.area.start !== shown.area.end && caretAt) note("text area", `a selection ${shown.area.start}-${shown.area.end} where a caret was expected`);
    const off = area.findIndex((line, index) => lines[first + index] !== line && !((index === 0 || index === area.length - 1) && line === widest));
    if (first < 0) note("text area", "holds no line found once in the document");
    else if (off !== -1) note("text area", `holds ${JSON.stringify(area[off])} as line ${first + off + 1} of the document`);
  }
  if (shown.input && caretAt) {
    if (shown.input.value !== lines[caretAt.line] || shown.input.start !== caretAt.column || shown.input.end !== caretAt.column)
      note("input line", `${JSON.stringify(shown.input)}, expected column ${caretAt.column} of ${JSON.stringify(lines[caretAt.line])}`);
  }

  for (const [line, drawn] of shown.rows) if (line > lines.length || !drawnAs(drawn, lines[line - 1])) note("row", `${line} draws ${JSON.stringify(drawn)}`);
  if (shown.rows.length === 0) note("rows", "none drawn");
  if (caretAt && !shown.rows.some(([line]) => line === caretAt.line + 1)) note("rows", `the caret's line ${caretAt.line + 1} is not drawn`);
  const numbered = new Set();
  for (const [line, number] of shown.gutter) {
    numbered.add(line);
    if (line > lines.length || number !== String(line)) note("gutter", `line ${line} numbered ${JSON.stringify(number)} (of ${lines.length})`);
  }
  const unnumbered = shown.rows.filter(([line]) => !numbered.has(line));
  if (unnumbered.length > 0) note("gutter", `no number beside row ${unnumbered[0][0]}`);
  if (!shown.minimapShown) note("minimap", "hidden");
  if (shown.minimap.length === 0) note("minimap", "no rows");
  for (const [line, drawn] of shown.minimap) if (line > lines.length || !drawnAs(drawn, lines[line - 1], 240)) note("minimap", `${line} draws ${JSON.stringify(drawn)}`);
  return problems;
}

/**
 * Waits until the window and the stored session agree with `expected`
 * ({ text, caret, saved, whole }), then returns what was seen; fails naming
 * every disagreement seen last.
 */
async function expectAgreement(driver, expected) {
  // A press of Ctrl brings #editor up to date with the input line, as any shortcut does.
  await driver.actions().keyDown(Key.CONTROL).keyUp(Key.CONTROL).perform();
  const seen = await until(
    async () => {
      const shown = await driver.executeScript(SHOWN);
      const session = await invokeInPage(driver, "saved_app_state");
      const stored = session.ok?.sessionTabs?.find((tab) => tab.id === shown.tabId) ?? null;
      return { shown, stored, problems: disagreements(shown, stored, expected) };
    },
    (value) => value.problems.length === 0,
  );
  const { problems } = seen;
  assert.ok(problems.length === 0, `in ${seen.shown.title}, ${problems.length} disagreements:\n${problems.slice(0, 12).join("\n")}`);
  return seen;
}

/** Gives the focus to the text area or the input line over it, whichever takes the keys. */
const focusText = (driver) =>
  driver.executeScript(`const input = document.getElementById("input-line-editor");
    (input.hidden ? document.getElementById("editor") : input).focus();`);

/** Script text picking the element that takes the keys, for a replayed composition. */
const TEXT_TARGET = `{
  const input = document.getElementById("input-line-editor");
  return input.hidden ? document.getElementById("editor") : input;
}`;

async function keys(driver, ...sequence) {
  await driver.actions().sendKeys(...sequence).perform();
}

/** Ctrl+End, then up `up` lines: the caret at the start of that line. */
async function caretFromEnd(driver, up) {
  await chord(driver, [Key.CONTROL], Key.END);
  await keys(driver, ...Array(up).fill(Key.ARROW_UP), Key.HOME);
}

/** The three words "mark" near the end selected with Ctrl+D. */
async function selectThreeMarks(driver) {
  await caretFromEnd(driver, 7);
  await keys(driver, Key.ARROW_RIGHT);
  for (let press = 0; press < 3; press += 1) await chord(driver, [Key.CONTROL], "d");
  await waitFor(driver, `return document.querySelectorAll("#highlight-layer .multi-selection").length === 3`);
}

/** The window gains the focus, as when the user comes back from another program. */
const gainFocus = (driver) =>
  driver.executeScript(
    `document.dispatchEvent(new CustomEvent("nebri:event", { detail: JSON.stringify({ event: "window:focus", payload: { label: "main", data: true } }) }));`,
  );

/**
 * The cases: `act` edits the freshly opened document `base` (of `size`
 * lines, at `path`) and returns what everything must then show: the text,
 * the caret (null: not pinned) and what the disk holds (`base` unless said).
 */
const cases = [
  {
    name: "typing at the end of a line and on a new one",
    act: async ({ driver, base, size }) => {
      await caretFromEnd(driver, 3);
      await keys(driver, Key.END, " typed", Key.ENTER, "new");
      const text = splice(base, lineEnd(base, size - 2), lineEnd(base, size - 2), " typed\nnew");
      return { text, caret: lineEnd(text, size - 1) };
    },
  },
  {
    name: "a paste of two lines",
    act: async ({ driver, base }) => {
      await copyToClipboard(driver, "A\nB");
      await chord(driver, [Key.CONTROL], Key.HOME);
      await keys(driver, Key.ARROW_DOWN, Key.ARROW_DOWN);
      await chord(driver, [Key.CONTROL], "v");
      const at = offsetOf(base, 3);
      return { text: splice(base, at, at, "A\nB"), caret: at + 3 };
    },
  },
  {
    name: "a composition, then one undo across it",
    act: async ({ driver, base, size, check }) => {
      await caretFromEnd(driver, 1);
      await keys(driver, Key.END);
      const at = lineEnd(base, size);
      await replayComposition(driver, TEXT_TARGET);
      await check({ text: splice(base, at, at, "漢字"), caret: at + 2 });
      await focusText(driver);
      await chord(driver, [Key.CONTROL], "z");
      return { text: base, caret: at };
    },
  },
  {
    name: "typing at three carets made with Ctrl+D",
    act: async ({ driver, base, size, check }) => {
      await selectThreeMarks(driver);
      await keys(driver, "done");
      const text = base.replace(/^mark on/gm, "done on");
      // The main caret is the last one.
      return { text, caret: offsetOf(text, size - 2, 4) };
    },
  },
  {
    name: "typing at three carets, then every key undone",
    act: async ({ driver, base, size, check }) => {
      await selectThreeMarks(driver);
      await keys(driver, "dx", Key.BACK_SPACE, "one");
      const typed = base.replace(/^mark on/gm, "done on");
      await check({ text: typed, caret: offsetOf(typed, size - 2, 4) });
      // One undo step a key: six keys back to the text as it was opened.
      for (let undo = 0; undo < 6; undo += 1) await chord(driver, [Key.CONTROL], "z");
      return { text: base, caret: null };
    },
  },
  {
    name: "replace all",
    act: async ({ driver, base }) => {
      await chord(driver, [Key.CONTROL], "h");
      await waitFor(driver, `return document.getElementById("replace-panel").dataset.mode === "replace"`);
      const find = driver.findElement(By.css("#replace-find"));
      await find.clear();
      await find.sendKeys("needle");
      const replacement = driver.findElement(By.css("#replace-with"));
      await replacement.clear();
      await replacement.sendKeys("pin");
      await driver.findElement(By.css("#replace-all")).click();
      const text = base.replaceAll("needle", "pin");
      await waitFor(driver, `return document.getElementById("document-count").textContent.endsWith(arguments[0])`, ` ${text.length} chars`);
      await driver.findElement(By.css("#replace-close")).click();
      return { text, caret: null };
    },
  },
  {
    name: "a snippet inserted at the caret",
    act: async ({ driver, base }) => {
      await driver.findElement(By.css("#snippets-button")).click();
      await driver.findElement(By.css("#snippet-register")).click();
      await driver.findElement(By.css("#snippet-title-input")).sendKeys("greeting");
      await driver.executeScript(`document.getElementById("snippet-content-input").value = "best\\nregards ";`);
      await driver.findElement(By.css("#snippet-save")).click();
      await waitFor(driver, `return document.querySelector("#snippets-list .snippet-row-button") !== null`);
      // Its button closes the panel again; the caret goes to line 2.
      await driver.findElement(By.css("#snippets-button")).click();
      await waitFor(driver, `return document.getElementById("snippets-panel").hidden`);
      await focusText(driver);
      await chord(driver, [Key.CONTROL], Key.HOME);
      await keys(driver, Key.ARROW_DOWN);
      await driver.findElement(By.css("#snippets-button")).click();
      await waitFor(driver, `return !document.getElementById("snippets-panel").hidden`);
      await driver.findElement(By.css("#snippets-list .snippet-row-button")).click();
      const at = offsetOf(base, 2);
      return { text: splice(base, at, at, "best\nregards "), caret: at + "best\nregards ".length };
    },
  },
  {
    name: "a task ticked in the Markdown preview",
    extension: "md",
    act: async ({ driver, base }) => {
      await waitFor(driver, `return !document.getElementById("markdown-preview").hidden && document.querySelector("#markdown-document input[type=checkbox]")`);
      await driver.findElement(By.css("#markdown-document input[type=checkbox]")).click();
      await waitFor(driver, `return document.querySelector("#markdown-document input[type=checkbox]")?.checked === true`);
      // Back to the source, where the rows are drawn.
      await driver.executeScript(`document.querySelector(".markdown-preview-button").click()`);
      await waitFor(driver, `return document.getElementById("markdown-preview").hidden`);
      return { text: base.replace("- [ ] task", "- [x] task"), caret: null };
    },
  },
  {
    name: "a change on disk reloaded",
    act: async ({ driver, base, path, size }) => {
      const disk = splice(base, 0, lineEnd(base, 1), "changed on disk") + "a line added on disk\n";
      writeFileSync(path, disk);
      await gainFocus(driver);
      await waitFor(driver, `return !document.getElementById("external-change-modal").hidden`);
      await driver.findElement(By.id("external-change-reload")).click();
      await waitFor(driver, `return document.getElementById("external-change-modal").hidden`);
      assert.equal(disk.split("\n").length, size + 2);
      return { text: disk, caret: null, saved: disk };
    },
  },
];

for (const size of [200, 20000]) {
  describe(`a ${size}-line file`, () => {
    const shared = sharedEditor();
    const base = documentOf(size);
    // A short document is held whole by the text area; a long one in part.
    const whole = size < 1000;

    for (const [index, { name, act, extension = "txt" }] of cases.entries()) {
      test(name, async () => {
        const driver = shared.driver();
        const path = join(shared.profile().home, `case-${index + 1}.${extension}`);
        writeFileSync(path, base);
        await invokeInPage(driver, "shell:event|emit_to", { target: "main", event: "open-files", payload: { paths: [path] } });
        await waitFor(driver, `return document.querySelector("#tab-list button.tab[data-active='true'] .tab-title")?.textContent === arguments[0]`, `case-${index + 1}.${extension}`);
        const check = (expected) => expectAgreement(driver, { saved: base, whole, ...expected });
        if (extension !== "md") {
          await driver.findElement(By.css("#editor")).click();
          await check({ text: base, caret: null });
        }
        const expected = await act({ driver, base, size, path, check });
        await check(expected);
      });
    }
  });
}

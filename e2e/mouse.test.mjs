// The mouse in the real window: clicks, drags, Shift+clicks and double
// clicks sent as real pointer input through xdotool, and the focus memory
// across a window resize. No window manager runs under the test display, so
// the window's screen position is read from the page and added to its
// client coordinates.
import { after, before, describe, test } from "node:test";
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { writeFileSync } from "node:fs";
import { join } from "node:path";
import { makeProfile, startEditor, until, waitFor } from "./harness.mjs";

const lines = [
  "plain words here",
  "\tx\ty = 1",
  "漢字かな mixed 文字",
  'say "word" and "@word" now',
  ...Array.from({ length: 116 }, (_, index) => `filler line ${index + 5}`),
];
const text = lines.join("\n");

/** Document offset of a 1-based row and a column. */
function offsetOf(row, column) {
  return lines.slice(0, row - 1).reduce((sum, line) => sum + line.length + 1, 0) + column;
}

let profile;
let session;
let screen = { x: 0, y: 0 };

const driver = () => session.driver;

function xdotool(...args) {
  execFileSync("xdotool", args.map(String));
}

/** Waits until `script` gives `expected`, then asserts it. */
async function waitForValue(script, expected, ...args) {
  const wanted = JSON.stringify(expected);
  const last = await until(() => driver().executeScript(script, ...args), (seen) => JSON.stringify(seen) === wanted);
  assert.deepEqual(last, expected);
}

/**
 * The screen point at `fraction` of the width of the character at `column`
 * of a drawn row (the highlight layer holds every row; nothing is edited here).
 */
async function characterPoint(row, column, fraction = 1 / 3) {
  const box = await driver().executeScript(
    `const [row, column] = arguments;
     const line = document.getElementById("highlight-layer").children[row - 1];
     const walker = document.createTreeWalker(line, NodeFilter.SHOW_TEXT);
     let remaining = column;
     for (let node = walker.nextNode(); node; node = walker.nextNode()) {
       if (node.length > remaining) {
         const range = document.createRange();
         range.setStart(node, remaining);
         range.setEnd(node, remaining + 1);
         const { left, right, top, bottom } = range.getBoundingClientRect();
         return { left, right, top, bottom };
       }
       remaining -= node.length;
     }
     return null;`,
    row,
    column,
  );
  assert.ok(box, `row ${row} column ${column} is drawn`);
  return {
    x: Math.round(screen.x + box.left + (box.right - box.left) * fraction),
    y: Math.round(screen.y + (box.top + box.bottom) / 2),
  };
}

/** The document selection as `#editor` holds it. */
function readSelection() {
  return driver().executeScript(`
    const editor = document.getElementById("editor");
    return { start: editor.selectionStart, end: editor.selectionEnd };`);
}

async function click(point, modifiers = []) {
  for (const key of modifiers) xdotool("keydown", key);
  xdotool("mousemove", point.x, point.y, "click", 1);
  for (const key of modifiers) xdotool("keyup", key);
}

/** Presses at `from`, moves through `through` and releases at the last point. */
function drag(from, ...through) {
  xdotool("mousemove", from.x, from.y, "mousedown", 1);
  for (const point of through) xdotool("mousemove", point.x, point.y);
  xdotool("mouseup", 1);
}

/** A click somewhere neutral: the caret back on row 1, nothing selected. */
async function resetCaret() {
  await click(await characterPoint(1, 0));
  await waitForValue(`return document.getElementById("editor").selectionEnd;`, 0);
}

const editorBox = () =>
  driver().executeScript(`
    const { left, top, right, bottom } = document.getElementById("editor-scroller").getBoundingClientRect();
    return { left, top, right, bottom };`);

describe("the mouse in the real window", () => {
  before(async () => {
    profile = makeProfile();
    const file = join(profile.home, "mouse.txt");
    writeFileSync(file, text);
    session = await startEditor(profile, { args: [file] });
    await waitFor(driver(), `return document.getElementById("editor").value.length === ${text.length};`);
    await waitFor(driver(), `return document.getElementById("highlight-layer").children.length === ${lines.length};`);
    screen = await driver().executeScript("return { x: window.screenX, y: window.screenY, ratio: window.devicePixelRatio };");
    assert.equal(screen.ratio, 1, "client pixels are screen pixels");
  });

  after(async () => {
    await session?.stop();
    profile?.remove();
  });

  test("a click puts the caret before the character under the pointer and lays the input line there", async () => {
    // Rows alternate: two quick clicks close together would make a double click.
    const cases = [
      { name: "plain text", row: 1, column: 6, fraction: 1 / 3, caret: 6 },
      { name: "on a tab", row: 2, column: 0, fraction: 1 / 3, caret: 0 },
      { name: "right part of a character", row: 1, column: 9, fraction: 0.8, caret: 10 },
      { name: "after a tab", row: 2, column: 1, fraction: 1 / 3, caret: 1 },
      { name: "on a wide character", row: 3, column: 1, fraction: 1 / 3, caret: 1 },
      { name: "after two tabs", row: 2, column: 3, fraction: 1 / 3, caret: 3 },
      { name: "after wide characters", row: 3, column: 5, fraction: 1 / 3, caret: 5 },
      { name: "right part of a tab", row: 2, column: 2, fraction: 0.8, caret: 3 },
      { name: "wide after narrow", row: 3, column: 12, fraction: 1 / 3, caret: 12 },
    ];
    for (const { name, row, column, fraction, caret } of cases) {
      await click(await characterPoint(row, column, fraction));
      const offset = offsetOf(row, caret);
      await waitForValue(
        `const input = document.getElementById("input-line-editor");
         return [document.getElementById("editor").selectionStart, document.activeElement.id, input.value, input.selectionStart];`,
        [offset, "input-line-editor", lines[row - 1], caret],
      ).catch((error) => assert.fail(`${name}: ${error.message}`));
    }
    // The input line now lies over the clicked row.
    const placed = await driver().executeScript(`
      const input = document.getElementById("input-line-editor").getBoundingClientRect();
      const row = document.getElementById("highlight-layer").children[2].getBoundingClientRect();
      return Math.abs(input.top + input.height / 2 - (row.top + row.height / 2)) < 2;`);
    assert.ok(placed, "the input line sits on row 3");
  });

  test("a click on a line number selects that line with its line break", async () => {
    await resetCaret();
    const box = await driver().executeScript(`
      const { left, right, top, bottom } = document.getElementById("line-numbers").children[2].getBoundingClientRect();
      return { left, right, top, bottom };`);
    await click({ x: Math.round(screen.x + (box.left + box.right) / 2), y: Math.round(screen.y + (box.top + box.bottom) / 2) });
    await waitForValue(`const e = document.getElementById("editor"); return [e.selectionStart, e.selectionEnd];`, [
      offsetOf(3, 0),
      offsetOf(4, 0),
    ]);
  });

  test("a drag selects from the press to the release across lines, and Shift+click keeps its fixed end", async () => {
    const cases = [
      {
        name: "forward",
        from: [1, 2],
        to: [3, 4],
        selection: [offsetOf(1, 2), offsetOf(3, 4)],
        direction: "forward",
        shiftTo: [2, 1],
        extended: [offsetOf(1, 2), offsetOf(2, 1)],
      },
      {
        name: "backward",
        from: [3, 4],
        to: [1, 2],
        selection: [offsetOf(1, 2), offsetOf(3, 4)],
        direction: "backward",
        shiftTo: [2, 1],
        extended: [offsetOf(2, 1), offsetOf(3, 4)],
      },
    ];
    for (const { name, from, to, selection, direction, shiftTo, extended } of cases) {
      await resetCaret();
      const start = await characterPoint(...from);
      const end = await characterPoint(...to);
      const middle = { x: Math.round((start.x + end.x) / 2), y: Math.round((start.y + end.y) / 2) };
      drag(start, middle, end);
      await waitForValue(
        `const e = document.getElementById("editor"); return [e.selectionStart, e.selectionEnd, e.selectionDirection, document.activeElement.id];`,
        [...selection, direction, "editor"],
      ).catch((error) => assert.fail(`${name} drag: ${error.message}`));
      await click(await characterPoint(...shiftTo), ["shift"]);
      await waitForValue(`const e = document.getElementById("editor"); return [e.selectionStart, e.selectionEnd];`, extended).catch(
        (error) => assert.fail(`${name} Shift+click: ${error.message}`),
      );
    }
  });

  test("a drag beyond the editor's bottom or top edge scrolls one line per move", async () => {
    await resetCaret();
    const lineHeight = await driver().executeScript(`return parseFloat(getComputedStyle(document.getElementById("editor")).lineHeight);`);
    const box = await editorBox();
    const start = await characterPoint(2, 1);
    const below = { x: start.x, y: Math.round(screen.y + box.bottom + 8) };
    const above = { x: start.x, y: Math.round(screen.y + box.top - 8) };
    const scrollTop = `return Math.round(document.getElementById("editor-scroller").scrollTop);`;
    xdotool("mousemove", start.x, start.y, "mousedown", 1);
    for (let step = 1; step <= 3; step += 1) {
      // Alternate between two points so every step is a real move.
      xdotool("mousemove", below.x + (step % 2), below.y);
      await waitForValue(scrollTop, Math.round(step * lineHeight));
    }
    xdotool("mousemove", above.x, above.y);
    await waitForValue(scrollTop, Math.round(2 * lineHeight));
    xdotool("mousemove", below.x, below.y);
    await waitForValue(scrollTop, Math.round(3 * lineHeight));
    xdotool("mouseup", 1);
    // The selection reaches from the press into the last row in view.
    const selection = await readSelection();
    assert.equal(selection.start, offsetOf(2, 1));
    const lastRow = await driver().executeScript(`
      const style = getComputedStyle(document.getElementById("editor"));
      const scroller = document.getElementById("editor-scroller");
      return Math.floor((scroller.scrollTop + scroller.clientHeight - parseFloat(style.paddingTop) - 1) / parseFloat(style.lineHeight)) + 1;`);
    const endRow = text.slice(0, selection.end).split("\n").length;
    assert.ok(Math.abs(endRow - lastRow) <= 1, `selection ends on row ${endRow}, last row in view ${lastRow}`);
    await driver().executeScript(`document.getElementById("editor-scroller").scrollTop = 0;`);
  });

  test("a double click selects the quoted token, with its at sign", async () => {
    for (const { word, column } of [
      { word: "word", column: lines[3].indexOf("word") + 1 },
      { word: "@word", column: lines[3].indexOf("@word") + 2 },
    ]) {
      await resetCaret();
      const point = await characterPoint(4, column, 0.5);
      xdotool("mousemove", point.x, point.y, "click", "--repeat", 2, "--delay", 80, 1);
      const start = lines[3].indexOf(word);
      await waitForValue(
        `const input = document.getElementById("input-line-editor");
         const area = document.activeElement === input ? input : document.getElementById("editor");
         return area.value.slice(area.selectionStart, area.selectionEnd);`,
        word,
      );
      const selection = await readSelection();
      assert.deepEqual([selection.start, selection.end], [offsetOf(4, start), offsetOf(4, start + word.length)], word);
    }
  });

  test("the caret, its selection, the scroll and the focus come back after a window resize", async () => {
    await resetCaret();
    const lineHeight = await driver().executeScript(`return parseFloat(getComputedStyle(document.getElementById("editor")).lineHeight);`);
    const scrollTop = Math.round(10 * lineHeight);
    await driver().executeScript(`document.getElementById("editor-scroller").scrollTop = ${scrollTop};`);
    await waitForValue(`return Math.round(document.getElementById("highlight-layer").getBoundingClientRect().top - document.getElementById("editor-scroller").getBoundingClientRect().top);`, -scrollTop);
    await click(await characterPoint(14, 2));
    await click(await characterPoint(14, 8), ["shift"]);
    await waitForValue(
      `const input = document.getElementById("input-line-editor");
       return [document.activeElement.id, input.selectionStart, input.selectionEnd];`,
      ["input-line-editor", 2, 8],
    );
    const window = execFileSync("xdotool", ["search", "--onlyvisible", "--name", "^Nebri$"]).toString().trim().split("\n")[0];
    const size = await driver().executeScript("return [window.outerWidth, window.outerHeight];");
    // The focus drops to the page, as a window manager may take it during a
    // resize; the remembered state brings it back.
    await driver().executeScript(`document.activeElement.blur();`);
    xdotool("windowsize", window, size[0] - 60, size[1] - 40);
    try {
      await waitFor(driver(), `return window.outerWidth === ${size[0] - 60};`);
      await waitForValue(
        `const input = document.getElementById("input-line-editor");
         const editor = document.getElementById("editor");
         return [document.activeElement.id, input.value, input.selectionStart, input.selectionEnd,
           editor.selectionStart, editor.selectionEnd, Math.round(document.getElementById("editor-scroller").scrollTop)];`,
        ["input-line-editor", lines[13], 2, 8, offsetOf(14, 2), offsetOf(14, 8), scrollTop],
      );
    } finally {
      xdotool("windowsize", window, ...size);
      await driver().executeScript(`document.getElementById("editor-scroller").scrollTop = 0;`);
    }
  });
});

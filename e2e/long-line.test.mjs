// A 1 MB one-line script in the real window: scrolled sideways, the drawn
// row shows the document's own text at the screen's columns; typing in the
// middle and at the end adds exactly the typed text, while both text areas
// and the drawn rows hold a bounded window of the line. The same line among
// short ones: typing at its end, caret keys across the edge of the input
// line's window, undo and save give exact texts while #editor holds a window.
// With lines wrapped, the line is drawn and held by a window of its rows:
// typing at its end is exact, the caret is on the drawn text's last row, and
// scrolled to its middle the row draws the document's text there.
import { after, before, describe, test } from "node:test";
import assert from "node:assert/strict";
import { readFileSync, statSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { Key } from "selenium-webdriver";
import { chooseLineWrap, makeProfile, readUntil, startEditor, until, waitFor } from "./harness.mjs";
import { chord, editorText, waitForEditorText } from "./editor-input.mjs";
import { longLines, openFileScript, shownLength } from "./big-input.mjs";

let profile;
let session;
const driver = () => session.driver;
const text = longLines(1000000)[0].text;

/** What the page holds of the line now: the row's window and its text, the input line's text. */
const heldScript = `
  const row = document.querySelector('#highlight-layer .syntax-line[data-line="1"]');
  const lead = row?.querySelector(":scope > .column-window-lead");
  const input = document.getElementById("input-line-editor");
  return {
    start: lead ? Number(lead.dataset.windowStart) : null,
    end: lead ? Number(lead.dataset.windowEnd) : null,
    drawn: row ? row.textContent.length : 0,
    drawnText: row ? row.textContent : "",
    input: input.hidden ? null : input.value.length,
    area: document.getElementById("editor").value.length,
    scrollWidth: document.getElementById("editor-horizontal-scrollbar").scrollWidth,
    scrollLeft: document.getElementById("editor-horizontal-scrollbar").scrollLeft,
    cell: (() => {
      const probe = document.createElement("span");
      probe.textContent = "0".repeat(100);
      document.getElementById("highlight-layer").append(probe);
      const width = probe.getBoundingClientRect().width / 100;
      probe.remove();
      return width;
    })(),
  };`;

/** Starts the editor with a home of its own and opens `content` there as the file `name`; answers its path. */
async function startWithFile(name, content) {
  profile = makeProfile();
  session = await startEditor(profile, { waitForStart: true });
  const path = join(profile.home, name);
  writeFileSync(path, content);
  const opened = await driver().executeAsyncScript(openFileScript(path, content.length), 600000);
  assert.ok(opened.finished, "the file opened");
  return path;
}

async function stopEditor() {
  await session?.stop();
  profile?.remove();
}

describe("a 1 MB line", { concurrency: false }, () => {
  before(() => startWithFile("one-line.js", text));
  after(stopEditor);

  test("scrolled sideways, the row shows the line's own text at the screen, from a bounded window", async () => {
    const held = await driver().executeScript(heldScript);
    assert.ok(held.scrollWidth > text.length * held.cell * 0.9, `the scroll range (${held.scrollWidth} px) spans the whole line`);
    for (const share of [0.5, 1, 0.25]) {
      await driver().executeScript(
        `const bar = document.getElementById("editor-horizontal-scrollbar");
         bar.scrollLeft = (bar.scrollWidth - bar.clientWidth) * arguments[0];
         bar.dispatchEvent(new Event("scroll"));`,
        share,
      );
      const column = await driver().executeScript(
        `const bar = document.getElementById("editor-horizontal-scrollbar"); return Math.floor(bar.scrollLeft / arguments[0]);`,
        held.cell,
      );
      const now = await readUntil(driver(), heldScript, (held) => held.start !== null && held.start <= column && held.end >= Math.min(text.length, column + 100));
      assert.ok(now.drawn < 20000, `the row draws ${now.drawn} characters, not the whole line`);
      assert.equal(now.drawnText, text.slice(now.start, now.end), `the row's text at ${share} of the line is the document's`);
    }
  });

  test("typing in the middle and at its end is exact, and the input line holds a window", async () => {
    await driver().executeScript(`document.getElementById("editor").focus()`);
    await chord(driver(), [Key.CONTROL], Key.HOME);
    for (let step = 0; step < 3; step += 1) await chord(driver(), [Key.CONTROL], Key.ARROW_RIGHT);
    await driver().actions().sendKeys("Q").perform();
    await waitFor(driver(), `return ${shownLength(text.length + 1)}`);
    const caret = await driver().executeScript(`
      const input = document.getElementById("input-line-editor");
      return input.hidden ? null : input.selectionStart;`);
    assert.notEqual(caret, null, "the input line takes the keys");
    await chord(driver(), [Key.CONTROL], Key.END);
    await driver().actions().sendKeys("ab]").perform();
    await waitFor(driver(), `return ${shownLength(text.length + 4)}`);
    const held = await driver().executeScript(heldScript);
    assert.ok(held.input !== null && held.input < 20000, `the input line holds ${held.input} characters`);
    assert.ok(held.area < 40000, `#editor holds ${held.area} characters`);
    const stored = await editorText(driver());
    assert.equal(stored.length, text.length + 4);
    const at = stored.indexOf("Q");
    assert.ok(at > 0 && at < 40, `"Q" typed near the start (at ${at})`);
    assert.equal(stored, `${text.slice(0, at)}Q${text.slice(at)}ab]`);
  });

  test("at the line's end, typed at and scrolled sideways, the input line's text and whitespace marks lie on the drawn line's", async () => {
    // Where the drawn line's last character ends, the input line's whitespace marks' and the input line's text (its caret, at its end).
    const ends = `
      const lastGlyph = (element) => {
        const walker = document.createTreeWalker(element, NodeFilter.SHOW_TEXT);
        let last = null;
        for (let node = walker.nextNode(); node; node = walker.nextNode()) if (node.length > 0) last = node;
        const range = document.createRange();
        range.setStart(last, last.length - 1);
        range.setEnd(last, last.length);
        return range.getBoundingClientRect();
      };
      const input = document.getElementById("input-line-editor");
      const editing = document.getElementById("editing-line-layer");
      const glyph = lastGlyph(editing.hidden ? document.querySelector('#highlight-layer .syntax-line[data-line="1"]') : editing);
      const box = input.getBoundingClientRect();
      return {
        drawn: glyph.right,
        marks: lastGlyph(document.getElementById("input-line-whitespace-layer")).right,
        input: input.hidden ? null : box.left + parseFloat(getComputedStyle(input).paddingLeft) + input.value.length * glyph.width - input.scrollLeft,
        caretAtEnd: input.selectionEnd === input.value.length,
      };`;
    const check = async (when) => {
      await driver().executeAsyncScript(`requestAnimationFrame(() => requestAnimationFrame(arguments[0]))`);
      const { drawn, marks, input, caretAtEnd } = await driver().executeScript(ends);
      assert.ok(input !== null && caretAtEnd, `${when}: the input line holds the caret at its end`);
      assert.ok(Math.abs(drawn - input) < 1.5, `${when}: the input line's text ends at ${input}, the drawn line's at ${drawn}`);
      assert.ok(Math.abs(drawn - marks) < 1.5, `${when}: the whitespace marks end at ${marks}, the drawn line's at ${drawn}`);
    };
    await chord(driver(), [Key.CONTROL], Key.END);
    await check("at the end");
    await driver().actions().sendKeys("cd").perform();
    await waitFor(driver(), `return ${shownLength(text.length + 6)}`);
    await check("typed at the end");
    for (const by of [-150, -300, 200]) {
      await driver().executeScript(
        `const bar = document.getElementById("editor-horizontal-scrollbar");
         bar.scrollLeft += arguments[0];
         bar.dispatchEvent(new Event("scroll"));`,
        by,
      );
      await check(`scrolled by ${by} px`);
    }
  });
});

describe("a 1 MB line among short lines", { concurrency: false }, () => {
  // Tokens that differ from each other, so any part of the line is found once.
  const long = Array.from({ length: 150000 }, (_, index) => `v${index}`).join(",");
  const content = `first line\nsecond line\n${long}\nfourth line\n`;
  const longStart = content.indexOf(long);
  let path;

  /** What the input line and #editor hold. */
  const caretScript = `
    const input = document.getElementById("input-line-editor");
    return {
      input: input.hidden ? null : input.value.length,
      area: document.getElementById("editor").value.length,
      count: document.getElementById("document-count").textContent,
    };`;

  before(async () => {
    path = await startWithFile("among.js", content);
  });
  after(stopEditor);

  test("typing at its end is exact while both text areas hold a window, and undo gives the text back", async () => {
    await driver().executeScript(`document.getElementById("editor").focus()`);
    await chord(driver(), [Key.CONTROL], Key.HOME);
    await driver().actions().sendKeys(Key.ARROW_DOWN, Key.ARROW_DOWN, Key.END).perform();
    await driver().actions().sendKeys("xyz").perform();
    const typed = `${content.slice(0, longStart + long.length)}xyz${content.slice(longStart + long.length)}`;
    await waitFor(driver(), `return ${shownLength(typed.length)}`);
    await waitForEditorText(driver(), typed);
    const held = await driver().executeScript(caretScript);
    assert.ok(held.input !== null && held.input < 20000, `the input line holds ${held.input} characters`);
    assert.ok(held.area < 40000, `#editor holds ${held.area} characters`);
    for (let key = 0; key < 3; key += 1) await chord(driver(), [Key.CONTROL], "z");
    await waitForEditorText(driver(), content);
  });

  test("caret keys across the edge of the input line's window land where they would in the whole line", async () => {
    await driver().executeScript(`document.getElementById("editor").focus()`);
    await chord(driver(), [Key.CONTROL], Key.HOME);
    await driver().actions().sendKeys(Key.ARROW_DOWN, Key.ARROW_DOWN, Key.END).perform();
    const current = await editorText(driver());
    await waitFor(driver(), `return document.activeElement?.id === "input-line-editor"`);
    // The caret goes near the start of the input line's window, then keys take it past that edge.
    const placed = 400;
    const steps = 50;
    const shown = await driver().executeScript(
      `const input = document.getElementById("input-line-editor");
       input.setSelectionRange(arguments[0], arguments[0]);
       return input.value.slice(0, 80);`,
      placed,
    );
    const windowStart = current.indexOf(shown);
    assert.ok(windowStart > longStart && current.indexOf(shown, windowStart + 1) === -1, "the window's text is found once in the line");
    let actions = driver().actions();
    for (let step = 0; step < steps; step += 1) actions = actions.sendKeys(Key.ARROW_LEFT);
    await actions.sendKeys("Q").perform();
    const at = windowStart + placed - steps;
    const expected = `${current.slice(0, at)}Q${current.slice(at)}`;
    await waitForEditorText(driver(), expected);
    await driver().actions().sendKeys(Key.ARROW_DOWN, Key.HOME, "R").perform();
    const next = expected.indexOf("fourth line");
    await waitForEditorText(driver(), `${expected.slice(0, next)}R${expected.slice(next)}`);
    const held = await driver().executeScript(caretScript);
    assert.ok(held.area < 40000, `#editor holds ${held.area} characters`);
  });

  test("save writes the exact text", async () => {
    const expected = await editorText(driver());
    await chord(driver(), [Key.CONTROL], "s");
    const wanted = Buffer.byteLength(expected);
    await until(() => statSync(path).size, (size) => size === wanted);
    assert.equal(readFileSync(path, "utf8"), expected);
  });
});

describe("a 1 MB line with lines wrapped", { concurrency: false }, () => {
  /** The drawn row's window, #editor's, and where each box and the caret are on screen. */
  const wrappedScript = `
    const row = document.querySelector('#highlight-layer .syntax-line[data-line="1"]');
    const lead = row?.querySelector(":scope > .row-window-lead");
    const drawn = row?.querySelector(":scope > .cell-wrap");
    const area = document.getElementById("editor");
    const view = document.getElementById("editor-scroller").getBoundingClientRect();
    const box = (element) => { const rect = element.getBoundingClientRect(); return { top: rect.top, bottom: rect.bottom }; };
    return {
      start: lead ? Number(lead.dataset.windowStart) : null,
      end: lead ? Number(lead.dataset.windowEnd) : null,
      drawnText: drawn ? drawn.textContent : null,
      drawnBox: drawn ? box(drawn) : null,
      area: area.value.length,
      areaText: area.value,
      // The text's own box: padding taken off.
      areaBox: (() => {
        const style = getComputedStyle(area);
        const rect = area.getBoundingClientRect();
        return { top: rect.top + parseFloat(style.paddingTop), bottom: rect.bottom - parseFloat(style.paddingBottom) };
      })(),
      rowHeight: parseFloat(getComputedStyle(area).lineHeight),
      caret: area.selectionStart === area.selectionEnd ? area.selectionStart : null,
      view: { top: view.top, bottom: view.bottom },
    };`;

  before(async () => {
    await startWithFile("one-line.js", text);
    await chooseLineWrap(driver(), "wrap");
  });
  after(stopEditor);

  test("typing at its end is exact, the caret after the typed text on screen, where the drawn window ends", async () => {
    await driver().executeScript(`document.getElementById("editor").focus()`);
    await chord(driver(), [Key.CONTROL], Key.END);
    await driver().actions().sendKeys("xyz").perform();
    await waitFor(driver(), `return ${shownLength(text.length + 3)}`);
    await waitForEditorText(driver(), `${text}xyz`);
    const held = await readUntil(driver(), wrappedScript, (seen) => seen.end === text.length + 3);
    assert.ok(held.area < 20000 && held.drawnText.length < 20000, `#editor holds ${held.area} characters, the row draws ${held.drawnText.length}`);
    assert.equal(held.drawnText, `${text}xyz`.slice(held.start, held.end), "the row draws the document's text");
    assert.ok(held.areaText.endsWith("xyz") && held.caret === held.area, `the caret (${held.caret}) is after the typed text, at the end of what #editor holds (${held.area}: …${JSON.stringify(held.areaText.slice(-12))})`);
    // Both hold whole rows up to the line's end on the same grid: #editor's rows lie on the drawn rows, its last (the caret's) on screen.
    assert.ok(held.drawnText.endsWith(held.areaText), "#editor holds the drawn window's last rows");
    assert.ok(Math.abs(held.areaBox.bottom - held.drawnBox.bottom) < 1, `#editor's text ends where the drawn window does (${held.areaBox.bottom}, ${held.drawnBox.bottom})`);
    const rows = (held.areaBox.top - held.drawnBox.top) / held.rowHeight;
    assert.ok(Math.abs(rows - Math.round(rows)) < 0.05, `#editor's first row lies on a drawn row (${rows} rows down)`);
    assert.ok(held.drawnBox.bottom > held.view.top && held.drawnBox.bottom <= held.view.bottom + 1, "the caret's row is on screen");
  });

  test("scrolled to its middle, the row draws the document's text there from a bounded window", async () => {
    const current = await editorText(driver());
    await driver().executeScript(`const scroller = document.getElementById("editor-scroller"); scroller.scrollTop = scroller.scrollHeight / 2;`);
    const held = await readUntil(driver(), wrappedScript, (seen) => seen.drawnBox !== null && seen.drawnBox.top <= seen.view.top && seen.drawnBox.bottom >= seen.view.bottom);
    assert.ok(held.start > current.length / 4 && held.end < (current.length * 3) / 4, `the window [${held.start}, ${held.end}) is in the middle`);
    assert.equal(held.drawnText, current.slice(held.start, held.end), "the row draws the document's text");
  });

  test("a click on a drawn character far from the caret puts the caret before it", async () => {
    const current = await editorText(driver());
    // A character in the middle of the drawn window, on screen (its left half).
    const point = await driver().executeScript(`
      const part = document.querySelector('#highlight-layer .syntax-line[data-line="1"] > .cell-wrap');
      const view = document.getElementById("editor-scroller").getBoundingClientRect();
      const walker = document.createTreeWalker(part, NodeFilter.SHOW_TEXT);
      let before = 0;
      for (let node = walker.nextNode(); node; node = walker.nextNode()) {
        for (let at = 0; at < node.length; at += 1) {
          const range = document.createRange();
          range.setStart(node, at);
          range.setEnd(node, at + 1);
          const box = range.getBoundingClientRect();
          if (box.top > view.top + view.height / 2 && box.width > 0) return { x: box.left + box.width / 4, y: box.top + box.height / 2, index: before + at };
        }
        before += node.length;
      }
      return null;`);
    assert.ok(point, "a drawn character is on screen");
    const start = await driver().executeScript(`return Number(document.querySelector('#highlight-layer .syntax-line[data-line="1"] > .row-window-lead').dataset.windowStart)`);
    await driver().actions().move({ x: Math.round(point.x), y: Math.round(point.y) }).click().perform();
    await driver().actions().sendKeys("Q").perform();
    const at = start + point.index;
    await waitFor(driver(), `return ${shownLength(current.length + 1)}`);
    const typed = await editorText(driver());
    assert.equal(typed.indexOf("Q"), at, "Q is typed before the clicked character");
    assert.equal(typed, `${current.slice(0, at)}Q${current.slice(at)}`);
  });
});

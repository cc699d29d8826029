// Large documents in the real window: only the rows near the screen are
// drawn, so what lies far off must appear, right, once it is scrolled to:
// the highlighting of the last rows of a 1 MiB file, a block comment opened
// thousands of lines above, a bracket match, an unmatched bracket and a find
// match far away; wrapped rows keep their line numbers after a resize. The
// text area holds only the lines near the screen, yet scrolls as wide as the
// longest line, and select all followed by Shift+arrow, a composition or a
// delete acts on the whole text (and undo gives it back exactly); typing into
// a file that is still being drawn loses nothing, and a file past the
// large-file size edited as soon as it shows saves exactly what was typed.
import { after, before, describe, test } from "node:test";
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { readdirSync, readFileSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { Key } from "selenium-webdriver";
import { chooseLineWrap, makeProfile, replayComposition, startEditor, until, waitFor } from "./harness.mjs";
import { ALIGNED } from "./row-alignment.mjs";
import { chord, waitForEditorText } from "./editor-input.mjs";

let profile;
let session;
const driver = () => session.driver;

function lines(count, make) {
  return Array.from({ length: count }, (_, index) => make(index + 1)).join("\n");
}

/** About 1 MiB of JavaScript-like rows. */
const bigText = lines(14000, (line) => `const value${line} = compute(${line}, "text ${line}", [1, 2, 3]); // row ${line}`);
const commentText = `/* a comment opened on the first line\n${lines(10500, (line) => `  let inside${line} = ${line};`)}\n*/\nconst after = 1;`;
const bracketText = `function outer() {\n${lines(15000, (line) => (line === 14000 ? "  call(1));" : `  call(${line});`))}\n}`;
const wrapText = lines(3000, (line) => (line % 10 === 0 ? `// ${"a long wrapped row ".repeat(12)}${line}` : `let short${line} = ${line};`));
/** A needle near the top and one 15,000 lines below, and the longest line far below the first screen. */
const farText = lines(15000, (line) => (line === 3 || line === 15000 ? `a needle on line ${line}` : line === 9000 ? `wide ${"x".repeat(600)}` : `line ${line}`));

const files = { "big.js": bigText, "comment.js": commentText, "brackets.js": bracketText, "wrap.js": wrapText, "far.txt": farText };

/** The status bar's count for a text: what the user reads of its size (#editor holds a long text only in part). */
function countText(text) {
  return `${text.split("\n").length} rows / ${text.length} chars`;
}

/** Waits until the status bar shows the count of `text`. */
function waitForCount(text) {
  return waitFor(driver(), `return document.getElementById("document-count").textContent === arguments[0] ? true : null`, countText(text));
}

async function showTab(name) {
  await driver().executeScript(
    `const tab = [...document.querySelectorAll("#tab-list .tab")].find((button) => button.textContent.includes(arguments[0]));
     tab.click();`,
    name,
  );
  await waitFor(
    driver(),
    `return document.getElementById("document-count").textContent === arguments[0]
      && document.querySelector("#tab-list .tab[data-active='true']")?.textContent.includes(arguments[1])
      && document.getElementById("editor-render-loader").dataset.visible !== "true"`,
    countText(files[name]),
    name,
  );
}

/** Scrolls the text area so that the 1-based line is near the top of the view. */
async function scrollToLine(line) {
  await driver().executeScript(
    `const scroller = document.getElementById("editor-scroller");
     scroller.scrollTop = (arguments[0] - 3) * parseFloat(getComputedStyle(document.getElementById("editor")).lineHeight);
     scroller.dispatchEvent(new Event("scroll"));`,
    line,
  );
}

/** Gives #editor the focus (not the input line), as a click in a selection would. */
const focusEditor = () => driver().executeScript(`document.getElementById("input-line-editor").blur(); document.getElementById("editor").focus();`);

/** Script text: the active tab's dirty dot is shown (its text differs from the file's, by as little as one character). */
const dirtyDotShown = `document.querySelector("#tab-list .tab[data-active='true'] .dirty-dot").dataset.visible === "true"`;
const waitUntilClean = () => waitFor(driver(), `return !(${dirtyDotShown})`);

/**
 * The drawn row of a line once it is drawn and the highlighting of the
 * document is over (unmatched pairs are known only then): its text and the
 * classes inside it.
 */
function drawnRow(line) {
  return waitFor(
    driver(),
    `const row = document.querySelector('#highlight-layer > [data-line="${line}"]');
     const drawing = document.querySelector(".editor-area").dataset.deferredHighlight === "true";
     return row && !drawing && !row.classList.contains("is-pending-highlight") ? { text: row.textContent, keyword: !!row.querySelector(".hljs-keyword"),
       comment: !!row.querySelector(".multiline-comment"), unmatched: !!row.querySelector(".unmatched-pair") } : null;`,
  );
}

/** Writes `text` to `path` and opens it as the shell does for a file given to a running window. */
async function openFile(path, text) {
  writeFileSync(path, text);
  await driver().executeScript(
    `const id = Math.floor(Math.random() * 1e9);
     document.dispatchEvent(new CustomEvent("nebri:call", { detail: JSON.stringify({
       id, command: "shell:event|emit", args: { event: "open-files", payload: { paths: [arguments[0]] } } }) }));`,
    path,
  );
  await waitForCount(text);
}

/** Puts the caret at the start of the 1-based line, scrolled there first (#editor holds only the lines near the screen). */
async function caretAtLineStart(line, lineText) {
  await waitFor(
    driver(),
    `const editor = document.getElementById("editor");
     const input = document.getElementById("input-line-editor");
     if (document.activeElement === input && input.value === arguments[1] && input.selectionStart === 0) return true;
     document.getElementById("editor-scroller").scrollTop = (arguments[0] - 3) * parseFloat(getComputedStyle(editor).lineHeight);
     // The line's start in #editor, whose first line may be the file's first.
     const offset = ("\\n" + editor.value).indexOf("\\n" + arguments[1] + "\\n");
     if (offset < 0) return null;
     input.blur();
     editor.focus();
     editor.setSelectionRange(offset, offset);
     editor.dispatchEvent(new Event("select"));
     return null;`,
    line,
    lineText,
  );
}

describe("large documents in the real window", () => {
  before(async () => {
    profile = makeProfile();
    const paths = Object.entries(files).map(([name, text]) => {
      const path = join(profile.home, name);
      writeFileSync(path, text);
      return path;
    });
    session = await startEditor(profile, { args: paths });
    await waitFor(driver(), `return document.querySelectorAll("#tab-list .tab").length === ${paths.length}`);
  });

  after(async () => {
    await session?.stop();
    profile?.remove();
  });

  test("the web process renders without WebKit's DMA-BUF renderer", () => {
    const environments = readdirSync("/proc")
      .filter((entry) => /^\d+$/.test(entry))
      .flatMap((entry) => {
        try {
          const command = readFileSync(`/proc/${entry}/cmdline`, "utf8");
          const environment = readFileSync(`/proc/${entry}/environ`, "utf8").split("\0");
          return command.includes("WebKitWebProcess") && environment.includes(`HOME=${profile.home}`) ? [environment] : [];
        } catch {
          return [];
        }
      });
    assert.ok(environments.length > 0, "the editor's web process runs");
    for (const environment of environments) assert.ok(environment.includes("WEBKIT_DISABLE_DMABUF_RENDERER=1"));
  });

  test("a drawn window runs no animation; the render loader's spinner turns only while the loader shows", async () => {
    await showTab("big.js");
    // CSS animations only: the loader's own fades are transitions that end by themselves.
    const running = `return document.getAnimations()
      .filter((animation) => animation instanceof CSSAnimation && animation.playState === "running")
      .map((animation) => animation.effect?.target?.className ?? "")`;
    // An endless animation, even of a hidden element, keeps the web view drawing frames while idle.
    assert.deepEqual(await driver().executeScript(running), []);
    const loader = `document.getElementById("editor-render-loader").dataset.visible`;
    await driver().executeScript(`${loader} = "true"`);
    try {
      assert.deepEqual(await driver().executeScript(running), ["editor-render-spinner"]);
    } finally {
      await driver().executeScript(`${loader} = "false"`);
    }
    assert.deepEqual(await driver().executeScript(running), []);
  });

  test("the last rows of a 1 MiB file are highlighted once scrolled to", async () => {
    await showTab("big.js");
    const drawn = await driver().executeScript("return document.getElementById('highlight-layer').childElementCount");
    assert.ok(drawn < 1000, `only rows near the screen are drawn: ${drawn}`);
    await scrollToLine(14000);
    for (const line of [13999, 14000]) {
      const row = await drawnRow(line);
      assert.equal(row.text, `const value${line} = compute(${line}, "text ${line}", [1, 2, 3]); // row ${line}`);
      assert.ok(row.keyword, `row ${line} is highlighted`);
    }
    const number = await waitFor(driver(), `return document.querySelector('#line-numbers > [data-line="14000"]') ? true : null`);
    assert.ok(number);
    // The minimap draws the rows its track shows: the end of the document now.
    const minimapRow = await waitFor(driver(), `return document.querySelector('#minimap-content > [data-line="14000"]')?.textContent ?? null`);
    assert.equal(minimapRow, `const value14000 = compute(14000, "text 14000", [1, 2, 3]); // row 14000`);
    const minimapRows = await driver().executeScript("return document.getElementById('minimap-content').childElementCount");
    assert.ok(minimapRows < 14000, `the minimap draws part of the document: ${minimapRows}`);
  });

  test("a page of scrolling at a time: the rows on screen are drawn in the scroll's own frame and show their lines; the rows around them and the text area follow", async () => {
    await showTab("big.js");
    await scrollToLine(1);
    const bigLines = bigText.split("\n");
    // Read in the animation frame of the scroll, after its scroll event: what that frame paints.
    const PAGE_DOWN = `
      const done = arguments[0];
      const scroller = document.getElementById("editor-scroller");
      const editor = document.getElementById("editor");
      scroller.scrollTop += scroller.clientHeight;
      requestAnimationFrame(() => {
        const rowHeight = parseFloat(getComputedStyle(editor).lineHeight);
        const top = Math.max(0, scroller.scrollTop - parseFloat(getComputedStyle(editor).paddingTop));
        const first = Math.floor(top / rowHeight) + 1;
        const last = Math.floor((top + scroller.clientHeight - 1) / rowHeight) + 1;
        const rows = [];
        for (let line = first; line <= last; line += 1) {
          rows.push([line, document.querySelector('#highlight-layer > [data-line="' + line + '"]')?.textContent ?? null,
            document.querySelector('#line-numbers > [data-line="' + line + '"]') !== null]);
        }
        done({ first, last, rows });
      });`;
    let screen = null;
    for (let page = 0; page < 12; page += 1) {
      screen = await driver().executeAsyncScript(PAGE_DOWN);
      for (const [line, text, numbered] of screen.rows) {
        if (line > bigLines.length) continue;
        assert.equal(text, bigLines[line - 1], `page ${page + 1}: row ${line} as its scroll was painted`);
        assert.ok(numbered, `page ${page + 1}: row ${line} has its number`);
      }
    }
    // After the frames that follow, rows below and above the screen are drawn
    // too, and the text area holds the lines on screen.
    const { first, last } = screen;
    await waitFor(
      driver(),
      `const drawn = (line) => document.querySelector('#highlight-layer > [data-line="' + line + '"]') !== null;
       return drawn(arguments[0] - 20) && drawn(arguments[1] + 20) ? true : null`,
      first,
      last,
    );
    const area = await waitFor(
      driver(),
      `const value = document.getElementById("editor").value;
       return value.includes(arguments[0]) && value.includes(arguments[1]) ? value : null`,
      bigLines[first - 1],
      bigLines[last - 1],
    );
    assert.ok(area.length < bigText.length / 4, `the text area holds part of the document: ${area.length} characters`);
    const shown = await driver().executeScript(
      `return { rows: [...document.querySelectorAll("#highlight-layer > [data-line]")].map((row) => [Number(row.dataset.line), row.textContent]),
        numbers: [...document.querySelectorAll("#line-numbers > [data-line]")].map((row) => Number(row.dataset.line)),
        minimap: [...document.querySelectorAll("#minimap-content > [data-line]")].map((row) => [Number(row.dataset.line), row.textContent]) }`,
    );
    for (const [line, text] of shown.rows) assert.equal(text, bigLines[line - 1], `row ${line}`);
    assert.deepEqual(shown.numbers, shown.rows.map(([line]) => line), "the gutter numbers the drawn rows");
    assert.ok(shown.minimap.some(([line]) => line === first), "the minimap draws the rows on screen");
    for (const [line, text] of shown.minimap) assert.equal(text, bigLines[line - 1], `minimap row ${line}`);
  });

  test("a block comment opened on the first line colours a row 10,000 lines below", async () => {
    await showTab("comment.js");
    await scrollToLine(10001);
    assert.ok((await drawnRow(10001)).comment, "row 10,001 lies inside the comment");
    await scrollToLine(10500);
    assert.equal((await drawnRow(10503)).comment, false, "the row after the comment's end is code");
    // Closing the comment on its first line turns the rows below it back into code.
    await driver().executeScript(
      `const editor = document.getElementById("editor");
       editor.focus();
       const scroller = document.getElementById("editor-scroller");
       scroller.scrollTop = 0;
       scroller.dispatchEvent(new Event("scroll"));`,
    );
    await driver().actions().keyDown(Key.CONTROL).sendKeys(Key.HOME).keyUp(Key.CONTROL).sendKeys(Key.END).perform();
    for (const key of " */") await driver().actions().sendKeys(key).perform();
    const closed = commentText.replace("first line\n", "first line */\n");
    await waitForCount(closed);
    await scrollToLine(10001);
    const row = await drawnRow(10001);
    assert.equal(row.text, "  let inside10000 = 10000;");
    assert.equal(row.comment, false, "row 10,001 is code once the comment is closed above it");
    assert.ok(row.keyword, "and is highlighted as code");
  });

  test("a bracket match and an unmatched bracket far off appear when scrolled to", async () => {
    await showTab("brackets.js");
    // The caret goes after the opening brace (again, until the switch to the tab has settled and it sticks).
    const placed = await until(async () => {
      await driver().executeScript(
        `const editor = document.getElementById("editor");
         editor.focus();
         editor.setSelectionRange(18, 18);
         editor.dispatchEvent(new Event("select"));`,
      );
      return driver().executeScript(`return document.querySelector('#line-numbers > [data-line="1"].is-bracket-match') !== null`);
    });
    assert.ok(placed, "the opening brace's line is marked");
    await scrollToLine(15000);
    await waitFor(driver(), `return document.querySelector('#line-numbers > [data-line="15002"].is-bracket-match') ? true : null`);
    await scrollToLine(13998);
    assert.ok((await drawnRow(14001)).unmatched, "the extra closing parenthesis is marked");
  });

  test("a find match 15,000 lines below appears when scrolled to", async () => {
    await showTab("far.txt");
    await scrollToLine(1);
    await focusEditor();
    await chord(driver(), [Key.CONTROL], Key.HOME);
    await chord(driver(), [Key.CONTROL], "f");
    await waitFor(driver(), `return document.getElementById("replace-panel").dataset.mode === "find"`);
    const find = driver().findElement({ css: "#replace-find" });
    await find.clear();
    await find.sendKeys("needle", Key.ENTER);
    await waitFor(driver(), `return document.querySelector('#highlight-layer > [data-line="3"] .replace-occurrence.is-active') ? true : null`);
    assert.equal(await driver().executeScript(`return document.querySelector('#highlight-layer > [data-line="15000"]')`), null);
    await scrollToLine(15000);
    const far = await waitFor(driver(), `return document.querySelector('#highlight-layer > [data-line="15000"] .replace-occurrence')?.textContent ?? null`);
    assert.equal(far, "needle");
    await driver().findElement({ css: "#replace-close" }).click();
  });

  test("the text area scrolls as wide as the longest line while holding only the lines near the screen", async () => {
    await showTab("far.txt");
    const range = `const bar = document.getElementById("editor-horizontal-scrollbar");
      const editor = document.getElementById("editor");
      return { shown: !bar.hidden, bar: bar.scrollWidth - bar.clientWidth, area: editor.scrollWidth - editor.clientWidth };`;
    await scrollToLine(9000);
    const width = await waitFor(
      driver(),
      `const row = document.querySelector('#highlight-layer > [data-line="9000"]');
       if (!row) return null;
       const text = document.createRange();
       text.selectNodeContents(row);
       return text.getBoundingClientRect().width;`,
    );
    const clientWidth = await driver().executeScript(`return document.getElementById("editor").clientWidth`);
    const reaches = (seen) => seen.shown && seen.area + clientWidth >= width;
    await scrollToLine(1);
    await waitFor(driver(), `return document.querySelector('#highlight-layer > [data-line="1"]') ? true : null`);
    const atTop = await until(() => driver().executeScript(range), reaches);
    assert.ok(reaches(atTop), `at the top the text area reaches the long line's end: ${JSON.stringify({ atTop, width, clientWidth })}`);
    assert.ok(atTop.bar >= atTop.area, JSON.stringify(atTop));
  });

  for (const { name, act, text } of [
    {
      // The selection keeps its start and its end moves up a line: all up to the end of the line above the last is replaced.
      name: "Shift+Up and a typed character replace all but the last line",
      act: async () => {
        await chord(driver(), [Key.SHIFT], Key.ARROW_UP);
        await driver().actions().sendKeys("x").perform();
      },
      text: "x\na needle on line 15000",
    },
    { name: "a composition takes the place of the whole text", act: () => replayComposition(driver(), `document.getElementById("editor")`), text: "漢字" },
  ]) {
    test(`right after select all, ${name}; undo gives the text back`, async () => {
      await showTab("far.txt");
      await focusEditor();
      await chord(driver(), [Key.CONTROL], "a");
      await act();
      await waitForEditorText(driver(), text);
      for (const [index, line] of text.split("\n").entries()) assert.equal((await drawnRow(index + 1)).text, line);
      await chord(driver(), [Key.CONTROL], "z");
      await waitForCount(farText);
      await waitUntilClean();
    });
  }

  test("wrapped rows and their line numbers stay aligned after a resize", async () => {
    await showTab("wrap.js");
    const chooseWrap = (value) => chooseLineWrap(driver(), value);
    await chooseWrap("wrap");
    const window = execFileSync("xdotool", ["search", "--onlyvisible", "--name", "^Nebri$"]).toString().trim().split("\n")[0];
    const size = await driver().executeScript("return [window.outerWidth, window.outerHeight];");
    try {
      await scrollToLine(2000);
      execFileSync("xdotool", ["windowsize", window, String(size[0] - 200), String(size[1])]);
      await waitFor(driver(), `return window.outerWidth === ${size[0] - 200};`);
      assert.ok(await waitFor(driver(), ALIGNED));
    } finally {
      execFileSync("xdotool", ["windowsize", window, String(size[0]), String(size[1])]);
      await chooseWrap("scroll");
    }
  });

  test("selecting all of a 1 MiB text, deleting it and undoing gives the text back exactly", async () => {
    await showTab("big.js");
    await focusEditor();
    await chord(driver(), [Key.CONTROL], "a");
    await driver().actions().sendKeys(Key.DELETE).perform();
    await waitForCount("");
    assert.equal(await driver().executeScript(`return ${dirtyDotShown}`), true);
    await chord(driver(), [Key.CONTROL], "z");
    await waitForCount(bigText);
    // The dot goes only when the text equals the file's to the last character.
    await waitUntilClean();
    await scrollToLine(1);
    const row = await drawnRow(1);
    assert.equal(row.text, `const value1 = compute(1, "text 1", [1, 2, 3]); // row 1`);
    await scrollToLine(14000);
    assert.equal((await drawnRow(14000)).text, `const value14000 = compute(14000, "text 14000", [1, 2, 3]); // row 14000`);
  });

  test("typing while a large file is still being drawn loses nothing", async () => {
    const path = join(profile.home, "fresh.js");
    const text = lines(20000, (line) => `  const item${line} = [${line}, "${line}"];`);
    await openFile(path, text);
    for (const key of "typed") await driver().actions().sendKeys(key).perform();
    await waitForEditorText(driver(), `typed${text}`);
    // The typed line reaches its row when typing pauses.
    await waitFor(driver(), `return document.querySelector('#highlight-layer > [data-line="1"]')?.textContent === arguments[0] ? true : null`, `typed  const item1 = [1, "1"];`);
    // Once the drawing is over, the typed row and the last rows are highlighted from the typed text.
    await waitFor(driver(), `return document.querySelector(".editor-area").dataset.deferredHighlight === undefined ? true : null`);
    const first = await drawnRow(1);
    assert.equal(first.text, `typed  const item1 = [1, "1"];`);
    assert.ok(first.keyword, "the typed row is highlighted");
    await scrollToLine(20000);
    const last = await drawnRow(20000);
    assert.equal(last.text, `  const item20000 = [20000, "20000"];`);
    assert.ok(last.keyword, "the last row is highlighted");
  });

  test("a file past the large-file size, opened in full and edited at both ends at once, saves exactly the edited text", async () => {
    // About 4 MB: its text and its lines come from the worker that reads long answers; a CR LF file's lines are found on the page.
    const body = lines(60000, (line) => (line % 500 === 0 ? `  const wide${line} = "😀 ${"w".repeat(line % 7000)}";` : `  const item${line} = [${line}, "${line}"]; // 😀 ${line}`));
    for (const [name, lineEnding] of [["lf.js", "\n"], ["crlf.js", "\r\n"]]) {
      const path = join(profile.home, name);
      writeFileSync(path, body.replaceAll("\n", lineEnding));
      await driver().executeScript(
        `const id = Math.floor(Math.random() * 1e9);
         document.dispatchEvent(new CustomEvent("nebri:call", { detail: JSON.stringify({
           id, command: "shell:event|emit", args: { event: "open-files", payload: { paths: [arguments[0]] } } }) }));`,
        path,
      );
      await waitFor(driver(), `const modal = document.getElementById("large-file-modal");
        if (modal.hidden) return null;
        document.getElementById("large-file-full").click();
        return true;`);
      await waitForCount(body);
      // Typed once the caret is in the text, as a user does once the prompt has gone.
      await waitFor(driver(), `return ["editor", "input-line-editor"].includes(document.activeElement?.id) ? true : null`);
      for (const key of "first") await driver().actions().sendKeys(key).perform();
      await chord(driver(), [Key.CONTROL], Key.END);
      for (const key of "last") await driver().actions().sendKeys(key).perform();
      const edited = `first${body}last`;
      await waitForEditorText(driver(), edited);
      await chord(driver(), [Key.CONTROL], "s");
      await waitUntilClean();
      assert.equal(readFileSync(path, "utf8"), edited.replaceAll("\n", lineEnding), name);
      await scrollToLine(59999);
      assert.equal((await drawnRow(59999)).text, body.split("\n")[59998], name);
    }
  });

  test("after a long run of typing in a 20,000-line file, undoing the keys typed since a save gives the saved text exactly", async () => {
    const path = join(profile.home, "typed.js");
    const original = lines(20000, (line) => `  const entry${line} = [${line}, "${line}"];`);
    await openFile(path, original);
    const rows = original.split("\n");
    // Words, spaces and Backspaces that take back some of what the run typed.
    const run = (seed, words) => Array.from({ length: words }, (_, word) => `w${seed}x${word} ` + (word % 3 === 0 ? Key.BACK_SPACE.repeat(2) : "")).join("");
    const typedOf = (keys) => [...keys].reduce((typed, key) => (key === Key.BACK_SPACE ? typed.slice(0, -1) : typed + key), "");
    /** Types a run at the start of each line, checking the whole text after each; the number of keys. */
    const typeRuns = async (places, words) => {
      let count = 0;
      for (const line of places) {
        await caretAtLineStart(line, rows[line - 1]);
        const keys = run(line, words);
        for (let from = 0; from < keys.length; from += 20) await driver().actions().sendKeys(keys.slice(from, from + 20)).perform();
        count += keys.length;
        rows[line - 1] = typedOf(keys) + rows[line - 1];
        await waitForEditorText(driver(), rows.join("\n"));
      }
      return count;
    };
    const long = await typeRuns([19990, 7, 12000, 3500], 8);
    assert.ok(long >= 250, `${long} keys typed`);
    await chord(driver(), [Key.CONTROL], "s");
    await waitUntilClean();
    const saved = rows.join("\n");
    assert.equal(readFileSync(path, "utf8"), saved);
    // Each key is one undo step; the history keeps the last 120.
    const since = await typeRuns([19990, 1, 10000], 3);
    assert.ok(since <= 120, `${since} keys typed since the save`);
    assert.equal(await driver().executeScript(`return ${dirtyDotShown}`), true);
    let undos = driver().actions().keyDown(Key.CONTROL);
    for (let index = 0; index < since; index += 1) undos = undos.sendKeys("z");
    await undos.keyUp(Key.CONTROL).perform();
    await waitForEditorText(driver(), saved);
    await waitUntilClean();
  });
});

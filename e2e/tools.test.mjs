// Line tools in the real window: Ctrl+/ comments the selected lines as one
// undo step, Ctrl+Shift+A aligns their operators.
import { describe, test } from "node:test";
import assert from "node:assert/strict";
import { By, Key } from "selenium-webdriver";
import { writeFileSync } from "node:fs";
import { join } from "node:path";
import { invokeInPage, sharedEditor, until, waitFor } from "./harness.mjs";
import { chord, editorText, waitForEditorText } from "./editor-input.mjs";

const shared = sharedEditor();
const driver = shared.driver;

async function newTab() {
  await driver().findElement(By.css("#new-file")).click();
  await driver().findElement(By.css("#editor")).click();
  await waitFor(driver(), "return document.activeElement && document.activeElement.id === 'input-line-editor'");
}

async function typeLines(lines) {
  const keys = [];
  lines.forEach((line, index) => {
    if (index > 0) keys.push(Key.ENTER);
    keys.push(line);
  });
  await driver().actions().sendKeys(...keys).perform();
  await waitForEditorText(driver(), lines.join("\n"));
}

describe("line tools in the real window", () => {

  test("Ctrl+/ comments the selected lines and one Ctrl+Z restores them", async () => {
    await newTab();
    await typeLines(["one", "two", "three"]);
    await chord(driver(), [Key.CONTROL], "a");
    await chord(driver(), [Key.CONTROL], "/");
    await waitForEditorText(driver(), "// one\n// two\n// three");
    await chord(driver(), [Key.CONTROL], "/");
    await waitForEditorText(driver(), "one\ntwo\nthree");
    await chord(driver(), [Key.CONTROL], "/");
    await waitForEditorText(driver(), "// one\n// two\n// three");
    await chord(driver(), [Key.CONTROL], "z");
    await waitForEditorText(driver(), "one\ntwo\nthree");
  });

  test("Ctrl+/ uses the comment of each file type and takes it off again", async () => {
    const cases = [
      ["tool.py", "x = 1\n  y = 2", "# x = 1\n  # y = 2"],
      ["page.html", "<p>a</p>\n<p>b</p>", "<!-- <p>a</p> -->\n<!-- <p>b</p> -->"],
      ["query.sql", "select 1;", "-- select 1;"],
      ["run.bat", "remove.bat\necho hi", "REM remove.bat\nREM echo hi"],
    ];
    for (const [name, text, commented] of cases) {
      const path = join(shared.profile().home, name);
      writeFileSync(path, text);
      await invokeInPage(driver(), "shell:event|emit_to", { target: "main", event: "open-files", payload: { paths: [path] } });
      await waitFor(driver(), `return document.querySelector("#tab-list button.tab[data-active='true'] .tab-title")?.textContent === ${JSON.stringify(name)} || null`);
      await driver().findElement(By.css("#editor")).click();
      await chord(driver(), [Key.CONTROL], "a");
      await chord(driver(), [Key.CONTROL], "/");
      await waitForEditorText(driver(), commented);
      await chord(driver(), [Key.CONTROL], "a");
      await chord(driver(), [Key.CONTROL], "/");
      // "REM remove.bat" loses only its own prefix: "remove" is no REM.
      await waitForEditorText(driver(), text);
    }
  });

  test("Ctrl+Shift+A aligns the selected assignments", async () => {
    await newTab();
    await typeLines(["a = 1", "bbb = 2"]);
    await chord(driver(), [Key.CONTROL], "a");
    await chord(driver(), [Key.CONTROL, Key.SHIFT], "a");
    // The "=" lands one column past the right-most one found.
    await waitForEditorText(driver(), "a    = 1\nbbb  = 2");
  });

  test("a double click inside quotes selects the token with its at sign", async () => {
    await newTab();
    // The caret stays on the second line, so the first is drawn by the highlight layer.
    await typeLines(['say "@word" now', "x"]);
    // The point of the "o" in the drawn copy of the line, found through a text range.
    const point = await driver().executeScript(`
      const layer = document.getElementById("highlight-layer");
      const walker = document.createTreeWalker(layer, NodeFilter.SHOW_TEXT);
      for (let node = walker.nextNode(); node; node = walker.nextNode()) {
        const at = node.data.indexOf("word");
        if (at === -1) continue;
        const range = document.createRange();
        range.setStart(node, at + 1);
        range.setEnd(node, at + 2);
        const box = range.getBoundingClientRect();
        return { x: Math.round(box.left + box.width / 2), y: Math.round(box.top + box.height / 2) };
      }
      return null;`);
    assert.ok(point, "the line is drawn");
    await driver().actions().move({ x: point.x, y: point.y, origin: "viewport" }).doubleClick().perform();
    const selected = () =>
      driver().executeScript(`
        const input = document.getElementById("input-line-editor");
        const area = document.activeElement === input ? input : document.getElementById("editor");
        return area.value.slice(area.selectionStart, area.selectionEnd);`);
    const text = await until(selected, (seen) => seen === "@word");
    assert.equal(text, "@word");
  });

  test("the caret at a bracket marks the lines of its pair in the gutter", async () => {
    await newTab();
    // Typed pairing may close the bracket itself; the first "}" is the partner.
    await driver().actions().sendKeys("{", Key.ENTER, "x").perform();
    await chord(driver(), [Key.CONTROL], Key.HOME);
    const text = await editorText(driver());
    const closing = text.indexOf("}");
    assert.ok(text.startsWith("{") && closing > 0, JSON.stringify(text));
    const closingRow = text.slice(0, closing).split("\n").length;
    await waitFor(
      driver(),
      `const rows = [...document.querySelectorAll("#line-numbers .is-bracket-match")]
         .map((row) => [...row.parentElement.children].indexOf(row) + 1);
       return JSON.stringify(rows) === JSON.stringify([1, ${closingRow}]) || { scriptError: JSON.stringify(rows) };`,
    );
  });

  test("Ctrl+D selects the word at the caret", async () => {
    await newTab();
    await typeLines(["let total = sum"]);
    await driver().actions().sendKeys(Key.LEFT, Key.LEFT).perform();
    await chord(driver(), [Key.CONTROL], "d");
    await waitFor(
      driver(),
      `const input = document.getElementById("input-line-editor");
       const area = document.activeElement === input ? input : document.getElementById("editor");
       const text = area.value.slice(area.selectionStart, area.selectionEnd);
       return text === "sum" || { scriptError: text };`,
    );
  });

  test("the conversion panel turns leading spaces into tabs", async () => {
    await newTab();
    await typeLines(["        x"]);
    await driver().findElement(By.css("#indent-convert-button")).click();
    await driver().findElement(By.css("#indent-convert-to-tabs")).click();
    await waitForEditorText(driver(), "\t\tx");
    assert.equal(await driver().executeScript(`return document.getElementById("indent-convert-panel").hidden;`), true);
  });
});

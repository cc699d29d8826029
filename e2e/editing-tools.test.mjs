// Find and replace, symbols and suggestions in the real window.
import { describe, test } from "node:test";
import assert from "node:assert/strict";
import { writeFileSync } from "node:fs";
import { join } from "node:path";
import { By, Key } from "selenium-webdriver";
import { invokeInPage, sharedEditor, until, waitFor } from "./harness.mjs";
import { chord, editorText, waitForEditorText } from "./editor-input.mjs";

const shared = sharedEditor();
const driver = shared.driver;

/** Opens a file of the profile's home with this name and text, and puts the focus in its text. */
async function openFile(name, text) {
  const path = join(shared.profile().home, name);
  writeFileSync(path, text);
  await invokeInPage(driver(), "shell:event|emit_to", { target: "main", event: "open-files", payload: { paths: [path] } });
  await waitFor(driver(), `return document.querySelector("#tab-list button.tab[data-active='true'] .tab-title")?.textContent === ${JSON.stringify(name)} || null`);
  await driver().findElement(By.css("#editor")).click();
  await waitForEditorText(driver(), text);
}

describe("editing tools in the real window", () => {
  test("Ctrl+F takes the selected word, Enter goes to each match and wraps, marks are drawn", async () => {
    await openFile("find.txt", "foo one foo two foo");
    await chord(driver(), [Key.CONTROL], Key.HOME);
    await driver().actions().keyDown(Key.SHIFT).sendKeys(Key.RIGHT, Key.RIGHT, Key.RIGHT).keyUp(Key.SHIFT).perform();
    await chord(driver(), [Key.CONTROL], "f");
    await waitFor(driver(), `return document.getElementById("replace-find").value === "foo" && document.getElementById("replace-panel").dataset.mode === "find"`);
    const starts = [];
    for (let press = 0; press < 3; press += 1) {
      await driver().findElement(By.css("#replace-find")).sendKeys(Key.ENTER);
      const caret = await until(
        () => driver().executeScript(`return document.getElementById("editor").selectionEnd;`),
        (seen) => seen !== starts.at(-1),
      );
      starts.push(caret);
    }
    // From the end of the selected first foo: the second, the third, then the first again.
    assert.deepEqual(starts, [11, 19, 3]);
    await waitFor(
      driver(),
      `return document.querySelectorAll("#highlight-layer .replace-occurrence").length === 3 &&
         document.querySelectorAll("#highlight-layer .replace-occurrence.is-active").length === 1 &&
         (document.querySelector(".minimap-line.is-search-result") !== null || document.getElementById("minimap").hidden)`,
    );
    await driver().findElement(By.css("#replace-close")).click();
  });

  test("Ctrl+H replaces one match, then all, and one Ctrl+Z undoes replace all", async () => {
    await openFile("replace.txt", "cat cat cat");
    await chord(driver(), [Key.CONTROL], "h");
    await waitFor(driver(), `return document.getElementById("replace-panel").dataset.mode === "replace"`);
    const find = driver().findElement(By.css("#replace-find"));
    await find.clear();
    await find.sendKeys("cat");
    await driver().findElement(By.css("#replace-with")).sendKeys("dog");
    const next = driver().findElement(By.css("#replace-next"));
    await next.click();
    await waitFor(driver(), `return document.getElementById("replace-next").textContent === "Replace"`);
    await next.click();
    await waitForEditorText(driver(), "dog cat cat");
    await driver().findElement(By.css("#replace-all")).click();
    await waitForEditorText(driver(), "dog dog dog");
    await driver().findElement(By.css("#editor")).click();
    await chord(driver(), [Key.CONTROL], "z");
    await waitForEditorText(driver(), "dog cat cat");
    await driver().findElement(By.css("#replace-close")).click();
  });

  test("a match found in one tab is not replaced in the tab switched to", async () => {
    await openFile("first.txt", "same text");
    await chord(driver(), [Key.CONTROL], "h");
    const find = driver().findElement(By.css("#replace-find"));
    await find.clear();
    await find.sendKeys("same");
    await driver().findElement(By.css("#replace-with")).sendKeys("other");
    await driver().findElement(By.css("#replace-next")).click();
    await waitFor(driver(), `return document.getElementById("replace-next").textContent === "Replace"`);
    await openFile("second.txt", "the same");
    await driver().findElement(By.css("#replace-next")).click();
    // The press searched this tab and selected its match; nothing was replaced.
    await waitFor(driver(), `const editor = document.getElementById("editor"); return editor.selectionStart === 4 && editor.selectionEnd === 8`);
    assert.equal(await editorText(driver()), "the same");
    await driver().findElement(By.css("#replace-close")).click();
  });

  test("Ctrl+R lists the symbols, filters them, and a click jumps to the line", async () => {
    const lines = Array.from({ length: 300 }, (_, index) => (index === 249 ? "function target() {" : index === 9 ? "function early() {" : `let x${index} = ${index};`));
    await openFile("symbols.js", lines.join("\n"));
    await chord(driver(), [Key.CONTROL], "r");
    await waitFor(driver(), `return !document.getElementById("symbols-panel").hidden && document.getElementById("symbols-count").textContent === "2 symbols"`);
    await driver().findElement(By.css("#symbols-search")).sendKeys("targ");
    await waitFor(driver(), `return document.querySelectorAll("#symbols-list .symbol-row").length === 1`);
    await driver().findElement(By.css("#symbols-list .symbol-row")).click();
    const offset = lines.slice(0, 249).join("\n").length + 1;
    await waitFor(
      driver(),
      `const editor = document.getElementById("editor");
       return document.getElementById("symbols-panel").hidden && editor.selectionStart === ${offset} && document.getElementById("editor-scroller").scrollTop > 0 &&
         document.querySelector('#highlight-layer [data-line="250"]') !== null`,
    );
  });

  test("suggestions: CSS keywords first, the closing tag in HTML, nothing after one letter", async () => {
    await openFile("style.css", "a {\n  ");
    await chord(driver(), [Key.CONTROL], Key.END);
    await driver().actions().sendKeys("co").perform();
    await waitFor(driver(), `const first = document.querySelector("#suggest-panel:not([hidden]) .suggest-item .suggest-label"); return first?.textContent === "color"`);
    await driver().actions().sendKeys(Key.ENTER).perform();
    await waitForEditorText(driver(), "a {\n  color");
    await openFile("page.html", "<div>\n  <p>text");
    await chord(driver(), [Key.CONTROL], Key.END);
    await driver().actions().sendKeys("</").perform();
    await waitFor(driver(), `const items = [...document.querySelectorAll("#suggest-panel:not([hidden]) .suggest-label")].map((item) => item.textContent); return JSON.stringify(items) === '["</p>"]'`);
    await driver().actions().sendKeys(Key.ENTER).perform();
    await waitForEditorText(driver(), "<div>\n  <p>text</p>");
    await driver().actions().sendKeys(Key.ENTER, "x").perform();
    await waitFor(driver(), `return document.getElementById("suggest-panel").hidden`);
  });

  test("a line of 10,000 blanks and an x leaves the page responsive with the symbols panel open", async () => {
    await openFile("blank.txt", `${" ".repeat(10000)}x`);
    await chord(driver(), [Key.CONTROL], "r");
    await waitFor(driver(), `return !document.getElementById("symbols-panel").hidden && document.getElementById("symbols-count").textContent === "0 symbols"`);
    assert.equal(await driver().executeScript("return 1 + 1;"), 2);
    await chord(driver(), [Key.CONTROL], "r");
  });

  test("auto-close-tag writes the closing tag when / follows <", async () => {
    const chooseMode = (mode) =>
      driver().executeScript(
        `const select = document.getElementById("suggest-select");
         select.value = arguments[0];
         select.dispatchEvent(new Event("change", { bubbles: true }));`,
        mode,
      );
    await chooseMode("auto-close-tag");
    try {
      await openFile("auto.html", "<span>x");
      await chord(driver(), [Key.CONTROL], Key.END);
      await driver().actions().sendKeys("</").perform();
      await waitForEditorText(driver(), "<span>x</span>");
    } finally {
      await chooseMode("suggest");
    }
  });
});

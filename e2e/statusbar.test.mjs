// The status bar in the real window: the open file's path and counts, the
// count following typing, an untitled tab, and the empty state.
import { describe, test } from "node:test";
import assert from "node:assert/strict";
import { By, Key } from "selenium-webdriver";
import { writeFileSync } from "node:fs";
import { join } from "node:path";
import { invokeInPage, sharedEditor, waitFor } from "./harness.mjs";
import { chord } from "./editor-input.mjs";

const shared = sharedEditor();
const driver = shared.driver;

/** Waits until the status bar's path and count fields read as given. */
async function waitForStatus(path, count) {
  const script = `
    const path = document.getElementById("file-path").textContent;
    const count = document.getElementById("document-count").textContent;
    return (path === arguments[0] && count === arguments[1]) || null;`;
  await waitFor(driver(), script, path, count).catch(async (error) => {
    const shown = await driver().executeScript(
      `return [document.getElementById("file-path").textContent, document.getElementById("document-count").textContent];`,
    );
    assert.fail(`${error.message}; shown ${JSON.stringify(shown)}`);
  });
}

describe("status bar in the real window", () => {

  test("without a tab the bar reads the empty state, an untitled tab shows no file, closing it empties again", async () => {
    await waitForStatus("Open or drop a file", "0 rows / 0 chars");
    await driver().findElement(By.css("#new-file")).click();
    await waitForStatus("No file selected", "1 rows / 0 chars");
    await driver().findElement(By.css("#editor")).click();
    await driver().actions().sendKeys("hi").perform();
    await waitForStatus("No file selected", "1 rows / 2 chars");
    await chord(driver(), [Key.CONTROL], "a");
    await driver().actions().sendKeys(Key.BACK_SPACE).perform();
    await waitForStatus("No file selected", "1 rows / 0 chars");
    await driver().findElement(By.css("#tab-list button.tab[data-active='true'] .tab-close")).click();
    await waitForStatus("Open or drop a file", "0 rows / 0 chars");
    const empty = await driver().executeScript(`
      const editor = document.getElementById("editor");
      return [editor.value, editor.disabled, document.getElementById("format-status-button").disabled,
              document.querySelector(".editor-area").dataset.empty];`);
    assert.deepEqual(empty, ["", true, true, "true"]);
  });

  test("an open file shows its path and counts, and typing a line changes them", async () => {
    const path = join(shared.profile().home, "notes.txt");
    writeFileSync(path, "alpha\nbeta");
    await invokeInPage(driver(), "shell:event|emit_to", { target: "main", event: "open-files", payload: { paths: [path] } });
    await waitForStatus(path, "2 rows / 10 chars");
    const labels = await driver().executeScript(
      `return ["document-encoding", "document-line-ending"].map((id) => document.getElementById(id).textContent);`,
    );
    assert.deepEqual(labels, ["UTF-8", "LF"]);

    await driver().findElement(By.css("#editor")).click();
    await chord(driver(), [Key.CONTROL], "l");
    await driver().actions().sendKeys(Key.ENTER, "gamma").perform();
    await waitForStatus(path, "3 rows / 16 chars");
    await driver().findElement(By.css("#new-file")).click();
    await waitForStatus("No file selected", "1 rows / 0 chars");
  });
});

// Snippets in the real window: one stored through the form, inserted over a
// selection as one undo step, and listed again after a restart.
import { test } from "node:test";
import assert from "node:assert/strict";
import { By, Key } from "selenium-webdriver";
import { makeProfile, startEditor, waitFor } from "./harness.mjs";
import { waitForEditorText } from "./editor-input.mjs";

const TITLE = "<img src=x onerror=alert(1)>";

test("a snippet is inserted as one undo step and is kept over a restart, its title shown as text", async () => {
  const profile = makeProfile();
  let session = await startEditor(profile, { waitForStart: true });
  try {
    const { driver } = session;
    await driver.findElement(By.css("#new-file")).click();
    await driver.findElement(By.css("#editor")).click();
    await driver.actions().sendKeys("keep WORD end").perform();
    await waitForEditorText(driver, "keep WORD end");
    await driver.findElement(By.css("#snippets-button")).click();
    await waitFor(driver, `return document.getElementById("snippets-list").textContent === "No snippets"`);
    await driver.findElement(By.css("#snippet-register")).click();
    await driver.findElement(By.css("#snippet-title-input")).sendKeys(TITLE);
    await driver.executeScript(`document.getElementById("snippet-content-input").value = "line one\\nline two";`);
    await driver.findElement(By.css("#snippet-save")).click();
    await waitFor(driver, `return document.querySelector("#snippets-list .snippet-row-title")?.textContent === ${JSON.stringify(TITLE)}`);
    assert.equal(await driver.executeScript(`return document.querySelector("#snippets-list img");`), null);
    // Select WORD, then insert the snippet over it.
    await driver.findElement(By.css("#editor")).click();
    await driver.executeScript(`
      const editor = document.getElementById("editor");
      editor.focus();
      editor.setSelectionRange(5, 9);`);
    await driver.findElement(By.css("#snippets-button")).click();
    await driver.findElement(By.css("#snippets-list .snippet-row-button")).click();
    await waitForEditorText(driver, "keep line one\nline two end");
    await driver.actions().keyDown(Key.CONTROL).sendKeys("z").keyUp(Key.CONTROL).perform();
    await waitForEditorText(driver, "keep WORD end");
    await session.stop();
    session = await startEditor(profile, { waitForStart: true });
    await session.driver.findElement(By.css("#snippets-button")).click();
    await waitFor(session.driver, `return document.querySelector("#snippets-list .snippet-row-title")?.textContent === ${JSON.stringify(TITLE)}`);
  } finally {
    await session.stop();
    profile.remove();
  }
});

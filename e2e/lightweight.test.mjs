// A 50 MiB file in the lightweight mode, in the real window: it opens from
// the large-file prompt, takes typing at its end and is saved as exactly its
// text with the typing (compared by hash: the text is never printed).
import { test } from "node:test";
import assert from "node:assert/strict";
import { createHash } from "node:crypto";
import { readFileSync, statSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { By, Key } from "selenium-webdriver";
import { makeProfile, startEditor, until, waitFor } from "./harness.mjs";

const MiB = 1024 * 1024;
const sha256 = (bytes) => createHash("sha256").update(bytes).digest("hex");

/** 50 MiB of lines, a few of them beyond ASCII, ending with a line break. */
function bigText() {
  const lines = [];
  let length = 0;
  for (let index = 0; length < 50 * MiB; index += 1) {
    const line = index % 5000 === 0 ? `grüße ${index} 日本語 😀` : `log entry ${index}: value=${index * 7} status="ok" path=/var/tmp/${index % 97}`;
    lines.push(line);
    length += Buffer.byteLength(line) + 1;
  }
  return `${lines.join("\n")}\n`;
}

/** The status bar's count of a text in characters (UTF-16 units, as the page counts them). */
const countOf = (text) => `/ ${text.length} chars`;

test("a 50 MiB file opens lightweight, takes typing at its end and saves exactly", async () => {
  const profile = makeProfile();
  const path = join(profile.home, "big.log");
  const text = bigText();
  writeFileSync(path, text);
  const { driver, stop } = await startEditor(profile, { waitForStart: true });
  try {
    await driver.executeScript(
      `document.dispatchEvent(new CustomEvent("nebri:call", { detail: JSON.stringify({
         id: 1, command: "shell:event|emit", args: { event: "open-files", payload: { paths: [arguments[0]] } } }) }));`,
      path,
    );
    await waitFor(driver, `return document.getElementById("large-file-modal").hidden ? null : true`);
    await driver.findElement(By.css("#large-file-light")).click();
    await waitFor(
      driver,
      `const count = document.getElementById("document-count").textContent;
       return count.includes(arguments[0]) && document.getElementById("editor-render-loader").dataset.visible !== "true" ? count : null`,
      countOf(text),
    );
    const editor = driver.findElement(By.css("#editor"));
    await editor.sendKeys(Key.CONTROL, Key.END, Key.CONTROL);
    const typed = "typed at the end";
    await editor.sendKeys(typed);
    const expected = `${text}${typed}`;
    await waitFor(driver, `return document.getElementById("document-count").textContent.includes(arguments[0]) ? true : null`, countOf(expected));
    await editor.sendKeys(Key.CONTROL, "s", Key.CONTROL);
    const wanted = Buffer.byteLength(expected);
    await until(() => statSync(path).size, (size) => size === wanted);
    assert.equal(sha256(readFileSync(path)), sha256(Buffer.from(expected)), "the file holds the text and the typing, nothing else");
  } finally {
    await stop();
    profile.remove();
  }
});

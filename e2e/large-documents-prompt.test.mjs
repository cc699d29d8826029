// The large-file question in the real window: a key typed right after it is
// answered (by a click or by Enter on the full mode), while the file is still
// being read, lands at the caret of the text that opens.
import { describe, test } from "node:test";
import { writeFileSync } from "node:fs";
import { join } from "node:path";
import { Key } from "selenium-webdriver";
import { invokeInPage, sharedEditor, waitFor } from "./harness.mjs";
import { chord, waitForEditorText } from "./editor-input.mjs";

/** About 3.7 MB: past the large-file size, so the question is asked and the text comes from the worker in parts. */
const body = Array.from({ length: 90000 }, (_, index) => `  const answered${index + 1} = [${index + 1}, "${index + 1}"];`).join("\n");

describe("the large-file question in the real window", () => {
  const { driver, profile } = sharedEditor();

  const answers = [
    ["a click on the full mode", (button) => button.click()],
    ["Enter on the full mode", (button) => button.sendKeys(Key.ENTER)],
  ];
  for (const [index, [name, answer]] of answers.entries()) {
    test(`the first key typed right after ${name} lands at the caret`, async () => {
      const path = join(profile().home, `answered-${index}.js`);
      writeFileSync(path, body);
      await invokeInPage(driver(), "shell:event|emit_to", { target: "main", event: "open-files", payload: { paths: [path] } });
      await waitFor(driver(), `return document.getElementById("large-file-modal").hidden ? null : true`);
      // The key follows the answer at once, while the text is still being read.
      await answer(await driver().findElement({ id: "large-file-full" }));
      await driver().actions().sendKeys("k").perform();
      await waitForEditorText(driver(), `k${body}`);
      await chord(driver(), [Key.CONTROL], "z");
      await waitForEditorText(driver(), body);
    });
  }
});

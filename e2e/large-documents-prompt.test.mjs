// The large-file question in the real window: a key typed right after it is
// answered (by a click or by Enter on the full mode), while the file is still
// being read, lands at the caret of the text that opens.
import { after, before, describe, test } from "node:test";
import { writeFileSync } from "node:fs";
import { join } from "node:path";
import { Key } from "selenium-webdriver";
import { makeProfile, startEditor, waitFor } from "./harness.mjs";
import { chord, waitForEditorText } from "./editor-input.mjs";

let profile;
let session;
const driver = () => session.driver;

/** About 3.7 MB: past the large-file size, so the question is asked and the text comes from the worker in parts. */
const body = Array.from({ length: 90000 }, (_, index) => `  const answered${index + 1} = [${index + 1}, "${index + 1}"];`).join("\n");

describe("the large-file question in the real window", () => {
  before(async () => {
    profile = makeProfile();
    session = await startEditor(profile, { waitForStart: true });
  });

  after(async () => {
    await session?.stop();
    profile?.remove();
  });

  const answers = [
    ["a click on the full mode", (button) => button.click()],
    ["Enter on the full mode", (button) => button.sendKeys(Key.ENTER)],
  ];
  for (const [index, [name, answer]] of answers.entries()) {
    test(`the first key typed right after ${name} lands at the caret`, async () => {
      const path = join(profile.home, `answered-${index}.js`);
      writeFileSync(path, body);
      await driver().executeScript(
        `const id = Math.floor(Math.random() * 1e9);
         document.dispatchEvent(new CustomEvent("nebri:call", { detail: JSON.stringify({
           id, command: "shell:event|emit", args: { event: "open-files", payload: { paths: [arguments[0]] } } }) }));`,
        path,
      );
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

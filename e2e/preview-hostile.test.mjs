// Hostile Markdown in the real window: a document of megabytes, twenty
// thousand equal headings and a formula nested ten thousand deep each end
// in their complete, right preview, and the window answers script calls
// while the preview is built.
import { describe, test } from "node:test";
import assert from "node:assert/strict";
import { writeFileSync } from "node:fs";
import { join } from "node:path";
import { sharedEditor } from "./harness.mjs";
import { openPreviewScript, previewInputs, previewStateScript } from "./preview-input.mjs";

/** Calls into the page until the preview is shown; answers how many calls were answered while it was being built. */
async function answeredWhileBuilding(driver, input) {
  const state = previewStateScript(input);
  let whileBusy = 0;
  for (;;) {
    const { busy, shown } = await driver().executeScript(state);
    if (shown) return whileBusy;
    if (busy) whileBusy += 1;
  }
}

describe("hostile Markdown previews", { concurrency: false }, () => {
  const { driver, profile } = sharedEditor();

  for (const [input, builtInParts] of [
    [previewInputs.bigDocument(1e6), true],
    [previewInputs.manyHeadings(20000), true],
    [previewInputs.nestedFormula(10000), false],
  ]) {
    test(`the ${input.name} shows complete and right, and the window answers meanwhile`, async () => {
      const path = join(profile().home, input.file);
      writeFileSync(path, input.text);
      await driver().executeScript(openPreviewScript, path);
      const answered = await answeredWhileBuilding(driver, input);
      // A preview built in one piece holds the page: no call is answered until it is done.
      if (builtInParts) assert.ok(answered > 0, "no script call was answered while the preview was built");
      // The formula's error box is cheap; still the page answers at once after it.
      assert.equal(await driver().executeScript("return 1"), 1);
    });
  }
});

// Prints, for hostile Markdown opened in the real window, the time until its
// preview shows complete and the longest gap between animation frames from
// the open until then (target: every gap at most 100 ms): a 10 MB
// document, 20,000 equal headings, a formula of 10,000 nested fractions and
// 20,000 footnotes (then also the time from a click on the last note's
// reference to the note in the article, and the longest gap meanwhile);
// long blocks inside others (a list of 50,000 items inside a short list,
// three items of 20,000 each, 50,000 items in a block quote, a block quote of
// 20,000 headings, a table of 20,000 rows in a list item), until their last
// item is in place; 20,000 headings with text, a 5 MB fenced code block plain
// and highlighted, and 10,000 formulas as blocks and in one paragraph. Each
// opens in an editor of its own. With NEBRI_BENCH_SMOKE=1
// (bench/run-all.sh --smoke) the inputs are a tenth of that or less: one
// quick pass that shows it still works. Figures only: nothing here fails on
// speed.
//
//   xvfb-run -a dbus-run-session --config-file=e2e/dbus-session.conf -- node bench/preview-freeze.mjs [big] [headings] [formula] [notes] [nested] ...
import { writeFileSync } from "node:fs";
import { join } from "node:path";
import { makeProfile, startEditor, waitFor } from "../e2e/harness.mjs";
import { timedOperationScript } from "../e2e/big-input.mjs";
import { noteReferenceScript, openPreviewScript, previewInputs, previewStateScript } from "../e2e/preview-input.mjs";

const smoke = process.env.NEBRI_BENCH_SMOKE === "1";
/** A figure, not a limit: an old build froze for minutes here. */
const OPERATION_LIMIT_MS = 20 * 60 * 1000;
const TARGET_GAP_MS = 100;

const inputs = {
  big: () => previewInputs.bigDocument(smoke ? 0.3e6 : 10e6),
  headings: () => previewInputs.manyHeadings(smoke ? 2000 : 20000),
  formula: () => previewInputs.nestedFormula(smoke ? 1000 : 10000),
  notes: () => previewInputs.manyNotes(smoke ? 2000 : 20000),
  nested: () => previewInputs.nestedList(smoke ? 5000 : 50000),
  deep: () => previewInputs.deepList(3, smoke ? 2000 : 20000),
  quoted: () => previewInputs.quotedList(smoke ? 5000 : 50000),
  "quoted-headings": () => previewInputs.quotedHeadings(smoke ? 2000 : 20000),
  "headings-text": () => previewInputs.headingsWithText(smoke ? 2000 : 20000),
  fence: () => previewInputs.bigFence(smoke ? 0.5e6 : 5e6, ""),
  "fence-js": () => previewInputs.bigFence(smoke ? 0.5e6 : 5e6, "js"),
  "table-list": () => previewInputs.tableInList(smoke ? 2000 : 20000),
  formulas: () => previewInputs.manyFormulas(smoke ? 1000 : 10000, true),
  "inline-formulas": () => previewInputs.manyFormulas(smoke ? 1000 : 10000, false),
};
const only = process.argv.slice(2);

for (const [key, make] of Object.entries(inputs)) {
  if (only.length > 0 && !only.includes(key)) continue;
  const input = make();
  const profile = makeProfile();
  const path = join(profile.home, input.file);
  writeFileSync(path, input.text);
  const { driver, stop } = await startEditor(profile, { waitForStart: true });
  try {
    await driver.manage().setTimeouts({ script: OPERATION_LIMIT_MS });
    const open = openPreviewScript.replace("arguments[0]", JSON.stringify(path)).replace("return true;", "");
    const { ms, longestGap, finished } = await driver.executeAsyncScript(
      timedOperationScript(open, `(() => { ${previewStateScript(input)} })().shown`),
      OPERATION_LIMIT_MS,
    );
    console.log(
      `preview of the ${input.name}: ${finished ? `shown after ${ms.toFixed(0)} ms` : `not shown after ${(ms / 1000).toFixed(0)} s`}, ` +
        `longest gap between frames ${longestGap.toFixed(0)} ms (target: gap <= ${TARGET_GAP_MS} ms)`,
    );
    if (finished && input.revealLast) {
      // The view goes near the document's last reference first: only the references near it are placed.
      await waitFor(driver, noteReferenceScript, input.notes, false);
      const reveal = await driver.executeAsyncScript(timedOperationScript(input.revealLast, input.lastPlaced), OPERATION_LIMIT_MS);
      console.log(
        `last note of the ${input.name} from a click on its reference: ${reveal.finished ? `in the article after ${reveal.ms.toFixed(0)} ms` : `not in the article after ${(reveal.ms / 1000).toFixed(0)} s`}, ` +
          `longest gap between frames ${reveal.longestGap.toFixed(0)} ms (target: gap <= ${TARGET_GAP_MS} ms)`,
      );
    }
  } finally {
    await stop();
    profile.remove();
  }
}

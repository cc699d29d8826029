// Replace all in the active tab, run a slice per frame so the window keeps
// answering over a long document, then dispatched as one edit (one undo
// step). The run belongs to the tab and the text it began on: a key typed
// meanwhile changes the text, and the run begins again on the text that
// holds it, so the key is kept and replace all covers it too; leaving the
// tab ends the run with nothing replaced.
import { applyTextEdits, getActiveTab } from "../../editor";
import { el } from "../../ui";
import { ReplaceAllRun, type ReplaceAllEdit } from "./replace-all-run";

/** Script time one frame gives the run. */
const replaceSliceBudgetMs = 8;

const job = {
  run: null as ReplaceAllRun | null,
  tabId: null as string | null,
  frame: 0,
  onDone: null as ((edit: ReplaceAllEdit) => void) | null,
  clock: (): number => performance.now(),
};

/** Published on the panel while a run goes on. */
function setMark(on: boolean): void {
  const panel = el("replace-panel");
  if (on) panel.dataset.replacing = "true";
  else delete panel.dataset.replacing;
}

function cancelReplaceAll(): void {
  if (job.frame !== 0) cancelAnimationFrame(job.frame);
  job.frame = 0;
  job.run = null;
  job.tabId = null;
  job.onDone = null;
  setMark(false);
}

/**
 * Starts replacing every `needle` in the active tab with `replacement`; the
 * first slice runs in the next frame. `onDone` follows the dispatched edit
 * (not called when the run ends with nothing replaced or is cancelled).
 */
export function startReplaceAll(needle: string, replacement: string, onDone: (edit: ReplaceAllEdit) => void): void {
  cancelReplaceAll();
  const tab = getActiveTab();
  if (!tab) return;
  job.run = new ReplaceAllRun(tab.text, needle, replacement);
  job.tabId = tab.id;
  job.onDone = onDone;
  setMark(true);
  job.frame = requestAnimationFrame(step);
}

function step(): void {
  job.frame = 0;
  const tab = getActiveTab();
  let run = job.run;
  if (!run || !tab || tab.id !== job.tabId) {
    cancelReplaceAll();
    return;
  }
  // The text changed under the run (a key typed): it begins again on the text as it is.
  if (run.text !== tab.text) run = job.run = new ReplaceAllRun(tab.text, run.needle, run.replacement);
  if (!run.done) {
    // Finished or not, the edit is dispatched in a frame of its own: drawing it costs a frame too.
    run.advance(job.clock() + replaceSliceBudgetMs, job.clock);
    job.frame = requestAnimationFrame(step);
    return;
  }
  const edit = run.result()!;
  const onDone = job.onDone;
  cancelReplaceAll();
  if (edit.count === 0) return;
  applyTextEdits(edit.changes, 0, 0, edit.text);
  onDone?.(edit);
}

// The check of the active tab: one `lsp_diagnostics` request, whose answer
// is kept only while the tab's text is still the one that was sent.
import { editorState, type EditorTab, getActiveTab, modelOf } from "../editor";
import { invoke } from "../shell";
import { hideCheckingProgress, showCheckingProgress } from "./dialog";
import { clearActiveDiagnostics, getDiagnosticsTool, setTabDiagnostics, showDiagnosticsChange } from "./diagnostics";
import { buildTabDiagnostics } from "./findings";
import type { LspDiagnostic } from "./lsp-diagnostic";
import { blankPhpBlocks } from "./php-blocks";
import { lspState } from "./state";

/**
 * How long the page waits for a check. The native session ends itself
 * within 30 s; this bound holds even when its answer never comes, so the
 * checking dialog cannot stay up.
 */
export const checkAnswerLimitMs = 35000;

class CheckTimedOut extends Error {
  constructor() {
    super("No answer from the language server within 35 seconds.");
  }
}

function answerWithin<T>(request: Promise<T>, limitMs: number): Promise<T> {
  let timer: ReturnType<typeof setTimeout> | undefined;
  const limit = new Promise<never>((_, reject) => {
    timer = setTimeout(() => reject(new CheckTimedOut()), limitMs);
  });
  return Promise.race([request, limit]).finally(() => clearTimeout(timer));
}

function findTab(id: string): EditorTab | null {
  return editorState.openTabs.find((tab) => tab.id === id) ?? null;
}

/** Checks the tab and keeps the findings when its text did not change meanwhile. */
export async function runDiagnosticsForTab(tab: EditorTab, showProgress = false): Promise<void> {
  const tool = getDiagnosticsTool(tab);
  if (!tool || !tab.path) {
    lspState.diagnosticsByTab.delete(tab.id);
    return;
  }
  const { id, path, text } = tab;
  if (showProgress) showCheckingProgress();
  try {
    const answer: unknown = await answerWithin(invoke<LspDiagnostic[]>("lsp_diagnostics", { path, text: blankPhpBlocks(path, text) }), checkAnswerLimitMs);
    // Anything but a list is no check: read as none found it would be a false all-clear.
    if (!Array.isArray(answer)) throw new Error("The check answered no list of findings.");
    const current = findTab(id);
    if (!current || current.text !== text) return;
    setTabDiagnostics(id, buildTabDiagnostics(text, tool, path, answer as LspDiagnostic[], modelOf(current)));
    if (editorState.activeTabId === id) showDiagnosticsChange();
  } catch (error) {
    console.warn("Failed to run language server diagnostics.", error);
    const current = findTab(id);
    if (!current) return;
    lspState.diagnosticsByTab.delete(id);
    if (editorState.activeTabId === id) showDiagnosticsChange();
  } finally {
    if (showProgress) hideCheckingProgress();
  }
}

/** Checks the active tab; with none, forgets what the window showed. */
export async function runSyntaxCheck(showProgress = false): Promise<void> {
  const tab = getActiveTab();
  if (!tab) {
    clearActiveDiagnostics();
    return;
  }
  await runDiagnosticsForTab(tab, showProgress);
}

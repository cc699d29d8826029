// `diagnosticsByTab`: which tabs may be checked, their findings, and the
// lines the findings start on, read from the tab's line index.
import { type EditorDiagnostic, type EditorTab, followFindingsChange, getActiveTab, linesOf, modelOf } from "../editor";
import { lspPageHooks } from "./page-hooks";
import { lspState } from "./state";
import { getLspToolForTab, type LspToolId } from "./tools";

/** The longest text, in UTF-16 code units, that a check sends. */
export const lspMaxTextLength = 524288;

/** The tab's tool when the tab may be checked: a file, not lightweight, tool enabled, text within the limit. */
export function getDiagnosticsTool(tab: EditorTab | null | undefined): LspToolId | null {
  if (!tab || tab.lightweightMode || !tab.path) return null;
  const tool = getLspToolForTab(tab);
  if (!tool || lspState.settings[tool] !== "enabled") return null;
  return tab.text.length > lspMaxTextLength ? null : tool;
}

export function getTabDiagnostics(tabId: string): readonly EditorDiagnostic[] | undefined {
  return lspState.diagnosticsByTab.get(tabId);
}

export function setTabDiagnostics(tabId: string, diagnostics: readonly EditorDiagnostic[]): void {
  lspState.diagnosticsByTab.set(tabId, diagnostics);
}

/** The tab's text changed, or it was saved under a new path: its findings go. */
export function dropDiagnostics(tab: EditorTab): void {
  lspState.diagnosticsByTab.delete(tab.id);
}

/** The tabs closed. */
export function forgetTabDiagnostics(tabIds: ReadonlySet<string>): void {
  for (const id of tabIds) lspState.diagnosticsByTab.delete(id);
}

const lineCache = new WeakMap<readonly EditorDiagnostic[], { text: string; lines: ReadonlySet<number> }>();
const noLines: ReadonlySet<number> = new Set();

/** The 1-based lines holding the start of a finding; kept per list as long as the text is the same. */
export function getDiagnosticLines(tab: EditorTab, text: string): ReadonlySet<number> {
  const diagnostics = lspState.diagnosticsByTab.get(tab.id);
  if (!diagnostics || diagnostics.length === 0) return noLines;
  const cached = lineCache.get(diagnostics);
  if (cached && cached.text === text) return cached.lines;
  const lookup = tab.text === text ? modelOf(tab) : linesOf(text);
  const lines = new Set<number>();
  for (const diagnostic of diagnostics) lines.add(lookup.lineAt(diagnostic.start));
  lineCache.set(diagnostics, { text, lines });
  return lines;
}

/** The active tab's findings are drawn, or no longer drawn, and counted: nothing else of the bar changes with them. */
export function showDiagnosticsChange(): void {
  followFindingsChange();
  lspPageHooks.refreshErrorCount();
}

/** Forgets the active tab's findings (every tab's when none is active) and redraws. */
export function clearActiveDiagnostics(): void {
  const map = lspState.diagnosticsByTab;
  const tab = getActiveTab();
  if (tab ? !map.delete(tab.id) : map.size === 0) return;
  if (!tab) map.clear();
  showDiagnosticsChange();
}

/** Every tab's findings go (a pack was removed). */
export function clearAllDiagnostics(): void {
  lspState.diagnosticsByTab.clear();
}

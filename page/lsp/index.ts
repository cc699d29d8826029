// Language servers: the page surface. Everything marked "not built yet" is a
// placeholder that does nothing until the language-server work replaces it.

import type { EditorDiagnostic } from "../editor/hooks";
import type { EditorTab } from "../editor/tab-record";

export type LspToolState = "notInstalled" | "installed" | "enabled";
export type LspSettings = Record<string, LspToolState>;

/** The language-server feature is always on in this edition. */
export const lspFeatureEnabled = true;

export const lspState = {
  settings: {} as LspSettings,
};

/** Not built yet: every tool counts as not installed; storage is not read. */
export function loadLspSettings(): LspSettings {
  return {};
}

/** Not built yet. */
export function resolveLspInstallModal(_answer: boolean): void {}
/** Not built yet. */
export function openLspPanel(_toolId?: string | null): void {}
/** Not built yet. */
export function renderLspPanel(): void {}
/** Not built yet: no tab has a diagnostics tool. */
export function getDiagnosticsTool(_tab: unknown): string | null {
  return null;
}
/** Not built yet: no tab has a language tool. */
export function getLspToolForTab(_tab: unknown): string | null {
  return null;
}
/** Not built yet. */
export async function runSyntaxCheck(_userRequest = false): Promise<void> {}

export type { EditorDiagnostic } from "../editor/hooks";

/** Not built yet: forgets the findings of a tab whose text changed. */
export function dropDiagnostics(_tab: EditorTab): void {}
/** Not built yet: the tab's entry of `diagnosticsByTab`; none until servers run. */
export function getTabDiagnostics(_tabId: string): readonly EditorDiagnostic[] | undefined {
  return undefined;
}
/** Not built yet: rows of the start offsets of the tab's findings. */
export function getDiagnosticLineNumbers(_tab: EditorTab, _text: string): ReadonlySet<number> {
  return new Set();
}
/** Not built yet: drops the `diagnosticsByTab` entries of closed tabs. */
export function forgetTabDiagnostics(_tabIds: ReadonlySet<string>): void {}

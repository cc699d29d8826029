// The language-server subsystem's state, written only by page/lsp.
import type { EditorDiagnostic } from "../editor";
import { defaultLspSettings, type LspSettings } from "./settings";

export const lspState = {
  /** The tools' states, read from storage when the page starts. */
  settings: defaultLspSettings() as LspSettings,
  /** The findings of each checked tab; no entry: not checked since its text last changed. */
  diagnosticsByTab: new Map<string, readonly EditorDiagnostic[]>(),
  /** Delivers the answer of the dialog now waiting for the user. */
  modalResolve: null as ((answer: boolean) => void) | null,
  /** The tool whose dialog is shown. */
  modalToolId: null as string | null,
  /** True while the dialog shows progress that nothing may dismiss. */
  modalBusy: false,
  /** True while the dialog shows that a check runs. */
  checkingProgressShown: false,
};

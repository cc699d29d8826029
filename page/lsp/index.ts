// Language servers on the page: the tools panel and its dialog, the check
// of the active tab and its findings per tab.
export { lspFeatureEnabled } from "./feature";
export { lspState } from "./state";
export { loadLspSettings, saveLspSettings, type LspSettings } from "./settings";
export { getLspToolForTab, lspToolIds, type LspToolId, type LspToolState } from "./tools";
export { resolveLspInstallModal, showCheckingProgress, hideCheckingProgress } from "./dialog";
export { openLspPanel, renderLspPanel, lspStatusLabel } from "./panel";
export { enableLspTool, ensureLspTool, uninstallLspTool } from "./flows";
export { runDiagnosticsForTab, runSyntaxCheck } from "./check";
export {
  clearActiveDiagnostics,
  dropDiagnostics,
  forgetTabDiagnostics,
  getDiagnosticLines,
  getDiagnosticsTool,
  getTabDiagnostics,
  lspMaxTextLength,
} from "./diagnostics";
export { connectLspToPage } from "./page-hooks";
export { connectLspToEditor } from "./wiring";

// Language servers on the page: the tools panel and its dialog, the check
// of the active tab and its findings per tab.
export { lspFeatureEnabled } from "./feature";
export { lspState } from "./state";
export { loadLspSettings } from "./settings";
export { getLspToolForTab } from "./tools";
export { resolveLspInstallModal } from "./dialog";
export { openLspPanel, renderLspPanel } from "./panel";
export { runSyntaxCheck } from "./check";
export { dropDiagnostics, forgetTabDiagnostics, getDiagnosticLines, getDiagnosticsTool, getTabDiagnostics } from "./diagnostics";
export { connectLspToPage } from "./page-hooks";
export { connectLspToEditor } from "./wiring";

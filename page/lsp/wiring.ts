// What the language servers follow of the editor (a tab's text changed) and
// answer it (a tab's findings), and the panel redrawn by the flows that
// change a tool's state.
import { connectEditorHooks, editorState, followFindingsChange, onDocumentEdit } from "../editor";
import { getDiagnosticLines, getTabDiagnostics } from "./diagnostics";
import { lspState } from "./state";
import { lspFlowHooks } from "./flows";
import { renderLspPanel } from "./panel";

export function connectLspToEditor(): void {
  connectEditorHooks({ getTabDiagnostics, getDiagnosticLineNumbers: getDiagnosticLines });
  lspFlowHooks.renderLspPanel = renderLspPanel;
  // Subscribed before the status bar, which then finds the entry gone.
  onDocumentEdit((tab) => {
    if (!lspState.diagnosticsByTab.delete(tab.id)) return;
    if (tab.id === editorState.activeTabId) followFindingsChange();
  });
}

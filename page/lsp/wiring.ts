// What the editor tells the language servers (a tab's text changed or it
// closed) and asks of them (a tab's findings), and the panel redrawn by the
// flows that change a tool's state.
import { connectEditorHooks, editorState, onDocumentEdit, scheduleRender } from "../editor";
import { dropDiagnostics, forgetTabDiagnostics, getDiagnosticLines, getTabDiagnostics } from "./diagnostics";
import { lspState } from "./state";
import { lspFlowHooks } from "./flows";
import { renderLspPanel } from "./panel";

export function connectLspToEditor(): void {
  connectEditorHooks({ dropDiagnostics, forgetTabDiagnostics, getTabDiagnostics, getDiagnosticLineNumbers: getDiagnosticLines });
  lspFlowHooks.renderLspPanel = renderLspPanel;
  // Subscribed before the status bar, which then finds the entry gone.
  onDocumentEdit((tab) => {
    if (!lspState.diagnosticsByTab.delete(tab.id)) return;
    if (tab.id === editorState.activeTabId) scheduleRender(0, false, "diagnostics-change");
  });
}

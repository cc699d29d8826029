// What the editor tells the language servers (a tab's text changed or it
// closed) and asks of them (a tab's findings), and the panel redrawn by the
// flows that change a tool's state.
import { connectEditorHooks } from "../editor/hooks";
import { dropDiagnostics, forgetTabDiagnostics, getDiagnosticLines, getTabDiagnostics } from "./diagnostics";
import { lspFlowHooks } from "./flows";
import { renderLspPanel } from "./panel";

export function connectLspToEditor(): void {
  connectEditorHooks({ dropDiagnostics, forgetTabDiagnostics, getTabDiagnostics, getDiagnosticLineNumbers: getDiagnosticLines });
  lspFlowHooks.renderLspPanel = renderLspPanel;
}

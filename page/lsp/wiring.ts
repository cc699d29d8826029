// What the editor tells the language servers (a tab's text changed or it
// closed) and asks of them (a tab's findings).
import { connectEditorHooks } from "../editor/hooks";
import { dropDiagnostics, forgetTabDiagnostics, getDiagnosticLineNumbers, getTabDiagnostics } from "./index";

export function connectLspToEditor(): void {
  connectEditorHooks({ dropDiagnostics, forgetTabDiagnostics, getTabDiagnostics, getDiagnosticLineNumbers });
}

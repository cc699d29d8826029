// Listeners of the tools: the line-tool panel and double-click token
// selection. Registered once by the frame.
import { editorTextArea, inputLineEditor } from "../editing/dom";
import { registerLineToolListeners } from "./line-tools-dom";
import { cancelWordSelection, scheduleWordSelection } from "./word-selection-dom";

export function registerToolListeners(): void {
  registerLineToolListeners();
  for (const area of [editorTextArea(), inputLineEditor()]) {
    // No hit test yet: the anchor is the middle of the web view's own word selection.
    area.addEventListener("dblclick", () => scheduleWordSelection(null));
    area.addEventListener("input", cancelWordSelection);
  }
  document.addEventListener("keydown", cancelWordSelection, { capture: true });
  // The dblclick comes after its own presses, so every press may cancel.
  document.addEventListener("pointerdown", cancelWordSelection, { capture: true });
}

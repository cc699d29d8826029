// Listeners of the tools: the end of a pending double-click re-selection.
// Registered once by the frame; the double clicks themselves are wired with
// the mouse selection, the line-tool buttons with the page's controls.
import { editorTextArea, inputLineEditor } from "../dom";
import { cancelWordSelection } from "./word-selection-dom";

export function registerToolListeners(): void {
  for (const area of [editorTextArea(), inputLineEditor()]) area.addEventListener("input", cancelWordSelection);
  document.addEventListener("keydown", cancelWordSelection, { capture: true });
  // The dblclick comes after its own presses, so every press may cancel.
  document.addEventListener("pointerdown", cancelWordSelection, { capture: true });
}

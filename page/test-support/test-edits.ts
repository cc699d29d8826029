// A test's edit of a tab's text, through the edit dispatch as typing goes
// (the listeners are told; no undo entry).
import { replaceAllChange } from "../editor/model/apply-edit";
import { dispatchEdit } from "../editor/model/dispatch";
import type { EditorTab } from "../editor/tab-record";

export function editTabText(tab: EditorTab, text: string): void {
  const selection = [{ start: tab.selectionStart, end: tab.selectionEnd }];
  dispatchEdit(tab, { changes: [replaceAllChange(tab.text, text)], selection, cause: "input" }, { undo: "none" });
}

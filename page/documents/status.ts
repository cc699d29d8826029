// The status-bar calls of this folder. The status bar itself belongs to the
// editing tools; until its refresh writes the format fields and enables the
// document buttons, that is done here too, so a person can see and change
// the encoding and line ending of the active tab and save it.
import { el } from "../editor/elements";
import { updateStatusBar } from "../editor/pending";
import type { EditorTab } from "../editor/tab-record";
import { refreshStatusBar } from "../explorer";
import { activeTab } from "./state";
import { getEncodingLabel, getLineEndingName } from "./text-format";

function writeFormatLabels(tab: EditorTab | null): void {
  el("document-encoding").textContent = getEncodingLabel(tab?.encoding ?? "utf-8");
  el("document-line-ending").textContent = getLineEndingName(tab?.lineEnding ?? "\n").toUpperCase();
}

function enableDocumentButtons(tab: EditorTab | null): void {
  const usable = tab !== null && !tab.markdownGuide;
  for (const id of ["save-file", "save-file-as", "format-status-button"]) {
    el<HTMLButtonElement>(id).disabled = !usable;
  }
  if (!usable) el("format-panel").hidden = true;
}

/** The whole status bar, the format selects included. */
export function refreshStatus(): void {
  refreshStatusBar();
  const tab = activeTab();
  enableDocumentButtons(tab);
  writeFormatLabels(tab);
  el<HTMLSelectElement>("encoding-select").value = tab?.encoding ?? "utf-8";
  el<HTMLSelectElement>("line-ending-select").value = getLineEndingName(tab?.lineEnding ?? "\n");
}

/** The fields of one tab when it is the active one; the selects stay. */
export function updateTabStatus(tab: EditorTab): void {
  updateStatusBar(tab);
  if (activeTab() !== tab) return;
  enableDocumentButtons(tab);
  writeFormatLabels(tab);
}

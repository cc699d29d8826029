// Listeners of the documents features: the toolbar's open and save buttons,
// the format selects, the prompts and menus (wired in the page's order by the
// frame), the user-activity watch and the last session save before the
// window goes.
import { el } from "../ui";
import { connectEditorHooks, editorState } from "../editor";
import { getCurrentWindow, hasNativeBridge } from "../shell";
import { wireCompareView } from "./compare-view";
import { watchUserActivity } from "./editor-view";
import { wireExternalChangePrompt } from "./external-changes";
import { wireLargeFilePrompt } from "./large-file-prompt";
import { showOpenDialog } from "./open";
import { saveTab, setDocumentFormat } from "./save";
import { flushSessionSave, hasPendingSessionSave, runSessionSave } from "./session-save";
import { wireTabContextMenu } from "./tab-menu";
import { documentsState } from "./state";
import { connectTabButtons } from "./tab-bar";
import { wireTabDrag } from "./tab-drag";
import { closeTab } from "./close";
import { parseLineEndingName } from "./text-format";

/** What the editor tells the documents and asks of them, and what the tab buttons do. */
export function connectDocumentsToEditor(): void {
  connectTabButtons({ close: (tabId) => void closeTab(tabId), wireDrag: wireTabDrag });
  connectEditorHooks({ isCompareViewOpen: () => documentsState.compareViewOpen });
}

function runLogged(action: () => Promise<void>, what: string): void {
  action().catch((error: unknown) => console.error(what, error));
}

/** The toolbar's open and save buttons. */
export function wireFileButtons(): void {
  el("open-file").addEventListener("click", () => runLogged(showOpenDialog, "Failed to open the file dialog."));
  el("save-file").addEventListener("click", () => runLogged(() => saveTab(false), "Failed to save file."));
  el("save-file-as").addEventListener("click", () => runLogged(() => saveTab(true), "Failed to save file."));
}

/** The encoding and line-ending selects of the format panel. */
export function wireFormatSelects(): void {
  const encoding = el<HTMLSelectElement>("encoding-select");
  encoding.addEventListener("change", () =>
    setDocumentFormat({ encoding: encoding.value === "utf-8-bom" ? "utf-8-bom" : "utf-8" }),
  );
  const lineEnding = el<HTMLSelectElement>("line-ending-select");
  lineEnding.addEventListener("change", () => setDocumentFormat({ lineEnding: parseLineEndingName(lineEnding.value) }));
}

/** The last edits reach the store before the window closes or the page goes. */
function flushSessionOnExit(): void {
  if (editorState.isDetachedWindow) return;
  const flushPending = (): void => {
    if (hasPendingSessionSave()) void runSessionSave();
  };
  window.addEventListener("pagehide", flushPending);
  window.addEventListener("beforeunload", flushPending);
  if (!hasNativeBridge()) return;
  getCurrentWindow()
    .onCloseRequested(() => flushSessionSave())
    .catch((error: unknown) => console.warn("Saving the session at close needs the window shell.", error));
}

/** The documents' own listeners; their buttons and prompts are wired with the page's others. */
export function registerDocumentListeners(): void {
  watchUserActivity();
  flushSessionOnExit();
}

export { wireCompareView, wireExternalChangePrompt, wireLargeFilePrompt, wireTabContextMenu };

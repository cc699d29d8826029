// The question asked before a large file opens: in full, quickly (plain
// text, no minimap, colours, diagnostics or symbols), or not at all.
import { el, formatUiText, uiText, type UiTextKey } from "../ui";
import { getBaseName } from "./paths";
import { documentsState } from "./state";
import { formatByteSize } from "./text-format";
import type { LargeFileChoice } from "./types";
import { holdTypedAhead } from "./typed-ahead";

export function resolveLargeFilePrompt(choice: LargeFileChoice): void {
  const resolve = documentsState.largeFilePromptResolve;
  if (!resolve) return;
  documentsState.largeFilePromptResolve = null;
  el("large-file-modal").hidden = true;
  // From the answer on, the keys typed are held for the tab that opens.
  if (choice !== null) holdTypedAhead();
  resolve(choice);
}

const PROMPT_TEXTS: ReadonlyArray<[id: string, key: UiTextKey]> = [
  ["large-file-title", "largeFileTitle"],
  ["large-file-message", "largeFileMessage"],
  ["large-file-note", "largeFileLightNote"],
  ["large-file-full", "largeFileFull"],
  ["large-file-light", "largeFileLight"],
  ["large-file-cancel", "largeFileCancel"],
];

/** Writes the prompt's fixed texts in the current interface language. */
export function applyLargeFilePromptTexts(): void {
  for (const [id, key] of PROMPT_TEXTS) el(id).textContent = uiText(key);
}

export function askLargeFileMode(path: string, size: number): Promise<LargeFileChoice> {
  resolveLargeFilePrompt(null);
  applyLargeFilePromptTexts();
  el("large-file-details").textContent = formatUiText("largeFileDetails", {
    name: getBaseName(path),
    size: formatByteSize(size),
  });
  return new Promise<LargeFileChoice>((resolve) => {
    documentsState.largeFilePromptResolve = resolve;
    el("large-file-modal").hidden = false;
    requestAnimationFrame(() => {
      if (documentsState.largeFilePromptResolve === resolve) el("large-file-light").focus();
    });
  });
}

export function wireLargeFilePrompt(): void {
  el("large-file-full").addEventListener("click", () => resolveLargeFilePrompt("normal"));
  el("large-file-light").addEventListener("click", () => resolveLargeFilePrompt("lightweight"));
  el("large-file-cancel").addEventListener("click", () => resolveLargeFilePrompt(null));
  const backdrop = el("large-file-modal");
  backdrop.addEventListener("click", (event) => {
    if (event.target === backdrop) resolveLargeFilePrompt(null);
  });
}

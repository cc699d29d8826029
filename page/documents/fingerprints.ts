// The state on disk of the files this window shows, for the external-change
// check.
import { editorState } from "../editor";
import { readFingerprint } from "./file-commands";
import { fingerprintKey, isSamePath } from "./paths";
import { documentsState } from "./state";

export async function rememberFingerprint(path: string): Promise<void> {
  try {
    const fingerprint = await readFingerprint(path);
    const tab = editorState.openTabs.find((candidate) => isSamePath(candidate.path, path));
    if (!tab) return;
    documentsState.rememberedFingerprints.set(fingerprintKey(path), fingerprint);
    tab.diskFingerprint = fingerprint;
  } catch (error) {
    console.warn(`Failed to remember file state for ${path}.`, error);
  }
}

/** Drops the entry once no tab of this window shows the path. */
export function forgetPathFingerprint(path: string): void {
  if (editorState.openTabs.some((tab) => isSamePath(tab.path, path))) return;
  documentsState.rememberedFingerprints.delete(fingerprintKey(path));
}

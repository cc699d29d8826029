// Tabs follow a file or folder renamed in the explorer: each tab of the old
// path, or of a file inside the old folder, shows and saves the new path.
import { editorState } from "../editor";
import { fingerprintKey, isPathInside } from "./paths";
import { rememberFingerprint } from "./fingerprints";
import { scheduleSessionSave } from "./session-save";
import { documentsState } from "./state";
import { refreshStatus } from "./status";
import { renderTabBar } from "./tab-bar";

/** The path with `oldPath` at its start replaced by `newPath`; null when the path is not at or below `oldPath`. */
function movedPath(path: string, oldPath: string, newPath: string): string | null {
  if (!isPathInside(path, oldPath)) return null;
  return newPath + path.slice(oldPath.replace(/\/+$/, "").length);
}

/** Re-points the tabs under a renamed path; answers how many tabs moved. */
export function repointTabsUnderPath(oldPath: string, newPath: string): number {
  let moved = 0;
  for (const tab of editorState.openTabs) {
    if (tab.path === null) continue;
    const next = movedPath(tab.path, oldPath, newPath);
    if (next === null) continue;
    const fingerprint = documentsState.rememberedFingerprints.get(fingerprintKey(tab.path));
    documentsState.rememberedFingerprints.delete(fingerprintKey(tab.path));
    if (fingerprint) documentsState.rememberedFingerprints.set(fingerprintKey(next), fingerprint);
    tab.path = next;
    moved += 1;
    // A rename keeps the file's length and time, but read what the disk holds now.
    void rememberFingerprint(next);
  }
  if (moved === 0) return 0;
  documentsState.sessionNeedsFullSave = true;
  renderTabBar();
  refreshStatus();
  scheduleSessionSave();
  return moved;
}

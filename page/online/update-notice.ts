// The update notice: when the page asks the update feed, what it keeps of the
// answer, and the dot, menu entry and dialog that announce a newer version.
import { APP_VERSION, getCurrentWindow, invoke } from "../shell";
import { el, settingsState, readStoredText, writeStoredText } from "../ui";
import { editorState } from "../editor";
import { formatUpdateText } from "./update-texts";
import {
  isNewerVersion,
  isUpdateCheckDue,
  isValidUpdateInfo,
  updateAttemptGap,
  updateCheckInterval,
  updateFocusDelay,
  type AppUpdateInfo,
} from "./versions";

export const updateStorageKeys = {
  lastCheckedAt: "editor.appUpdateLastCheckedAt",
  checkedAppVersion: "editor.appUpdateCheckedAppVersion",
  cachedInfo: "editor.appUpdateCachedInfo",
  dismissedVersion: "editor.appUpdateDismissedVersion",
} as const;

/** The notice's state in this page; written here alone. */
export const updateState = {
  cachedUpdateInfo: null as AppUpdateInfo | null,
  updateCheckRunning: false,
  lastUpdateAttemptAt: 0,
};

/** The stored answer, or null when there is none or it cannot be used. */
function loadCachedUpdateInfo(): AppUpdateInfo | null {
  const stored = readStoredText(updateStorageKeys.cachedInfo);
  if (stored === null) return null;
  try {
    const value: unknown = JSON.parse(stored);
    return isValidUpdateInfo(value) ? { latestVersion: value.latestVersion, publishedAt: value.publishedAt } : null;
  } catch {
    return null;
  }
}

function hasNewerVersion(): boolean {
  const info = updateState.cachedUpdateInfo;
  return info !== null && isNewerVersion(info.latestVersion, APP_VERSION);
}

export function renderUpdateNotice(): void {
  const info = updateState.cachedUpdateInfo;
  const newer = hasNewerVersion();
  const dismissed = readStoredText(updateStorageKeys.dismissedVersion);
  const putOff = newer && info !== null && !!dismissed && !isNewerVersion(info.latestVersion, dismissed);
  el("app-update-dot").hidden = !newer || putOff;
  el("app-update-notice").hidden = !newer;
  if (!newer || info === null) return;
  const version = { version: info.latestVersion };
  el("app-update-notice").textContent = formatUpdateText("notice", version);
  el("app-update-title").textContent = formatUpdateText("title");
  el("app-update-message").textContent = formatUpdateText("message", version);
  el("app-update-date").textContent = formatUpdateText("publishedAt", { date: info.publishedAt });
  el("app-update-open").textContent = formatUpdateText("open");
  el("app-update-later").textContent = formatUpdateText("later");
}

function applyUpdateInfo(info: unknown): void {
  if (!isValidUpdateInfo(info)) return;
  updateState.cachedUpdateInfo = { latestVersion: info.latestVersion, publishedAt: info.publishedAt };
  writeStoredText(updateStorageKeys.cachedInfo, JSON.stringify(updateState.cachedUpdateInfo));
  renderUpdateNotice();
}

/**
 * Asks the feed when a check is due and this page has not tried within the
 * hour; one check at a time, never in a detached window. Failures are silent
 * and store nothing.
 */
async function checkForUpdate(): Promise<void> {
  if (editorState.isDetachedWindow || updateState.updateCheckRunning) return;
  const now = Date.now();
  const due = isUpdateCheckDue(
    readStoredText(updateStorageKeys.lastCheckedAt),
    readStoredText(updateStorageKeys.checkedAppVersion),
    now,
  );
  if (!due || now - updateState.lastUpdateAttemptAt < updateAttemptGap) return;
  updateState.lastUpdateAttemptAt = now;
  updateState.updateCheckRunning = true;
  try {
    const reply = await invoke("check_app_update");
    if (!isValidUpdateInfo(reply)) return;
    writeStoredText(updateStorageKeys.lastCheckedAt, String(Date.now()));
    writeStoredText(updateStorageKeys.checkedAppVersion, APP_VERSION);
    applyUpdateInfo(reply);
  } catch {
    // The notice stays as it was; the next attempt comes an hour later.
  } finally {
    updateState.updateCheckRunning = false;
  }
}

/** Shows what is stored, then checks now, every hour and shortly after the window gains the focus. */
export async function startUpdateChecks(): Promise<void> {
  updateState.cachedUpdateInfo = loadCachedUpdateInfo();
  renderUpdateNotice();
  void checkForUpdate();
  setInterval(() => void checkForUpdate(), updateCheckInterval);
  try {
    await getCurrentWindow().onFocusChanged((focused) => {
      if (focused) setTimeout(() => void checkForUpdate(), updateFocusDelay);
    });
  } catch (error) {
    console.warn("Automatic update checks are not available.", error);
  }
}

export function openUpdateModal(): void {
  if (!hasNewerVersion()) return;
  el("app-settings-menu").hidden = true;
  renderUpdateNotice();
  el("app-update-status").textContent = "";
  el("app-update-modal").hidden = false;
  el("app-update-later").focus();
}

/** Hides the dialog; the version is not put off (Escape and the backdrop come here too). */
export function closeUpdateModal(): void {
  el("app-update-modal").hidden = true;
  el("app-update-status").textContent = "";
  el<HTMLButtonElement>("app-update-open").disabled = false;
}

/** "Later": the dot stays hidden for this version; the menu entry stays. */
export function dismissUpdateVersion(): void {
  const info = updateState.cachedUpdateInfo;
  if (info !== null) writeStoredText(updateStorageKeys.dismissedVersion, info.latestVersion);
  closeUpdateModal();
  renderUpdateNotice();
}

/** "Open download page": the download page in the interface language; the dialog closes once it opened. */
export async function openAppUpdatePage(): Promise<void> {
  const button = el<HTMLButtonElement>("app-update-open");
  const status = el("app-update-status");
  button.disabled = true;
  status.textContent = "";
  try {
    await invoke("open_app_update_page", { language: settingsState.uiLanguage });
    closeUpdateModal();
  } catch {
    status.textContent = formatUpdateText("openFailed");
    button.disabled = false;
  }
}

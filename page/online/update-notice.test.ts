import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";

vi.mock("../shell", async () => (await import("../test-support/test-native")).shellMock());

import { answer, callsOf, native } from "../test-support/test-native";
import { el, settingsState } from "../ui";
import { editorState } from "../editor/state";
import { mountTestPage } from "../test-support/test-page";
import { getCurrentWindow } from "../shell";
import {
  closeUpdateModal,
  dismissUpdateVersion,
  openAppUpdatePage,
  openUpdateModal,
  renderUpdateNotice,
  startUpdateChecks,
  updateState,
  updateStorageKeys,
} from "./update-notice";

const HOUR = 3_600_000;
const NOW = Date.UTC(2026, 0, 10, 12, 0, 0);
const feed = (latestVersion: string, publishedAt = "2025-01-02") => ({ latestVersion, publishedAt });

function stored(key: keyof typeof updateStorageKeys): string | null {
  return localStorage.getItem(updateStorageKeys[key]);
}

function storeCheck(at: number, info = feed("1.3.1")): void {
  localStorage.setItem(updateStorageKeys.lastCheckedAt, String(at));
  localStorage.setItem(updateStorageKeys.checkedAppVersion, "1.3.1");
  localStorage.setItem(updateStorageKeys.cachedInfo, JSON.stringify(info));
}

const requests = () => callsOf("check_app_update").length;
const shown = (id: string) => !el(id).hidden;

/** Lets the page's awaited replies settle without moving the clock. */
const settle = () => vi.advanceTimersByTimeAsync(0);

async function gainFocus(): Promise<void> {
  native.windowHandlers.get("focus")?.(true);
  await settle();
}

beforeEach(() => {
  vi.useFakeTimers();
  vi.setSystemTime(NOW);
  mountTestPage();
  localStorage.clear();
  native.handlers.clear();
  native.calls = [];
  native.windowHandlers.clear();
  editorState.isDetachedWindow = false;
  settingsState.uiLanguage = "en";
  Object.assign(updateState, { cachedUpdateInfo: null, updateCheckRunning: false, lastUpdateAttemptAt: 0 });
});

afterEach(() => {
  vi.useRealTimers();
});

describe("checks", () => {
  it("a newer version from the feed shows the dot, the entry and the dialog texts, and is stored", async () => {
    answer("check_app_update", feed("1.3.2"));
    await startUpdateChecks();
    await settle();
    expect(requests()).toBe(1);
    expect(shown("app-update-dot")).toBe(true);
    expect(shown("app-update-notice")).toBe(true);
    expect(el("app-update-notice").textContent).toBe("A new version is available");
    expect(el("app-update-title").textContent).toBe("A new version is available");
    expect(el("app-update-message").textContent).toBe(
      "Nebri 1.3.2 has been released. You can download it from the official website.",
    );
    expect(el("app-update-date").textContent).toBe("Published: 2025-01-02");
    expect(el("app-update-open").textContent).toBe("Open download page");
    expect(el("app-update-later").textContent).toBe("Later");
    expect([stored("lastCheckedAt"), stored("checkedAppVersion"), stored("cachedInfo")]).toEqual([
      String(NOW),
      "1.3.1",
      '{"latestVersion":"1.3.2","publishedAt":"2025-01-02"}',
    ]);
  });

  it.each([
    ["the running version", feed("1.3.1"), false, true],
    ["an older version", feed("1.2"), false, true],
    ["a version with a v", feed("v1.4"), false, false],
    ["a one-group version", feed("2"), false, false],
    ["a bad date", feed("1.4", "2025-1-2"), false, false],
    ["no record", null, false, false],
  ])("a reply of %s shows nothing (stored: %s)", async (_case, reply, dot, kept) => {
    answer("check_app_update", reply);
    await startUpdateChecks();
    await settle();
    expect(requests()).toBe(1);
    expect([shown("app-update-dot"), shown("app-update-notice")]).toEqual([dot, false]);
    expect(stored("lastCheckedAt") !== null).toBe(kept);
    expect(stored("cachedInfo") !== null).toBe(kept);
  });

  it("a failed check keeps the cached notice and stores nothing", async () => {
    storeCheck(NOW - 25 * HOUR, feed("1.3.2"));
    answer("check_app_update", () => Promise.reject("Update endpoint returned 503 Service Unavailable."));
    await startUpdateChecks();
    await settle();
    expect(requests()).toBe(1);
    expect(shown("app-update-dot")).toBe(true);
    expect(stored("lastCheckedAt")).toBe(String(NOW - 25 * HOUR));
  });

  it("starts without a request 23 hours after a check, and the hourly timer asks once 24 hours are reached", async () => {
    storeCheck(NOW - 23 * HOUR);
    answer("check_app_update", feed("1.4"));
    await startUpdateChecks();
    await settle();
    expect(requests()).toBe(0);
    await vi.advanceTimersByTimeAsync(HOUR - 1);
    expect(requests()).toBe(0);
    await vi.advanceTimersByTimeAsync(1);
    expect(requests()).toBe(1);
    expect(shown("app-update-dot")).toBe(true);
    // The new check counts for another day.
    await vi.advanceTimersByTimeAsync(5 * HOUR);
    expect(requests()).toBe(1);
  });

  it("looks 180 ms after the window gains the focus, at most once an hour after a failed check", async () => {
    storeCheck(NOW - 24 * HOUR + 10 * 60_000);
    answer("check_app_update", () => Promise.reject("Timeout was reached"));
    await startUpdateChecks();
    await settle();
    expect(requests()).toBe(0);
    await vi.advanceTimersByTimeAsync(10 * 60_000);
    await gainFocus();
    await vi.advanceTimersByTimeAsync(179);
    expect(requests()).toBe(0);
    await vi.advanceTimersByTimeAsync(1);
    expect(requests()).toBe(1);
    await gainFocus();
    await vi.advanceTimersByTimeAsync(180);
    native.windowHandlers.get("focus")?.(false);
    await vi.advanceTimersByTimeAsync(180);
    expect(requests()).toBe(1);
  });

  it("runs one check at a time", async () => {
    let release: (value: unknown) => void = () => {};
    answer("check_app_update", () => new Promise((resolve) => (release = resolve)));
    await startUpdateChecks();
    await settle();
    updateState.lastUpdateAttemptAt = 0; // the hour between attempts is not what holds the second one back
    await gainFocus();
    await vi.advanceTimersByTimeAsync(180);
    expect(requests()).toBe(1);
    release(feed("1.3.2"));
    await settle();
    expect(updateState.updateCheckRunning).toBe(false);
    expect(shown("app-update-dot")).toBe(true);
  });

  it("a detached window never asks but shows the cached notice", async () => {
    editorState.isDetachedWindow = true;
    storeCheck(NOW - 48 * HOUR, feed("1.3.2"));
    answer("check_app_update", feed("1.4"));
    await startUpdateChecks();
    await gainFocus();
    await vi.advanceTimersByTimeAsync(3 * HOUR);
    expect(requests()).toBe(0);
    expect(shown("app-update-dot")).toBe(true);
    expect(el("app-update-message").textContent).toContain("1.3.2");
  });

  it.each([["{not json"], ['{"latestVersion":"v1.4","publishedAt":"2025-01-02"}'], ["null"]])(
    "a stored cache %j counts as none",
    async (cache) => {
      localStorage.setItem(updateStorageKeys.cachedInfo, cache);
      answer("check_app_update", () => Promise.reject("offline"));
      await startUpdateChecks();
      await settle();
      expect(updateState.cachedUpdateInfo).toBeNull();
      expect(shown("app-update-notice")).toBe(false);
    },
  );

  it("warns and keeps the other checks when focus changes cannot be followed", async () => {
    const warn = vi.spyOn(console, "warn").mockImplementation(() => undefined);
    vi.mocked(getCurrentWindow().onFocusChanged).mockRejectedValueOnce("no events");
    answer("check_app_update", feed("1.3.2"));
    await startUpdateChecks();
    await settle();
    expect(warn).toHaveBeenCalledWith("Automatic update checks are not available.", "no events");
    expect(requests()).toBe(1);
    warn.mockRestore();
  });
});

describe("the notice", () => {
  async function showNewer(version = "1.3.2"): Promise<void> {
    storeCheck(NOW - HOUR, feed(version));
    await startUpdateChecks();
    await settle();
  }

  it("opens its dialog from the menu entry with the focus on Later", async () => {
    await showNewer();
    el("app-settings-menu").hidden = false;
    el("app-update-status").textContent = "old";
    openUpdateModal();
    expect(shown("app-update-modal")).toBe(true);
    expect(shown("app-settings-menu")).toBe(false);
    expect(el("app-update-status").textContent).toBe("");
    expect(document.activeElement).toBe(el("app-update-later"));
  });

  it("opens no dialog without a newer version", async () => {
    await showNewer("1.3.1");
    openUpdateModal();
    expect(shown("app-update-modal")).toBe(false);
  });

  it("Later hides the dot for this version, keeps the entry, and a newer answer shows the dot again", async () => {
    await showNewer();
    openUpdateModal();
    dismissUpdateVersion();
    expect(stored("dismissedVersion")).toBe("1.3.2");
    expect([shown("app-update-modal"), shown("app-update-dot"), shown("app-update-notice")]).toEqual([false, false, true]);
    localStorage.setItem(updateStorageKeys.lastCheckedAt, String(NOW - 30 * HOUR));
    answer("check_app_update", feed("1.4"));
    updateState.lastUpdateAttemptAt = 0;
    await gainFocus();
    await vi.advanceTimersByTimeAsync(180);
    expect(shown("app-update-dot")).toBe(true);
  });

  it("closing without Later keeps the dot", async () => {
    await showNewer();
    openUpdateModal();
    el<HTMLButtonElement>("app-update-open").disabled = true;
    el("app-update-status").textContent = "Could not open the download page.";
    closeUpdateModal();
    expect([shown("app-update-modal"), shown("app-update-dot")]).toEqual([false, true]);
    expect(el("app-update-status").textContent).toBe("");
    expect(el<HTMLButtonElement>("app-update-open").disabled).toBe(false);
    expect(stored("dismissedVersion")).toBeNull();
  });

  it("opens the download page in the interface language and closes, or says it could not", async () => {
    await showNewer();
    settingsState.uiLanguage = "ptBr";
    openUpdateModal();
    let finish: (value: unknown) => void = () => {};
    answer("open_app_update_page", () => new Promise((resolve) => (finish = resolve)));
    const opening = openAppUpdatePage();
    expect(el<HTMLButtonElement>("app-update-open").disabled).toBe(true);
    finish(null);
    await opening;
    expect(callsOf("open_app_update_page")).toEqual([{ language: "ptBr" }]);
    expect(shown("app-update-modal")).toBe(false);

    settingsState.uiLanguage = "en";
    openUpdateModal();
    answer("open_app_update_page", () => Promise.reject("No such file or directory"));
    await openAppUpdatePage();
    expect(shown("app-update-modal")).toBe(true);
    expect(el("app-update-status").textContent).toBe("Could not open the download page.");
    expect(el<HTMLButtonElement>("app-update-open").disabled).toBe(false);
  });

  it("is written again in the interface language", async () => {
    await showNewer();
    settingsState.uiLanguage = "ja";
    renderUpdateNotice();
    expect(el("app-update-date").textContent).toBe("公開日: 2025-01-02");
    expect(el("app-update-later").textContent).toBe("あとで");
  });
});

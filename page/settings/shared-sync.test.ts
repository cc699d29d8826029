import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";

const { invoke } = vi.hoisted(() => ({ invoke: vi.fn() }));
vi.mock("../shell/bridge", () => ({ invoke }));

import { editorState } from "../editor/state";
import {
  collectSharedSettings,
  IMPORT_STAMP_KEY,
  importSharedSettings,
  pushSharedSettings,
  sharedSettingsKeys,
  sharedSyncState,
  startSharedSettingsSync,
} from "./shared-sync";

const storeRecord = (updatedAtMs: unknown, settings: Record<string, unknown> = {}, sourceChannel: unknown = "store") => ({
  sourceChannel,
  updatedAtMs,
  settings,
});

beforeEach(() => {
  localStorage.clear();
  invoke.mockReset();
  sharedSyncState.lastSharedSettingsText = "";
  editorState.isDetachedWindow = false;
});

afterEach(() => {
  vi.restoreAllMocks();
  vi.useRealTimers();
});

describe("collectSharedSettings", () => {
  it("holds the stored shared keys in their order and nothing else", () => {
    localStorage.setItem("editor.language", "de");
    localStorage.setItem("editor.syntaxTheme", '{"a":1}');
    localStorage.setItem("editor.session", "not shared");
    const settings = collectSharedSettings();
    expect(Object.entries(settings)).toEqual([
      ["editor.syntaxTheme", '{"a":1}'],
      ["editor.language", "de"],
    ]);
    expect(sharedSettingsKeys).toHaveLength(8);
  });
});

describe("importSharedSettings", () => {
  it.each([
    ["no record", null],
    ["a failing read", "reject"],
    ["another channel", storeRecord(500, { "editor.language": "de" }, "web")],
    ["a stamp of 0", storeRecord(0, { "editor.language": "de" })],
    ["a negative stamp", storeRecord(-5, { "editor.language": "de" })],
    ["a stamp that is text", storeRecord("900", { "editor.language": "de" })],
  ])("%s is unavailable and changes nothing", async (_name, reply) => {
    if (reply === "reject") invoke.mockRejectedValueOnce("Command failed.");
    else invoke.mockResolvedValueOnce(reply);
    localStorage.setItem(IMPORT_STAMP_KEY, "100");
    expect(await importSharedSettings()).toBe("unavailable");
    expect(invoke).toHaveBeenCalledWith("read_shared_editor_settings", { sourceChannel: "store" });
    expect(localStorage.getItem(IMPORT_STAMP_KEY)).toBe("100");
    expect(localStorage.getItem("editor.language")).toBeNull();
  });

  it("a detached window does not ask", async () => {
    editorState.isDetachedWindow = true;
    expect(await importSharedSettings()).toBe("unavailable");
    expect(invoke).not.toHaveBeenCalled();
  });

  it.each([
    ["equal", "500"],
    ["newer", "600"],
  ])("a stamp %s to the record's is unchanged and remembers the local map", async (_name, stamp) => {
    invoke.mockResolvedValueOnce(storeRecord(500, { "editor.language": "de" }));
    localStorage.setItem(IMPORT_STAMP_KEY, stamp);
    localStorage.setItem("editor.language", "fr");
    expect(await importSharedSettings()).toBe("unchanged");
    expect(localStorage.getItem("editor.language")).toBe("fr");
    expect(sharedSyncState.lastSharedSettingsText).toBe('{"editor.language":"fr"}');
  });

  it("a newer record with the local values advances the stamp and does not reload", async () => {
    invoke.mockResolvedValueOnce(storeRecord(700, { "editor.language": "fr" }));
    localStorage.setItem(IMPORT_STAMP_KEY, "500");
    localStorage.setItem("editor.language", "fr");
    expect(await importSharedSettings()).toBe("unchanged");
    expect(localStorage.getItem(IMPORT_STAMP_KEY)).toBe("700");
  });

  it("a newer record with one differing value stores it, keeps absent and non-text keys, and then is unchanged", async () => {
    const record = storeRecord(700, { "editor.language": "de", "editor.snippets": 5, "editor.unknown": "x" });
    invoke.mockResolvedValue(record);
    localStorage.setItem("editor.language", "fr");
    localStorage.setItem("editor.snippets", "[]");
    localStorage.setItem("editor.minimapVisible", "false");
    localStorage.setItem(IMPORT_STAMP_KEY, "not a number");
    expect(await importSharedSettings()).toBe("changed");
    expect(localStorage.getItem("editor.language")).toBe("de");
    expect(localStorage.getItem("editor.snippets")).toBe("[]");
    expect(localStorage.getItem("editor.minimapVisible")).toBe("false");
    expect(localStorage.getItem("editor.unknown")).toBeNull();
    expect(localStorage.getItem(IMPORT_STAMP_KEY)).toBe("700");
    expect(JSON.parse(sharedSyncState.lastSharedSettingsText)).toEqual(collectSharedSettings());
    expect(await importSharedSettings()).toBe("unchanged");
  });

  it("a storage that refuses writes never answers changed, so the page cannot reload every start", async () => {
    invoke.mockResolvedValue(storeRecord(700, { "editor.language": "de" }));
    vi.spyOn(Storage.prototype, "setItem").mockImplementation(() => {
      throw new DOMException("The quota has been exceeded.", "QuotaExceededError");
    });
    const warn = vi.spyOn(console, "warn").mockImplementation(() => {});
    expect(await importSharedSettings()).toBe("unchanged");
    expect(await importSharedSettings()).toBe("unchanged");
    expect(warn).toHaveBeenCalled();
  });

  it("a stamp that cannot be stored keeps the stored value but does not reload", async () => {
    invoke.mockResolvedValue(storeRecord(700, { "editor.language": "de" }));
    const setItem = Storage.prototype.setItem;
    vi.spyOn(Storage.prototype, "setItem").mockImplementation(function (this: Storage, key: string, value: string) {
      if (key === IMPORT_STAMP_KEY) throw new DOMException("The quota has been exceeded.", "QuotaExceededError");
      setItem.call(this, key, value);
    });
    const warn = vi.spyOn(console, "warn").mockImplementation(() => {});
    expect(await importSharedSettings()).toBe("unchanged");
    expect(localStorage.getItem("editor.language")).toBe("de");
    expect(warn).toHaveBeenCalledWith("Failed to store the shared settings import stamp; the page is not reloaded.");
  });
});

describe("pushSharedSettings", () => {
  it("writes the web channel, then skips an unchanged map until forced", async () => {
    invoke.mockResolvedValue({});
    localStorage.setItem("editor.language", "ja");
    await pushSharedSettings();
    expect(invoke).toHaveBeenCalledWith("write_shared_editor_settings", {
      sourceChannel: "web",
      settings: { "editor.language": "ja" },
      legacyCompatible: false,
    });
    await pushSharedSettings();
    expect(invoke).toHaveBeenCalledTimes(1);
    await pushSharedSettings(true);
    expect(invoke).toHaveBeenCalledTimes(2);
    localStorage.setItem("editor.minimapVisible", "true");
    await pushSharedSettings();
    expect(invoke).toHaveBeenCalledTimes(3);
  });

  it("remembers nothing after a failed write, so the next push tries again", async () => {
    invoke.mockRejectedValueOnce("Permission denied (os error 13)").mockResolvedValueOnce({});
    await pushSharedSettings();
    expect(sharedSyncState.lastSharedSettingsText).toBe("");
    await pushSharedSettings();
    expect(invoke).toHaveBeenCalledTimes(2);
    expect(sharedSyncState.lastSharedSettingsText).toBe("{}");
  });

  it("a detached window neither pushes nor starts the sync", async () => {
    editorState.isDetachedWindow = true;
    await pushSharedSettings(true);
    startSharedSettingsSync();
    expect(invoke).not.toHaveBeenCalled();
  });
});

describe("startSharedSettingsSync", () => {
  it("pushes forced at once, then only changes every 2 s and on focus, and forced when hidden", async () => {
    vi.useFakeTimers();
    invoke.mockResolvedValue({});
    const listeners = vi.spyOn(window, "addEventListener");
    const documentListeners = vi.spyOn(document, "addEventListener");
    startSharedSettingsSync();
    await vi.advanceTimersByTimeAsync(0);
    expect(invoke).toHaveBeenCalledTimes(1);
    await vi.advanceTimersByTimeAsync(2000);
    expect(invoke).toHaveBeenCalledTimes(1);
    localStorage.setItem("editor.language", "ko");
    await vi.advanceTimersByTimeAsync(2000);
    expect(invoke).toHaveBeenCalledTimes(2);
    window.dispatchEvent(new Event("focus"));
    await vi.advanceTimersByTimeAsync(0);
    expect(invoke).toHaveBeenCalledTimes(2);
    vi.spyOn(document, "visibilityState", "get").mockReturnValue("hidden");
    document.dispatchEvent(new Event("visibilitychange"));
    await vi.advanceTimersByTimeAsync(0);
    expect(invoke).toHaveBeenCalledTimes(3);
    // The listeners of this page are removed again so later tests see none of them.
    for (const [type, listener] of listeners.mock.calls) window.removeEventListener(type, listener as EventListener);
    for (const [type, listener] of documentListeners.mock.calls) document.removeEventListener(type, listener as EventListener);
    vi.clearAllTimers();
  });
});

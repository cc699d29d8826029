import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";

const { withStubs } = await vi.hoisted(() => import("../test-support/test-mocks"));

const { calls, record, recordAsync } = vi.hoisted(() => {
  const calls: string[] = [];
  return {
    calls,
    record: (name: string) => vi.fn(() => void calls.push(name)),
    recordAsync: (name: string) => vi.fn(async () => void calls.push(name)),
  };
});

vi.mock("../settings", async (importOriginal) => {
  const original = await importOriginal<typeof import("../settings")>();
  return {
    ...original,
    loadUiLanguage: vi.fn(() => (calls.push("loadUiLanguage"), "ja")),
  };
});
vi.mock(
  "../settings/shared-sync",
  withStubs({
    importSharedSettings: vi.fn(async () => "unchanged"),
    startSharedSettingsSync: record("startSharedSettingsSync"),
  }),
);
vi.mock("../settings/settings-menu", withStubs({ applyBehaviorSettingsToMenu: record("applyBehaviorSettingsToMenu") }));
vi.mock("../settings/tooltips", withStubs({ installTooltips: record("installTooltips") }));
vi.mock(
  "../settings/distribution",
  withStubs({
    checkDistribution: vi.fn(async () => {
      calls.push("checkDistribution");
      throw new Error("no answer");
    }),
  }),
);
vi.mock(
  "../settings/theme/theme-apply",
  withStubs({
    loadThemeColors: vi.fn(() => (calls.push("loadThemeColors"), null)),
    applyStartThemeColors: vi.fn(() => {
      calls.push("applyStartThemeColors");
      throw new Error("broken theme");
    }),
  }),
);
vi.mock("../settings/theme/theme-panel", withStubs({ renderThemePanel: record("renderThemePanel") }));
vi.mock(
  "../documents",
  withStubs({
    beginStartReads: record("beginStartReads"),
    renderTabBar: record("renderTabBar"),
    listenTabTransfer: recordAsync("listenTabTransfer"),
    listenFileOwnership: recordAsync("listenFileOwnership"),
    watchExternalChanges: recordAsync("watchExternalChanges"),
    restoreDetachedTab: record("restoreDetachedTab"),
    takeStartAppState: vi.fn(() => null),
    watchWindowGeometry: recordAsync("watchWindowGeometry"),
    loadInitialFiles: recordAsync("loadInitialFiles"),
    listenOpenFiles: recordAsync("listenOpenFiles"),
    listenFileDrop: recordAsync("listenFileDrop"),
  }),
);
vi.mock(
  "../explorer",
  withStubs({
    restoreWorkspace: recordAsync("restoreWorkspace"),
    // Lays out the mounted page, which this test does not have.
    applySidebarLayout: vi.fn(),
  }),
);
vi.mock("../online", () => ({ startUpdateChecks: recordAsync("startUpdateChecks"), closeUpdateModal: vi.fn(), closeContactForm: vi.fn() }));
vi.mock("./apply-ui-texts", () => ({ applyTextsOutsideStatusBar: record("applyTextsOutsideStatusBar") }));
vi.mock("../status/status-bar", withStubs({ refreshStatusBar: record("refreshStatusBar") }));
// The view steps need the mounted page; this test only follows the order.
vi.mock("../editor/view/wrap", withStubs({ applyLineWrapMode: vi.fn() }));
vi.mock(
  "../settings/view/view-apply",
  withStubs({
    applyFontScale: vi.fn(),
    applyLineHeight: vi.fn(),
    applyFontSettings: vi.fn(),
  }),
);
vi.mock("../settings/picker/color-picker", () => ({ renderColorPicker: vi.fn() }));
vi.mock("../editor/view/minimap", withStubs({ applyMinimapVisibility: vi.fn() }));
vi.mock("../editor/view/show-tab", withStubs({ showNoTabInEditor: record("showNoTabInEditor") }));

import { listenOpenFiles, loadInitialFiles } from "../documents";
import { importSharedSettings } from "../settings/shared-sync";
import { settingsState } from "../ui";
import { askStartQuestions, startPage } from "./start-page";
import { runStartSteps } from "./start-steps";
import { editorState } from "../editor/state";

const flush = () => new Promise((resolve) => setTimeout(resolve, 0));

afterEach(() => vi.unstubAllGlobals());

/** The frames asked for; run only when a test runs them. */
const frames: FrameRequestCallback[] = [];

beforeEach(() => {
  frames.length = 0;
  vi.stubGlobal("requestAnimationFrame", (callback: FrameRequestCallback) => frames.push(callback));
  calls.length = 0;
  vi.clearAllMocks();
  editorState.isDetachedWindow = false;
  vi.spyOn(console, "warn").mockImplementation(() => undefined);
});

describe("runStartSteps", () => {
  it("runs every later step after one that throws or rejects, and warns", async () => {
    const ran: string[] = [];
    runStartSteps([
      ["one", () => ran.push("one")],
      ["throws", () => { throw new Error("x"); }],
      ["rejects", () => Promise.reject(new Error("y"))],
      ["last", () => ran.push("last")],
    ]);
    expect(ran).toEqual(["one", "last"]);
    await flush();
    expect(vi.mocked(console.warn).mock.calls.map((call) => call[0])).toEqual([
      'Start step "throws" failed.',
      'Start step "rejects" failed.',
    ]);
  });
});

describe("startPage", () => {
  it("runs the steps in order in the main window, past failing ones", async () => {
    await startPage();
    await flush();
    expect(settingsState.uiLanguage).toBe("ja");
    expect(calls).toEqual([
      // Sent before the shared settings are read.
      "beginStartReads",
      "loadUiLanguage",
      "applyTextsOutsideStatusBar",
      "applyBehaviorSettingsToMenu",
      "loadThemeColors",
      "applyStartThemeColors",
      "renderThemePanel",
      // Once the theme and view steps have set the page's styles.
      "showNoTabInEditor",
      "refreshStatusBar",
      "renderTabBar",
      "installTooltips",
      "startUpdateChecks",
      "listenTabTransfer",
      "listenFileOwnership",
      "watchExternalChanges",
      "watchWindowGeometry",
      "restoreWorkspace",
      "loadInitialFiles",
      "listenFileDrop",
      // Once the start's own files are in.
      "listenOpenFiles",
    ]);
    // The theme step's failure; the distribution check's comes after the first frame.
    expect(console.warn).toHaveBeenCalledTimes(1);
  });

  it("after the start's first frame: the shared settings sync and the distribution check, past a failing one", async () => {
    await startPage();
    await flush();
    expect(calls).not.toContain("startSharedSettingsSync");
    expect(frames).toHaveLength(1);
    frames[0]!(performance.now());
    await vi.waitFor(() => expect(calls.slice(-2)).toEqual(["startSharedSettingsSync", "checkDistribution"]));
    await vi.waitFor(() => expect(vi.mocked(console.warn).mock.calls.map((call) => call[0])).toContain('Start step "checkDistribution" failed.'));
  });

  it.each([
    ["are in", true],
    ["failed to come", false],
  ])("listens for a second launch's files only once the start's own %s", async (_case, loaded) => {
    let settle: (loaded: boolean) => void = () => undefined;
    vi.mocked(loadInitialFiles).mockImplementationOnce(
      () => new Promise<void>((resolve, reject) => (settle = (ok) => (ok ? resolve() : reject(new Error("no store"))))),
    );
    await startPage();
    await flush();
    expect(calls).toContain("listenFileDrop");
    expect(listenOpenFiles).not.toHaveBeenCalled();
    settle(loaded);
    await vi.waitFor(() => expect(listenOpenFiles).toHaveBeenCalledTimes(1));
  });

  it("takes the detached branch in a detached window", async () => {
    editorState.isDetachedWindow = true;
    await startPage();
    expect(calls.slice(-5)).toEqual(["listenTabTransfer", "listenFileOwnership", "watchExternalChanges", "restoreDetachedTab", "listenFileDrop"]);
    expect(calls).not.toContain("loadInitialFiles");
    expect(calls).not.toContain("beginStartReads");
  });

  it("takes the answers asked for before the page was built, asking nothing again", async () => {
    const asked = askStartQuestions();
    expect(calls).toEqual(["beginStartReads"]);
    await startPage(asked);
    expect(importSharedSettings).toHaveBeenCalledTimes(1);
    expect(calls.filter((call) => call === "beginStartReads")).toHaveLength(1);
    expect(calls).toContain("listenFileDrop");
  });

  it("goes on when the shared-settings import fails", async () => {
    vi.mocked(importSharedSettings).mockRejectedValueOnce("Command read_shared_editor_settings not found");
    await startPage();
    expect(calls).toContain("listenFileDrop");
  });

  it("reloads and runs nothing else when newer shared settings changed a value", async () => {
    const reload = vi.fn();
    vi.spyOn(window, "location", "get").mockReturnValue({ ...window.location, reload } as Location);
    vi.mocked(importSharedSettings).mockResolvedValueOnce("changed");
    await startPage();
    expect(reload).toHaveBeenCalledTimes(1);
    expect(calls).toEqual(["beginStartReads"]);
  });
});

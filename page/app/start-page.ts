// The asynchronous start of a window's page: settings, theme, view, tabs and
// the window listeners, in a fixed order. Only the shared-settings import
// (asked for before the page is built) is awaited; the rest runs as one
// uninterrupted sequence.
import {
  beginStartReads,
  listenFileDrop,
  listenFileOwnership,
  listenOpenFiles,
  listenTabTransfer,
  loadInitialFiles,
  renderTabBar,
  restoreDetachedTab,
  startFileAsked,
  takeStartAppState,
  watchExternalChanges,
  watchWindowGeometry,
} from "../documents";
import { applySidebarLayout, restoreWorkspace } from "../explorer";
import { loadSnippets, toolsState } from "../tools";
import { startUpdateChecks } from "../online";
import {
  applyBehaviorSettingsToMenu,
  applyFontScale,
  applyFontSettings,
  applyLineHeight,
  applyStartThemeColors,
  checkDistribution,
  completeStartThemeRules,
  hideTooltip,
  importSharedSettings,
  installTooltips,
  loadThemeColors,
  loadUiLanguage,
  renderColorPicker,
  renderThemePanel,
  type SharedSettingsImport,
  startSharedSettingsSync,
} from "../settings";
import { settingsState } from "../ui";
import { applyTextsOutsideStatusBar } from "./apply-ui-texts";
import { refreshStatusBar } from "../status";
import { applyLineWrapMode, applyMinimapVisibility, editorState, showNoTabInEditor } from "../editor";
import { runStartSteps, type StartStep } from "./start-steps";

async function importSharedSettingsOrGoOn(): Promise<SharedSettingsImport> {
  try {
    return await importSharedSettings();
  } catch (error) {
    console.warn("Failed to import shared settings.", error);
    return "unavailable";
  }
}

/** What the first frame does not need: run in the first task after it. */
function afterFirstFrameSteps(): StartStep[] {
  return [
    // The theme's rules, left out of that frame.
    ["completeStartThemeRules", () => completeStartThemeRules()],
    // Its first push writes a file and syncs it to disk on the native main loop.
    ["startSharedSettingsSync", startSharedSettingsSync],
    ["checkDistribution", checkDistribution],
  ];
}

/**
 * The frame after the start's tabs (or none) are in place: the end of a
 * start, for the start-up benchmark; then what the start left for later.
 */
function finishStart(): void {
  requestAnimationFrame(() => {
    performance.mark("nebri-start-shown");
    // The first task after that frame's style, layout and paint.
    setTimeout(() => {
      performance.mark("nebri-start-painted");
      runStartSteps(afterFirstFrameSteps(), "nebri-later-step");
    }, 0);
  });
}

function windowSteps(): StartStep[] {
  if (editorState.isDetachedWindow) {
    return [
      ["restoreDetachedTab", restoreDetachedTab],
      ["finishStart", finishStart],
    ];
  }
  return [
    ["watchWindowGeometry", watchWindowGeometry],
    ["restoreWorkspace", () => restoreWorkspace(takeStartAppState())],
    // The shell keeps a second launch's files until this window listens,
    // which it does once the session and the files named at launch are in:
    // opened meanwhile, they came between those, and a large-file question
    // of theirs took the place of the start's.
    ["loadInitialFiles", () => loadInitialFiles().finally(() => {
      finishStart();
      return listenOpenFiles();
    })],
  ];
}

/** The start steps after the shared-settings import, in their order. */
function startSequence(): StartStep[] {
  return [
    ["loadUiLanguage", () => (settingsState.uiLanguage = loadUiLanguage())],
    ["loadSnippets", () => (toolsState.snippets = loadSnippets())],
    ["applyUiTexts", applyTextsOutsideStatusBar],
    ["applyBehaviorSettingsToMenu", applyBehaviorSettingsToMenu],
    ["applyLineWrapMode", applyLineWrapMode],
    ["loadThemeColors", () => (settingsState.themeColors = loadThemeColors())],
    ["applyThemeColors", applyStartThemeColors],
    ["renderThemePanel", renderThemePanel],
    ["applyFontScale", applyFontScale],
    ["applyLineHeight", applyLineHeight],
    ["applyFontSettings", applyFontSettings],
    ["applySidebarLayout", applySidebarLayout],
    // After every step that changes the page's styles: the empty editor
    // reads its layout, which the first frame then uses as it is.
    ["showNoTabInEditor", showNoTabInEditor],
    ["refreshStatusBar", refreshStatusBar],
    // Laid out with the first frame (the status bar's refresh asked for
    // that): measuring it here laid out the whole page once more.
    ["applyMinimapVisibility", () => applyMinimapVisibility(false)],
    ["renderColorPicker", renderColorPicker],
    ["renderTabBar", () => renderTabBar()],
    ["installTooltips", installTooltips],
    ["startUpdateChecks", startUpdateChecks],
    ["hideTooltipOnResize", () => window.addEventListener("resize", () => hideTooltip())],
    ["listenTabTransfer", listenTabTransfer],
    ["listenFileOwnership", listenFileOwnership],
    ["watchExternalChanges", watchExternalChanges],
    ...windowSteps(),
    ["listenFileDrop", listenFileDrop],
  ];
}

/**
 * Sends the start's questions to the native side: the files named at launch
 * and the stored session (main window only), and the shared settings.
 * Asked as the page begins to build itself, so the answers come meanwhile.
 * The import is handed on once the file to be shown has been asked for
 * too, when the answers that takes are in by then: the start steps run
 * while its text comes, instead of holding back the question.
 */
export function askStartQuestions(): Promise<SharedSettingsImport> {
  if (editorState.isDetachedWindow) return importSharedSettingsOrGoOn();
  beginStartReads();
  const imported = importSharedSettingsOrGoOn();
  return startFileAsked(imported).then(() => imported);
}

export async function startPage(imported: Promise<SharedSettingsImport> = askStartQuestions()): Promise<void> {
  if ((await imported) === "changed") {
    window.location.reload();
    return;
  }
  performance.mark("nebri-settings-imported");
  runStartSteps(startSequence());
  performance.mark("nebri-steps-run");
}

// What the page script does while it is evaluated, in order: the subsystems
// connected to the editor, module state and stored values, the template, the
// element lookups, the icons, the listeners, and last the asynchronous start.
import { connectDocumentsToEditor, connectDocumentsToPage, documentsState, followEditsInDocuments } from "../documents";
import { connectPanelsToDocuments, connectPanelsToEditor } from "./wiring/panel-hooks";
import { connectToolsToPage } from "../tools";
import { connectLspToEditor, connectLspToPage, loadLspSettings, lspFeatureEnabled, lspState } from "../lsp";
import {
  connectMarkdownToEditor,
  connectMarkdownToPage,
  createPreviewThemePanel,
  loadOutlineWidth,
  markdownState,
  PREVIEW_THEME_TOOLTIP_KEY,
  previewThemeTooltipText,
} from "../markdown";
import { explorerState } from "../explorer";
import { followEditsInStatusBar, followFormatFieldsSize, formatStatusText, refreshErrorCount, refreshStatusBar } from "../status";
import { closePopovers, placePopoverBelow } from "./popovers";
import {
  addSettingsMenuTextRefresher,
  applyNonMonospaceFontTexts,
  closeThemePanel,
  connectSettingsToPage,
  getTooltipText,
  hideTooltip,
  listenUiLanguage,
  loadBehaviorSettings,
  refreshFontGroupTexts,
  registerTooltipText,
  restoreViewSettings,
} from "../settings";
import { renderUpdateNotice } from "../online";
import {
  settingsState,
  el,
  holdElement,
  registerPageElements,
  replaceIconPlaceholders,
  readStoredText,
  mountPageTemplate,
} from "../ui";
import { applyUiTexts } from "./apply-ui-texts";
import { registerPageListeners } from "./wiring";
import {
  editorState,
  initSharedTabView,
  isDetachedWindowAddress,
  publishPersistentViewStats,
  readMinimapVisible,
  readShowIgnoredFolders,
} from "../editor";
import { askStartQuestions, startPage } from "./start-page";
import { buildStep } from "./start-steps";

function readStoredValues(): void {
  settingsState.behaviorSettings = loadBehaviorSettings();
  editorState.minimapVisible = readMinimapVisible(readStoredText("editor.minimapVisible"));
  explorerState.showIgnoredFolders = readShowIgnoredFolders(readStoredText("editor.showIgnoredFolders"));
  lspState.settings = loadLspSettings();
  restoreViewSettings();
}

function createTabDropPlaceholder(): HTMLDivElement {
  const placeholder = document.createElement("div");
  placeholder.className = "tab-drop-placeholder";
  return placeholder;
}

function createMeasureContext(): CanvasRenderingContext2D | null {
  try {
    return document.createElement("canvas").getContext("2d");
  } catch {
    return null;
  }
}

function lookUpElements(app: HTMLElement): void {
  registerPageElements(app);
  markdownState.outlineWidth = loadOutlineWidth();
  el("markdown-preview").style.setProperty("--markdown-outline-width", `${markdownState.outlineWidth}px`);
  editorState.measureContext = createMeasureContext();
  const themeButton = el("syntax-theme-button");
  const previewPanel = createPreviewThemePanel({ preview: el("markdown-preview"), button: themeButton });
  themeButton.parentElement?.append(previewPanel.panel);
  holdElement(previewPanel.panel);
  markdownState.previewThemePanel = previewPanel;
  initSharedTabView({
    highlightLayer: el("highlight-layer"),
    lineNumbers: el("line-numbers"),
    minimapContent: el("minimap-content"),
  });
}

/** The subsystems above the editor listen to it and answer its questions; the page's texts follow the language. */
function connectEditorToSubsystems(): void {
  connectDocumentsToEditor();
  connectPanelsToEditor();
  connectPanelsToDocuments();
  connectLspToEditor();
  connectLspToPage({ refreshStatusBar, refreshErrorCount, statusText: (key) => formatStatusText(key) });
  connectMarkdownToEditor();
  connectMarkdownToPage({
    placePopoverBelow,
    closeThemePanel,
    hideTooltip,
    getTooltipText,
  });
  connectDocumentsToPage({ closePopovers });
  connectSettingsToPage({ closePreviewThemePanel: () => markdownState.previewThemePanel?.close() });
  registerTooltipText(PREVIEW_THEME_TOOLTIP_KEY, previewThemeTooltipText);
  connectToolsToPage({ placePopoverBelow });
  listenUiLanguage(applyUiTexts);
  addSettingsMenuTextRefresher(renderUpdateNotice);
  // The font list's proportional group and the warning follow the language with the settings menu.
  addSettingsMenuTextRefresher(refreshFontGroupTexts);
  addSettingsMenuTextRefresher(applyNonMonospaceFontTexts);
}

/** Builds the page inside `app` and starts it; settles once the start steps have run. */
export function bootPage(app: HTMLElement): Promise<void> {
  editorState.isDetachedWindow = isDetachedWindowAddress(window.location.search);
  const asked = askStartQuestions();
  buildStep("connectEditorToSubsystems", connectEditorToSubsystems);
  buildStep("readStoredValues", readStoredValues);
  documentsState.tabDropPlaceholder = createTabDropPlaceholder();
  buildStep("mountPageTemplate", () => mountPageTemplate(app));
  buildStep("lookUpElements", () => lookUpElements(app));
  publishPersistentViewStats();
  document.documentElement.dataset.lspFeature = String(lspFeatureEnabled);
  el("lsp-panel").hidden = true;
  buildStep("replaceIconPlaceholders", () => replaceIconPlaceholders(app));
  // The subsystems that follow edits subscribe to the editor's edit dispatch.
  followEditsInDocuments();
  followEditsInStatusBar();
  followFormatFieldsSize();
  buildStep("registerPageListeners", registerPageListeners);
  performance.mark("nebri-page-built");
  return startPage(asked);
}

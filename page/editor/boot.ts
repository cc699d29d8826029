// What the page script does while it is evaluated, in order: grammars, module
// state and stored values, the template, the element lookups, the icons, the
// listeners, and last the asynchronous start.
import { documentsState, followEditsInDocuments } from "../documents";
import { connectDocumentsToEditor } from "../documents/wiring";
import { connectExplorerToEditor } from "../explorer/wiring";
import { connectLspToEditor } from "../lsp/wiring";
import { connectMarkdownToEditor } from "../markdown/wiring";
import { explorerState, followEditsInStatusBar } from "../explorer";
import { loadLspSettings, lspFeatureEnabled, lspState } from "../lsp";
import { createPreviewThemePanel, loadOutlineWidth, markdownState } from "../markdown";
import { loadBehaviorSettings, settingsState } from "../settings";
import { el, holdElement, registerPageElements } from "./elements";
import { registerPageListeners } from "./wiring";
import { replaceIconPlaceholders } from "./icons";
import { initSharedTabView } from "./view/setup";
import { publishPersistentViewStats } from "./view/tab-views";
import { startPage } from "./start-page";
import { editorState } from "./state";
import { isDetachedWindowAddress, readMinimapVisible, readShowIgnoredFolders } from "./stored-flags";
import { readStoredText } from "./storage";
import { mountPageTemplate } from "./template";

function readStoredValues(): void {
  settingsState.behaviorSettings = loadBehaviorSettings();
  editorState.minimapVisible = readMinimapVisible(readStoredText("editor.minimapVisible"));
  explorerState.showIgnoredFolders = readShowIgnoredFolders(readStoredText("editor.showIgnoredFolders"));
  lspState.settings = loadLspSettings();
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
  if (previewPanel) {
    previewPanel.panel.hidden = true;
    themeButton.parentElement?.append(previewPanel.panel);
    holdElement(previewPanel.panel);
  }
  markdownState.previewThemePanel = previewPanel;
  initSharedTabView({
    highlightLayer: el("highlight-layer"),
    lineNumbers: el("line-numbers"),
    minimapContent: el("minimap-content"),
  });
}

/** The subsystems above the editor listen to it and answer its questions. */
function connectEditorToSubsystems(): void {
  connectDocumentsToEditor();
  connectExplorerToEditor();
  connectLspToEditor();
  connectMarkdownToEditor();
}

/** Builds the page inside `app` and starts it; settles once the start steps have run. */
export function bootPage(app: HTMLElement): Promise<void> {
  connectEditorToSubsystems();
  readStoredValues();
  documentsState.tabDropPlaceholder = createTabDropPlaceholder();
  mountPageTemplate(app);
  lookUpElements(app);
  publishPersistentViewStats();
  editorState.isDetachedWindow = isDetachedWindowAddress(window.location.search);
  document.documentElement.dataset.lspFeature = String(lspFeatureEnabled);
  el("lsp-panel").hidden = true;
  replaceIconPlaceholders(app);
  // The subsystems that follow edits subscribe to the editor's edit dispatch.
  followEditsInDocuments();
  followEditsInStatusBar();
  registerPageListeners();
  return startPage();
}

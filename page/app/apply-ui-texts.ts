// Rewrites every text of the page in the current interface language. Texts
// are written as text content; names and placeholders as attributes.
import {
  applyCompareTexts,
  applyExternalChangeTexts,
  applyLargeFilePromptTexts,
  applyNoDifferenceTexts,
  applyTabContextMenuTexts,
  documentsState,
  formatCompareSummary,
} from "../documents";
import { applyFolderContextMenuTexts, applyIgnoredFoldersToggle, explorerState, renderFolderTree } from "../explorer";
import { refreshStatusBar } from "../status";
import {
  renderShortcutList,
  renderSnippetList,
  renderSymbolsPanel,
  toolsState,
  updateReplaceButtonLabel,
} from "../tools";
import { renderLspPanel } from "../lsp";
import { applyMarkdownTexts, markdownState, setThemeButtonMode } from "../markdown";
import {
  applySettingsMenuTexts,
  getUiLanguageInfo,
  renderLanguageMenu,
  renderThemePanel,
  renderThemePresetSelect,
  showTooltip,
} from "../settings";
import { settingsState, el, isShown, uiText, type UiTextKey } from "../ui";
import { applyIndentConvertTexts } from "../editor";

function writeText(id: string, key: UiTextKey): void {
  el(id).textContent = uiText(key);
}

function writeTexts(pairs: ReadonlyArray<[id: string, key: UiTextKey]>): void {
  for (const [id, key] of pairs) writeText(id, key);
}

/**
 * Every text of the page but the status bar's. The start writes the bar
 * once its theme, fonts and layout are set: the bar's empty state reads the
 * editor's layout, and laid out before those steps the page was laid out
 * again for the first frame.
 */
export function applyTextsOutsideStatusBar(): void {
  applyMarkdownTexts();
  setThemeButtonMode(isShown("markdown-preview"));
  markdownState.previewThemePanel?.refreshLabels();

  const language = getUiLanguageInfo(settingsState.uiLanguage);
  el("language-label").textContent = language.shortLabel;
  el("language-button").setAttribute("aria-label", `Language: ${language.label}`);
  renderLanguageMenu();

  writeTexts([
    ["syntax-theme-title", "syntaxThemeTitle"],
    ["syntax-theme-reset", "reset"],
  ]);
  renderThemePresetSelect();
  applySettingsMenuTexts();

  writeTexts([
    ["font-family-label", "fontFamily"],
    ["font-weight-label", "fontWeight"],
    ["font-weight-note", "fontWeightNote"],
    ["editor-render-loader-text", "loading"],
    ["letter-spacing-title", "letterSpacing"],
    ["format-title", "formatTitle"],
    ["encoding-label", "encoding"],
    ["line-ending-label", "lineEnding"],
  ]);
  el("folder-search-input").setAttribute("placeholder", uiText("treeSearchPlaceholder"));

  writeText("replace-title", toolsState.replacePanelMode === "find" ? "findTitle" : "replaceTitle");
  writeTexts([
    ["replace-find-label", "findText"],
    ["replace-with-label", "replaceWith"],
    ["replace-all", "replaceAll"],
  ]);
  el("replace-close").setAttribute("aria-label", uiText("close"));

  applyLargeFilePromptTexts();
  writeTexts([
    ["diff-title", "fileCompareTitle"],
    ["diff-exit", "fileCompareEnd"],
  ]);

  applyNoDifferenceTexts();
  applyCompareTexts();
  if (documentsState.compareSummary) {
    el("diff-summary").textContent = formatCompareSummary(documentsState.compareSummary);
  }

  renderLspPanel();
  applyFolderContextMenuTexts();
  applyTabContextMenuTexts();
  applyIgnoredFoldersToggle();

  writeTexts([
    ["snippets-title", "snippetsTitle"],
    ["snippet-register", "snippetRegister"],
    ["snippet-title-label", "snippetTitle"],
    ["snippet-content-label", "snippetContent"],
    ["snippet-save", "snippetSave"],
    ["snippet-delete", "snippetDelete"],
    ["snippet-cancel", "snippetCancel"],
    ["symbols-title", "symbolsTitle"],
    ["symbols-description", "symbolsDescription"],
  ]);
  el("symbols-search").setAttribute("placeholder", uiText("symbolsSearchPlaceholder"));

  applyIndentConvertTexts();
  applyExternalChangeTexts();
  updateReplaceButtonLabel();
  renderShortcutList();
  renderSnippetList();
  renderSymbolsPanel();
  if (el("syntax-theme-list").childElementCount > 0) renderThemePanel();
  if (explorerState.workspacePath) renderFolderTree();
}

export function applyUiTexts(): void {
  applyTextsOutsideStatusBar();
  refreshStatusBar();

  const target = settingsState.tooltipTarget;
  if (target && isShown("app-tooltip")) showTooltip(target);
}

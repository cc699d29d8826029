// The toolbar's theme button serves the preview theme while a preview shows
// and the syntax theme otherwise.
import { el } from "../editor/elements";
import { settingsState } from "../editor/settings-state";
import { getPreviewThemeLabels } from "./preview-theme-labels";
import { markdownPageHooks } from "./page-hooks";
import { markdownState } from "./state";

export function setThemeButtonMode(on: boolean): void {
  const button = el("syntax-theme-button");
  if (on !== markdownState.previewThemeMode) {
    markdownPageHooks.closeThemePanel();
    markdownState.previewThemePanel?.close();
    markdownPageHooks.hideTooltip();
  }
  markdownState.previewThemeMode = on;
  if (on) {
    button.setAttribute("data-markdown-preview-theme", "");
    button.dataset.tooltipKey = "markdownPreviewTheme";
    button.setAttribute("aria-label", getPreviewThemeLabels(settingsState.uiLanguage).title);
    markdownState.previewThemePanel?.apply();
  } else {
    button.removeAttribute("data-markdown-preview-theme");
    button.dataset.tooltipKey = "syntaxTheme";
    button.setAttribute("aria-label", markdownPageHooks.getTooltipText("syntaxTheme"));
  }
}

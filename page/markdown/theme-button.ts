// The toolbar's theme button serves the preview theme while a preview shows
// and the syntax theme otherwise.
import { el, settingsState } from "../ui";
import { getPreviewThemeLabels } from "./preview-theme-labels";
import { markdownPageHooks } from "./page-hooks";
import { markdownState } from "./state";

/** The tooltip key of the theme button while a preview shows. */
export const PREVIEW_THEME_TOOLTIP_KEY = "markdownPreviewTheme";

/** That tooltip's text: the preview theme panel's title in the interface language. */
export function previewThemeTooltipText(): string {
  return getPreviewThemeLabels(settingsState.uiLanguage).title;
}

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
    button.dataset.tooltipKey = PREVIEW_THEME_TOOLTIP_KEY;
    button.setAttribute("aria-label", previewThemeTooltipText());
    markdownState.previewThemePanel?.apply();
  } else {
    button.removeAttribute("data-markdown-preview-theme");
    button.dataset.tooltipKey = "syntaxTheme";
    button.setAttribute("aria-label", markdownPageHooks.getTooltipText("syntaxTheme"));
  }
}

// Listeners of the page frame: the new-tab button, toolbar scrolling, the
// toolbar popovers, the language menu, the format panel, the outside click
// and the global keys. Registered once and never removed. Feature buttons
// inside the panels are wired by their own features.
import { registerDocumentListeners, updateTabBarOverflow } from "../documents";
import { showSnippetList, toggleSymbolsPanel } from "../explorer";
import { openLspPanel } from "../lsp";
import { markdownState, placePreviewThemePanel } from "../markdown";
import { applyBehaviorSettingsToMenu, closeThemePanel, hideTooltip, loadFontChoices, renderColorPicker } from "../settings";
import { el, part } from "./elements";
import { handleGlobalKeydown } from "./global-keys";
import { registerEditingCoreListeners } from "./pending";
import { closePopoversOnOutsideClick, placePopoverBelow, repositionOpenPopovers, togglePopover } from "./popovers";
import { createUntitledTab, getActiveTab } from "./tabs";
import { registerToolListeners } from "./tools/listeners";
import { registerMouseSelectionListeners } from "./tools/mouse-selection-dom";
import { scrollHorizontallyByWheel, scrollToolbarBy, updateToolbarScrollButtons } from "./toolbar-scroll";
import { registerViewportListeners } from "./view/listeners";

function refreshBarLayout(): void {
  updateToolbarScrollButtons();
  updateTabBarOverflow();
  repositionOpenPopovers();
}

function wireNewTabButton(): void {
  el("new-file").addEventListener("click", () => createUntitledTab());
}

function wireFormatPanel(): void {
  el("format-status-button").addEventListener("click", (event) => {
    event.stopPropagation();
    if (getActiveTab()) el("format-panel").hidden = !el("format-panel").hidden;
  });
}

function wireToolbarScrolling(): void {
  const frame = part("toolbar-frame");
  const tabbar = part("tabbar");
  el("toolbar-scroll-left").addEventListener("click", () => scrollToolbarBy(-1));
  el("toolbar-scroll-right").addEventListener("click", () => scrollToolbarBy(1));
  frame.addEventListener("wheel", (event) => scrollHorizontallyByWheel(frame, event), { passive: false });
  frame.addEventListener("scroll", () => {
    updateToolbarScrollButtons();
    repositionOpenPopovers();
  });
  tabbar.addEventListener("wheel", (event) => scrollHorizontallyByWheel(tabbar, event), { passive: false });
}

function wireBarLayoutObservers(): void {
  if (typeof ResizeObserver !== "undefined") {
    let frameRequest = 0;
    const observer = new ResizeObserver(() => {
      cancelAnimationFrame(frameRequest);
      frameRequest = requestAnimationFrame(refreshBarLayout);
    });
    for (const name of ["topbar", "toolbar-frame", "toolbar", "tabbar"] as const) observer.observe(part(name));
    observer.observe(el("tab-list"));
  }
  window.addEventListener("resize", refreshBarLayout);
  window.setTimeout(() => {
    updateToolbarScrollButtons();
    updateTabBarOverflow();
  }, 0);
}

/** Popover buttons: [button, panel, opening action, action before placing]. */
const TOOLBAR_POPOVERS: ReadonlyArray<[string, string, (() => void)?, (() => void)?]> = [
  ["line-height-button", "line-height-panel"],
  ["font-settings-button", "font-settings-panel", () => void loadFontChoices()],
  ["color-button", "color-panel", renderColorPicker],
  ["snippets-button", "snippets-panel", showSnippetList],
  ["indent-convert-button", "indent-convert-panel"],
  ["lsp-button", "lsp-panel", () => openLspPanel()],
  ["shortcuts-button", "shortcuts-panel"],
  ["app-settings-button", "app-settings-menu", undefined, applyBehaviorSettingsToMenu],
];

function wireToolbarPopovers(): void {
  for (const [buttonId, panelId, onOpen, beforePlace] of TOOLBAR_POPOVERS) {
    const button = el(buttonId);
    const panel = el(panelId);
    button.addEventListener("click", (event) => togglePopover(event, button, panel, onOpen, beforePlace));
  }
  el("symbols-button").addEventListener("click", (event) => {
    event.stopPropagation();
    toggleSymbolsPanel();
  });
  const themeButton = el("syntax-theme-button");
  themeButton.addEventListener("click", (event) => {
    event.stopPropagation();
    const previewPanel = markdownState.previewThemePanel;
    if (markdownState.previewThemeMode && previewPanel) {
      previewPanel.toggle();
      if (!previewPanel.panel.hidden) placePreviewThemePanel();
      return;
    }
    const panel = el("syntax-theme-panel");
    if (panel.hidden) {
      panel.hidden = false;
      placePopoverBelow(themeButton, panel);
    } else {
      closeThemePanel();
    }
  });
}

function wireLanguageMenu(): void {
  const button = el("language-button");
  const menu = el("language-menu");
  button.addEventListener("click", (event) => {
    event.stopPropagation();
    menu.hidden = !menu.hidden;
    button.dataset.active = String(!menu.hidden);
    if (!menu.hidden) hideTooltip();
  });
}

export function registerFrameListeners(): void {
  wireNewTabButton();
  wireFormatPanel();
  wireToolbarScrolling();
  wireBarLayoutObservers();
  document.addEventListener("keydown", handleGlobalKeydown, { capture: true });
  registerEditingCoreListeners();
  registerMouseSelectionListeners();
  registerViewportListeners();
  registerDocumentListeners();
  wireToolbarPopovers();
  registerToolListeners();
  wireLanguageMenu();
  document.addEventListener("click", closePopoversOnOutsideClick);
}

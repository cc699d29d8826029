// The colour picker, the theme and language-tool buttons, the settings menu
// and its modals, the find-and-replace panel and the language menu.
import {
  applyLineWrapMode,
  applyMultiCaretEdit,
  getActiveTab,
  insertTextAtSelection,
  multiCaretRanges,
} from "../../editor";
import { wireCompareView, wireExternalChangePrompt, wireLargeFilePrompt } from "../../documents";
import {
  clearSearchMatches,
  closeReplacePanel,
  findOrReplaceNext,
  hideSuggestions,
  replaceAll,
  replaceNext,
} from "../../tools";
import { resolvePathEntry } from "../../explorer";
import { openLspPanel, resolveLspInstallModal } from "../../lsp";
import { markdownState, placePreviewThemePanel } from "../../markdown";
import {
  closeContactForm,
  closeUpdateModal,
  dismissUpdateVersion,
  openAppUpdatePage,
  openContactForm,
  openUpdateModal,
  sendContactForm,
} from "../../online";
import {
  applyBehaviorSettingsToMenu,
  applyThemePreset,
  closeDistributionSuccessModal,
  closeThemePanel,
  distributionState,
  getPickedColor,
  hideDistributionPrompt,
  hideTooltip,
  isThemePreset,
  pickHue,
  pickSaturationValue,
  saveBehaviorSettings,
  showDistributionPrompt,
  startEditionMigration,
  wireColorPickerKeys,
} from "../../settings";
import { settingsState, el } from "../../ui";
import { invoke } from "../../shell";
import { closePopoversOnOutsideClick, placePopoverBelow } from "../popovers";
import { logged, on, onBackdrop, onEnter, popover, stopping } from "./listen";

type BehaviorSettings = typeof settingsState.behaviorSettings;

/** Each settings control and how its value becomes the setting; unknown values fall back to the default. */
const behaviorControls: ReadonlyArray<[id: string, apply: (settings: BehaviorSettings, control: HTMLInputElement) => void]> = [
  ["auto-indent-toggle", (settings, control) => (settings.autoIndent = control.checked)],
  ["indent-style-select", (settings, { value }) => (settings.indentStyle = value === "tabs" ? "tabs" : "spaces")],
  [
    "line-wrap-select",
    (settings, { value }) => {
      settings.lineWrap = value === "wrap" ? "wrap" : "scroll";
    },
  ],
  ["brace-pair-select", (settings, { value }) => (settings.bracePairMode = value === "same-line" || value === "none" ? value : "block")],
  ["quote-pair-select", (settings, { value }) => (settings.quotePairMode = value === "block" || value === "none" ? value : "same-line")],
  [
    "suggest-select",
    (settings, { value }) => (settings.suggestMode = value === "auto-close-tag" || value === "none" ? value : "suggest"),
  ],
];

/** What a control change does after the setting is stored. */
const afterBehaviorChange: Readonly<Record<string, () => void>> = {
  "line-wrap-select": applyLineWrapMode,
  "suggest-select": hideSuggestions,
};

function wireBehaviorControls(): void {
  for (const [id, apply] of behaviorControls) {
    on(id, "change", (event) => {
      apply(settingsState.behaviorSettings, event.target as HTMLInputElement);
      saveBehaviorSettings();
      afterBehaviorChange[id]?.();
    });
  }
}

/** Press, move and release on a colour surface: the pointer is captured while it picks. */
function wirePickSurface(id: string, pick: (event: PointerEvent) => void): void {
  const surface = el(id);
  surface.addEventListener("pointerdown", (event) => {
    surface.setPointerCapture(event.pointerId);
    pick(event);
  });
  surface.addEventListener("pointermove", (event) => {
    if (surface.hasPointerCapture(event.pointerId)) pick(event);
  });
  surface.addEventListener("pointerup", (event) => {
    if (surface.hasPointerCapture(event.pointerId)) surface.releasePointerCapture(event.pointerId);
  });
}

function insertPickedColor(): void {
  const color = getPickedColor();
  el("color-panel").hidden = true;
  if (!getActiveTab()) return;
  // The editor has the focus back before the edit: the view update that draws it lays the input line (and its focus) over the caret.
  el("editor").focus({ preventScroll: true });
  if (multiCaretRanges().length >= 2) applyMultiCaretEdit(color, "insertText");
  else insertTextAtSelection(color);
}

function onThemeButton(button: HTMLElement): void {
  const previewPanel = markdownState.previewThemePanel;
  if (markdownState.previewThemeMode && previewPanel) {
    previewPanel.toggle();
    if (!previewPanel.panel.hidden) placePreviewThemePanel();
    return;
  }
  const panel = el("syntax-theme-panel");
  if (panel.hidden) {
    panel.hidden = false;
    placePopoverBelow(button, panel);
  } else {
    closeThemePanel();
  }
}

function wireColorAndTheme(): void {
  wirePickSurface("color-field", pickSaturationValue);
  wirePickSurface("hue-strip", pickHue);
  wireColorPickerKeys();
  on("insert-color", "click", insertPickedColor);
  const themeButton = el("syntax-theme-button");
  themeButton.addEventListener("click", stopping(() => onThemeButton(themeButton)));
  on("syntax-theme-reset", "click", stopping(() => applyThemePreset("midnight")));
  on(
    "syntax-theme-preset-select",
    "change",
    stopping((event) => {
      const value = (event.target as HTMLSelectElement).value;
      if (isThemePreset(value)) applyThemePreset(value);
    }),
  );
  popover("lsp-button", "lsp-panel", () => openLspPanel());
}

function wireSettingsMenu(): void {
  popover("shortcuts-button", "shortcuts-panel");
  wireBehaviorControls();
  popover("app-settings-button", "app-settings-menu", undefined, applyBehaviorSettingsToMenu);
  on("app-update-notice", "click", () => openUpdateModal());
  on("app-update-later", "click", () => dismissUpdateVersion());
  on("app-update-open", "click", () => void openAppUpdatePage());
  on("store-latest-version-link", "click", () => {
    invoke("open_latest_version_page", { language: settingsState.uiLanguage }).catch(() => undefined);
  });
  on("distribution-migration-menu-item", "click", () => {
    const status = distributionState.distributionStatus;
    if (status === null || status === undefined) return;
    el("app-settings-menu").hidden = true;
    showDistributionPrompt(status);
  });
  onBackdrop("app-update-modal", closeUpdateModal);
  on("distribution-migration-later", "click", () => hideDistributionPrompt(true));
  on("distribution-migration-primary", "click", () => startEditionMigration());
  onBackdrop("distribution-migration-modal", () => hideDistributionPrompt(false));
  on("distribution-settings-success-ok", "click", () => closeDistributionSuccessModal());
  onBackdrop("distribution-settings-success-modal", closeDistributionSuccessModal);
  on("contact-menu-item", "click", logged(openContactForm, "Failed to open the contact form."));
  on("contact-cancel", "click", () => closeContactForm());
  on("contact-dialog", "submit", (event) => {
    event.preventDefault();
    void sendContactForm();
  });
  onBackdrop("contact-modal", closeContactForm);
}

function wirePathEntry(): void {
  on("path-entry-cancel", "click", () => resolvePathEntry(null));
  on("path-entry-dialog", "submit", (event) => {
    event.preventDefault();
    const input = el<HTMLInputElement>("path-entry-input");
    const value = input.value.trim();
    if (value === "") input.focus();
    else resolvePathEntry(value);
  });
  onBackdrop("path-entry-modal", () => resolvePathEntry(null));
}

function wireReplacePanel(): void {
  on("replace-close", "click", () => closeReplacePanel());
  on("replace-next", "click", () => findOrReplaceNext());
  on("replace-all", "click", () => replaceAll());
  onEnter("replace-find", () => findOrReplaceNext());
  on("replace-find", "input", () => clearSearchMatches());
  onEnter("replace-with", () => replaceNext());
}

function wireLanguageTools(): void {
  on("lsp-install-cancel", "click", () => resolveLspInstallModal(false));
  on("lsp-install-confirm", "click", () => resolveLspInstallModal(true));
  onBackdrop("lsp-install-modal", () => resolveLspInstallModal(false));
}

function wireLanguageMenu(): void {
  const button = el("language-button");
  const menu = el("language-menu");
  button.addEventListener(
    "click",
    stopping(() => {
      menu.hidden = !menu.hidden;
      button.dataset.active = String(!menu.hidden);
      if (!menu.hidden) hideTooltip();
    }),
  );
}

export function registerPanelListeners(): void {
  wireColorAndTheme();
  wireCompareView();
  wireSettingsMenu();
  wirePathEntry();
  wireExternalChangePrompt();
  wireReplacePanel();
  wireLargeFilePrompt();
  wireLanguageTools();
  wireLanguageMenu();
  document.addEventListener("click", closePopoversOnOutsideClick);
}

// Toolbar popovers: toggling, placing under their buttons, closing by an
// outside click and closing all at once.
import { hideTabContextMenu } from "../documents";
import { closeReplacePanel } from "../tools";
import { hideFolderContextMenu } from "../explorer";
import { markdownState, placePreviewThemePanel } from "../markdown";
import { closeThemePanel, hideLanguageMenu, hideTooltip } from "../settings";
import { el, isShown } from "../ui";
import { computePopoverPosition } from "./popover-placement";

export function placePopoverBelow(button: HTMLElement, panel: HTMLElement): void {
  const rect = button.getBoundingClientRect();
  const { left, top } = computePopoverPosition(rect, panel.offsetWidth, window.innerWidth, window.innerHeight);
  panel.style.left = `${left}px`;
  panel.style.top = `${top}px`;
}

/**
 * Flips the panel's hidden state; once shown it is placed under its button
 * and the opening action runs. Other open popovers stay open.
 */
export function togglePopover(
  event: Event,
  button: HTMLElement,
  panel: HTMLElement,
  onOpen?: () => void,
  beforePlace?: () => void,
): void {
  event.stopPropagation();
  panel.hidden = !panel.hidden;
  if (panel.hidden) return;
  beforePlace?.();
  placePopoverBelow(button, panel);
  onOpen?.();
}

interface ToolbarPopover {
  panel: string;
  button: string;
  /** Closes it instead of hiding the panel. */
  hide?: () => void;
  /** False where the panel is not placed under its button again. */
  placed?: boolean;
  /** False where an outside click closes it apart from the others, after them. */
  outsideClick?: boolean;
}

/** The popovers under toolbar buttons, in the order they are placed again and examined on an outside click. */
const TOOLBAR_POPOVERS: readonly ToolbarPopover[] = [
  { panel: "line-height-panel", button: "line-height-button" },
  { panel: "font-settings-panel", button: "font-settings-button" },
  { panel: "color-panel", button: "color-button", outsideClick: false },
  { panel: "syntax-theme-panel", button: "syntax-theme-button", hide: closeThemePanel },
  { panel: "lsp-panel", button: "lsp-button" },
  { panel: "snippets-panel", button: "snippets-button" },
  { panel: "symbols-panel", button: "symbols-button" },
  { panel: "indent-convert-panel", button: "indent-convert-button" },
  { panel: "shortcuts-panel", button: "shortcuts-button" },
  { panel: "app-settings-menu", button: "app-settings-button" },
  { panel: "format-panel", button: "format-status-button", placed: false },
];

const PLACED_POPOVERS = TOOLBAR_POPOVERS.filter((popover) => popover.placed !== false);
const OUTSIDE_CLICK_PANELS = TOOLBAR_POPOVERS.filter((popover) => popover.outsideClick !== false);

export function repositionOpenPopovers(): void {
  for (const { panel: panelId, button: buttonId } of PLACED_POPOVERS) {
    if (isShown(panelId)) placePopoverBelow(el(buttonId), el(panelId));
    if (panelId === "syntax-theme-panel") {
      const previewPanel = markdownState.previewThemePanel?.panel;
      if (previewPanel && !previewPanel.hidden) placePreviewThemePanel();
    }
  }
}

/**
 * Whether the click passed through the element. The path is fixed when the
 * click is dispatched, so a button that its own handler removed (a panel
 * redrawn under it) still counts as inside.
 */
function clickIsIn(event: MouseEvent, id: string): boolean {
  const element = el(id);
  if (event.composedPath().includes(element)) return true;
  return event.target instanceof Node && element.contains(event.target);
}

export function closePopoversOnOutsideClick(event: MouseEvent): void {
  hideTooltip();
  if (isShown("language-menu") && !clickIsIn(event, "language-menu") && !clickIsIn(event, "language-button")) {
    hideLanguageMenu();
  }
  if (isShown("folder-context-menu") && !clickIsIn(event, "folder-context-menu")) hideFolderContextMenu();
  if (isShown("tab-context-menu") && !clickIsIn(event, "tab-context-menu")) hideTabContextMenu();
  for (const { panel: panelId, button: buttonId, hide } of OUTSIDE_CLICK_PANELS) {
    if (!isShown(panelId)) continue;
    // A click in an open panel (or on its button) leaves the later ones alone.
    if (clickIsIn(event, panelId) || clickIsIn(event, buttonId)) return;
    if (hide) hide();
    else el(panelId).hidden = true;
  }
  if (isShown("color-panel") && !clickIsIn(event, "color-panel") && !clickIsIn(event, "color-button")) {
    el("color-panel").hidden = true;
  }
}

/** Hides the toolbar popovers and transient panels (used by the compare view). */
export function closePopovers(): void {
  el("line-height-panel").hidden = true;
  el("font-settings-panel").hidden = true;
  el("color-panel").hidden = true;
  closeThemePanel();
  for (const id of ["snippets-panel", "symbols-panel", "indent-convert-panel", "shortcuts-panel", "format-panel"]) {
    el(id).hidden = true;
  }
  closeReplacePanel();
  hideFolderContextMenu();
  hideTooltip();
}

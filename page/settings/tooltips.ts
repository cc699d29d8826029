// The one tooltip of the page: elements opt in with `data-tooltip-key`; it
// shows on hover and focus, centred under its element, in the current language.
import { settingsState, el } from "../ui";
import { tooltipTexts, type TooltipTextKey } from "./tooltip-texts";

/** Where the tooltip goes: 8 px under the element, centred on it, kept 8 px inside the window. */
export function tooltipPosition(
  element: { left: number; width: number; bottom: number },
  tooltipWidth: number,
  windowWidth: number,
): { top: number; left: number } {
  const centred = element.left + element.width / 2 - tooltipWidth / 2;
  return { top: element.bottom + 8, left: Math.max(8, Math.min(centred, windowWidth - tooltipWidth - 8)) };
}

/** Texts that other subsystems give for keys of their own, asked again each time a tooltip shows. */
const registeredTexts = new Map<string, () => string>();

/** From now on `text()` answers for `key` (the page registers these as it starts). */
export function registerTooltipText(key: string, text: () => string): void {
  registeredTexts.set(key, text);
}

/** The text of a tooltip key: a registered text, else current language, English, the key. */
export function getTooltipText(key: string): string {
  const registered = registeredTexts.get(key);
  if (registered) return registered();
  const name = key as TooltipTextKey;
  return tooltipTexts[settingsState.uiLanguage][name] ?? tooltipTexts.en[name] ?? key;
}

export function showTooltip(element: HTMLElement): void {
  const key = element.dataset.tooltipKey;
  if (key === undefined) return;
  const tooltip = el("app-tooltip");
  tooltip.textContent = getTooltipText(key);
  tooltip.hidden = false;
  settingsState.tooltipTarget = element;
  const place = tooltipPosition(element.getBoundingClientRect(), tooltip.getBoundingClientRect().width, window.innerWidth);
  tooltip.style.top = `${place.top}px`;
  tooltip.style.left = `${place.left}px`;
}

/** Hides the tooltip and forgets its element. */
export function hideTooltip(): void {
  el("app-tooltip").hidden = true;
  settingsState.tooltipTarget = null;
}

/** Every element that carries a tooltip key now shows it on hover and focus; later elements get none. */
export function installTooltips(): void {
  for (const element of document.querySelectorAll<HTMLElement>("[data-tooltip-key]")) {
    const show = () => showTooltip(element);
    element.addEventListener("pointerenter", show);
    element.addEventListener("focus", show);
    for (const type of ["pointerleave", "blur", "click"]) element.addEventListener(type, () => hideTooltip());
  }
}

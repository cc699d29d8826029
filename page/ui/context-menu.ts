// A context menu of the page as it shows: its buttons named by action, their
// texts in the interface language, and opening it at the pointer inside the
// window. What the items do belongs to the menu's owner.
import { uiText, type UiTextKey } from "./ui-texts";

/** Each action of a menu with the key of its text. */
export type MenuTexts<Action extends string> = ReadonlyArray<readonly [action: Action, key: UiTextKey]>;

const POINTER_MARGIN = 8;

export function menuButton(menu: HTMLElement, action: string): HTMLElement | null {
  return menu.querySelector<HTMLElement>(`button[data-action="${action}"]`);
}

export function applyMenuTexts<Action extends string>(menu: HTMLElement, texts: MenuTexts<Action>): void {
  for (const [action, key] of texts) {
    const button = menuButton(menu, action);
    if (button) button.textContent = uiText(key);
  }
}

export function isMenuAction<Action extends string>(texts: MenuTexts<Action>, action: string | undefined): action is Action {
  return texts.some(([known]) => known === action);
}

function keptInside(position: number, size: number, room: number): number {
  return Math.min(room - size - POINTER_MARGIN, Math.max(POINTER_MARGIN, position));
}

/** Takes the pointer's context-menu event and shows `menu` at it, kept inside the window. */
export function showMenuAtPointer(menu: HTMLElement, event: MouseEvent): void {
  event.preventDefault();
  event.stopPropagation();
  menu.hidden = false;
  menu.style.left = `${keptInside(event.clientX, menu.offsetWidth, window.innerWidth)}px`;
  menu.style.top = `${keptInside(event.clientY, menu.offsetHeight, window.innerHeight)}px`;
}

// Small helpers for the page's fixed listeners.
import { el } from "../../ui";
import { togglePopover } from "../popovers";

/** Adds a listener to the element with this id. */
export function on<K extends keyof HTMLElementEventMap>(
  id: string,
  type: K,
  handler: (event: HTMLElementEventMap[K]) => void,
  options?: AddEventListenerOptions,
): void {
  el(id).addEventListener(type, handler as EventListener, options);
}

/** A click on the element itself, not on anything inside it: the overlay of a modal. */
export function onBackdrop(id: string, handler: () => void): void {
  const overlay = el(id);
  overlay.addEventListener("click", (event) => {
    if (event.target === overlay) handler();
  });
}

/** Enter in a field: its default is cancelled and the handler runs. */
export function onEnter(id: string, handler: (field: HTMLInputElement) => void): void {
  const field = el<HTMLInputElement>(id);
  field.addEventListener("keydown", (event) => {
    if (event.key !== "Enter") return;
    event.preventDefault();
    handler(field);
  });
}

/** The handler runs after the event's propagation is stopped, so outside-click closing never sees it. */
export function stopping<E extends Event>(handler: (event: E) => void): (event: E) => void {
  return (event) => {
    event.stopPropagation();
    handler(event);
  };
}

/** Logs a failed asynchronous action instead of leaving its rejection unhandled. */
export function logged(action: () => Promise<unknown> | unknown, message: string): () => void {
  return () => {
    try {
      Promise.resolve(action()).catch((error: unknown) => console.error(message, error));
    } catch (error) {
      console.error(message, error);
    }
  };
}

/** A toolbar button that shows and hides its panel; `onOpen` runs once it is shown. */
export function popover(buttonId: string, panelId: string, onOpen?: () => void, beforePlace?: () => void): void {
  const button = el(buttonId);
  const panel = el(panelId);
  button.addEventListener("click", (event) => togglePopover(event, button, panel, onOpen, beforePlace));
}

// Writes to the page that leave an element alone when it already shows the
// value. An equal write is not free in the web view: it still queues a
// mutation record, can restyle the element and ask for a frame of its own,
// and every keystroke writes fields that mostly stay as they were.

/** Shows or hides the element by its `hidden` attribute, only when that changes. */
export function setHidden(element: HTMLElement, hidden: boolean): void {
  if (element.hidden !== hidden) element.hidden = hidden;
}

/** Writes the element's text, only when it changes. */
export function setText(element: HTMLElement, text: string): void {
  if (element.textContent !== text) element.textContent = text;
}

/** Writes an attribute, only when its value changes. */
export function setAttr(element: Element, name: string, value: string): void {
  if (element.getAttribute(name) !== value) element.setAttribute(name, value);
}

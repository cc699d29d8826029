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

/** Parses markup for `setMarkup` outside the page: its nodes get no style nor layout until moved in. */
let markupParser: HTMLTemplateElement | null = null;

/**
 * Writes the element's children from markup, changing only what differs:
 * a text node whose text changed is written in place, an element whose tag
 * or attributes differ is replaced, and children past the new ones go.
 * A key typed in a drawn line changes one token's text, so the web view
 * restyles and lays out that text alone rather than every element of the
 * line (as writing `innerHTML` does, even when the markup is the same).
 */
export function setMarkup(element: Element, html: string): void {
  markupParser ??= document.createElement("template");
  markupParser.innerHTML = html;
  patchChildren(element, markupParser.content);
}

function sameElementShell(live: Element, wanted: Element): boolean {
  if (live.tagName !== wanted.tagName || live.attributes.length !== wanted.attributes.length) return false;
  for (const attribute of wanted.attributes) {
    if (live.getAttribute(attribute.name) !== attribute.value) return false;
  }
  return true;
}

/** Makes `live`'s children those of `wanted`, moving the nodes it cannot keep out of `wanted`. */
function patchChildren(live: Node, wanted: Node): void {
  let current = live.firstChild;
  let next = wanted.firstChild;
  while (next) {
    const following = next.nextSibling;
    if (!current) {
      live.appendChild(next);
    } else if (current instanceof Text && next instanceof Text) {
      if (current.data !== next.data) current.data = next.data;
      current = current.nextSibling;
    } else if (current instanceof Element && next instanceof Element && sameElementShell(current, next)) {
      patchChildren(current, next);
      current = current.nextSibling;
    } else {
      const after = current.nextSibling;
      live.replaceChild(next, current);
      current = after;
    }
    next = following;
  }
  while (current) {
    const after = current.nextSibling;
    live.removeChild(current);
    current = after;
  }
}

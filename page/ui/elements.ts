// Every element that the page code addresses is looked up once, right after
// the template is written, and held for the life of the page.

const HELD_PARTS = [
  "editor-shell",
  "topbar",
  "toolbar-frame",
  "toolbar",
  "workspace-shell",
  "editor-workspace",
  "tabbar",
  "editor-area",
  "editor-pane",
  "statusbar",
] as const;

export type PagePart = (typeof HELD_PARTS)[number];

const byId = new Map<string, HTMLElement>();
const byPart = new Map<PagePart, HTMLElement>();

export function registerPageElements(root: ParentNode): void {
  byId.clear();
  byPart.clear();
  for (const element of root.querySelectorAll<HTMLElement>("[id]")) byId.set(element.id, element);
  for (const name of HELD_PARTS) {
    const element = root.querySelector<HTMLElement>(`.${name}`);
    if (element) byPart.set(name, element);
  }
}

/** Adds an element that a subsystem created after the lookups. */
export function holdElement(element: HTMLElement): void {
  if (element.id) byId.set(element.id, element);
}

/** The held element with this id; a missing one is a template error. */
export function el<T extends HTMLElement = HTMLElement>(id: string): T {
  const element = byId.get(id);
  if (!element) throw new Error(`Page element #${id} is missing.`);
  return element as T;
}

/** The held region element of this class. */
export function part(name: PagePart): HTMLElement {
  const element = byPart.get(name);
  if (!element) throw new Error(`Page region .${name} is missing.`);
  return element;
}

/** True when the element is in the page and not hidden by its attribute. */
export function isShown(id: string): boolean {
  const element = byId.get(id);
  return element !== undefined && !element.hidden;
}

// The rows of the folder tree and of the folder search results. Names and
// paths come from the disk and reach the page as text only.
import { getEntryIconKind, type FolderEntry } from "./folder-paths";

export type EntryRowOptions = {
  /** Left padding in pixels. */
  indent: number;
  /** A folder row drawn open ("v") rather than closed (">"). */
  open: boolean;
  active: boolean;
  onClick: (entry: FolderEntry) => void;
  onContextMenu: (event: MouseEvent, entry: FolderEntry) => void;
};

function span(className: string, text = ""): HTMLSpanElement {
  const element = document.createElement("span");
  element.className = className;
  element.textContent = text;
  return element;
}

export function createEntryRow(entry: FolderEntry, options: EntryRowOptions): HTMLButtonElement {
  const row = document.createElement("button");
  row.type = "button";
  row.className = "folder-tree-row";
  row.setAttribute("role", "treeitem");
  row.dataset.directory = String(entry.isDirectory);
  row.dataset.expanded = String(entry.isDirectory && options.open);
  row.dataset.active = String(!entry.isDirectory && options.active);
  row.dataset.path = entry.path;
  row.style.paddingLeft = `${options.indent}px`;
  const marker = entry.isDirectory ? (options.open ? "v" : ">") : "";
  const icon = span("folder-tree-entry-icon");
  icon.dataset.kind = getEntryIconKind(entry, options.open);
  icon.setAttribute("aria-hidden", "true");
  row.append(span("folder-tree-marker", marker), icon, span("folder-tree-name", entry.name));
  const target: FolderEntry = { path: entry.path, name: entry.name, isDirectory: entry.isDirectory };
  row.addEventListener("click", () => options.onClick(target));
  row.addEventListener("contextmenu", (event) => options.onContextMenu(event, target));
  return row;
}

/** "Loading...", "No files" or "No results" at a depth of the tree. */
export function createMessageRow(text: string, depth: number): HTMLDivElement {
  const row = document.createElement("div");
  row.className = "folder-tree-message";
  row.style.paddingLeft = `${12 + 16 * depth}px`;
  row.textContent = text;
  return row;
}

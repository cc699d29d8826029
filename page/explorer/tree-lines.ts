// The folder tree as one flat list of lines, from the workspace folder down
// through every expanded folder: what the tree would draw if it drew all.
// Pure: the view draws only the lines near the screen.
import { isHiddenIgnoredEntry } from "./folder-paths";
import type { DirectoryEntry } from "./tree-state";

export type TreeLine =
  | { kind: "entry"; entry: DirectoryEntry; depth: number; open: boolean }
  | { kind: "message"; text: "loading" | "emptyFolder"; depth: number };

export type TreeSource = {
  folderChildrenCache: Pick<ReadonlyMap<string, DirectoryEntry[]>, "get">;
  expandedFolders: ReadonlySet<string>;
  loadingFolders: ReadonlySet<string>;
  showIgnoredFolders: boolean;
};

/** The lines below `root` (its rows at `depth`), depth first in the native order (folders first); no recursion, so any depth is fine. */
export function flattenTree(root: string, source: TreeSource, depth = 0): TreeLine[] {
  const lines: TreeLine[] = [];
  // Folders still to expand, each with the position of its next child.
  const stack: Array<{ entries: DirectoryEntry[]; next: number; depth: number }> = [];
  const enter = (folder: string, depth: number) => {
    if (source.loadingFolders.has(folder)) {
      lines.push({ kind: "message", text: "loading", depth });
      return;
    }
    const cached = source.folderChildrenCache.get(folder);
    if (!cached) return;
    const entries = cached.filter((entry) => !isHiddenIgnoredEntry(entry, source.showIgnoredFolders));
    if (entries.length === 0) lines.push({ kind: "message", text: "emptyFolder", depth });
    else stack.push({ entries, next: 0, depth });
  };
  enter(root, depth);
  while (stack.length > 0) {
    const top = stack[stack.length - 1];
    if (top.next === top.entries.length) {
      stack.pop();
      continue;
    }
    const entry = top.entries[top.next];
    top.next += 1;
    const open = entry.isDirectory && source.expandedFolders.has(entry.path);
    lines.push({ kind: "entry", entry, depth: top.depth, open });
    if (open) enter(entry.path, top.depth + 1);
  }
  return lines;
}

/** Lines handed to one splice: far below any engine's limit on arguments. */
const SPLICE_LINES = 10000;

/** Puts `more` into `lines` before `at`, in place (the array keeps its packed form). */
function insertLines(lines: TreeLine[], at: number, more: readonly TreeLine[]): void {
  if (at === lines.length) {
    for (const line of more) lines.push(line);
    return;
  }
  for (let from = 0; from < more.length; from += SPLICE_LINES) lines.splice(at + from, 0, ...more.slice(from, from + SPLICE_LINES));
}

/**
 * Puts the lines of more entries of `folder` (`added`, the end of its list)
 * into `lines`, after the folder's last line, so that a long listing
 * arriving in parts costs each part about its own lines: the workspace
 * folder's lines end where the list ends, and only another folder's row is
 * looked for. Answers where the new lines went and how many there are (none
 * when the folder's rows are not shown), or null when the lines are to be
 * made anew (the folder showed a message row).
 */
export function addEntryLines(
  lines: TreeLine[],
  root: string,
  folder: string,
  added: readonly DirectoryEntry[],
  source: TreeSource,
): { at: number; count: number } | null {
  let row = -1;
  let end = lines.length;
  if (folder !== root) {
    row = lines.findIndex((line) => line.kind === "entry" && line.entry.isDirectory && line.entry.path === folder);
    const line = lines[row];
    if (!line || line.kind !== "entry" || !line.open) return { at: lines.length, count: 0 };
    end = row + 1;
    while (end < lines.length && lines[end]!.depth > line.depth) end += 1;
  }
  if (end === row + 1 || (end === row + 2 && lines[row + 1]!.kind === "message")) return null;
  const depth = row < 0 ? 0 : lines[row]!.depth + 1;
  const only = { get: (path: string) => (path === folder ? [...added] : source.folderChildrenCache.get(path)) };
  const more = flattenTree(folder, { ...source, folderChildrenCache: only }, depth);
  if (more.length === 0 || more[0]!.kind === "message") return { at: end, count: 0 };
  insertLines(lines, end, more);
  return { at: end, count: more.length };
}

/**
 * The lines to draw for a scroll position: those on screen and `spare` more
 * on each side; the first `unmeasured` before the tree has a height, and the
 * first one alone while it has one but no line was measured yet (drawing a
 * screenful of guessed rows first, then the right ones, cost the first
 * part of a long listing a whole extra draw).
 */
export function linesInView(
  count: number,
  view: { scrollTop: number; height: number; lineHeight: number },
  spare: number,
  unmeasured: number,
): { first: number; end: number } {
  if (view.height <= 0) return { first: 0, end: Math.min(count, unmeasured) };
  if (view.lineHeight <= 0) return { first: 0, end: Math.min(count, 1) };
  const shown = Math.ceil(view.height / view.lineHeight);
  const top = Math.max(0, Math.min(Math.floor(view.scrollTop / view.lineHeight), count - shown));
  return { first: Math.max(0, top - spare), end: Math.min(count, top + shown + spare) };
}

// Path and entry rules of the explorer tree. Paths are compared exactly and
// "/" is the only separator: on Linux "\" is an ordinary character of a name.
import { getFileExtension } from "../editor";

/** A folder or file of the explorer tree or of the folder search. */
export type FolderEntry = { path: string; name: string; isDirectory: boolean };

/** The folder names that stay hidden until ignored folders are shown. */
const ignoredFolderNames: ReadonlySet<string> = new Set([
  ".cache",
  ".git",
  ".next",
  ".nuxt",
  ".parcel-cache",
  ".pytest_cache",
  ".svelte-kit",
  ".turbo",
  ".venv",
  "__pycache__",
  "bin",
  "build",
  "coverage",
  "dist",
  "node_modules",
  "obj",
  "out",
  "target",
  "vendor",
  "vender",
  "venv",
]);

function withoutTrailingSlashes(path: string): string {
  return path.replace(/\/+$/, "");
}

/** The last component; "/" (or a path of slashes) stays itself. */
export function getFolderName(path: string): string {
  const trimmed = withoutTrailingSlashes(path);
  const name = trimmed.slice(trimmed.lastIndexOf("/") + 1);
  return name === "" ? path : name;
}

/** The folder holding the path, or null when the path lies directly below "/" or has no folder. */
export function getParentPath(path: string): string | null {
  const trimmed = withoutTrailingSlashes(path);
  const slash = trimmed.lastIndexOf("/");
  return slash > 0 ? trimmed.slice(0, slash) : null;
}

/** The folder a new entry goes into: the target folder itself, or the folder of a file. */
export function getActionFolder(target: FolderEntry): string {
  if (target.isDirectory) return target.path;
  return getParentPath(target.path) ?? target.path;
}

/** Folders named on the ignore list are not drawn while ignored folders are hidden. */
export function isHiddenIgnoredEntry(entry: FolderEntry, showIgnoredFolders: boolean): boolean {
  return entry.isDirectory && !showIgnoredFolders && ignoredFolderNames.has(entry.name.toLowerCase());
}

export type EntryIconKind = "folder" | "folder-open" | "markup" | "style" | "script" | "code" | "config" | "text" | "file";

const ICON_KINDS: ReadonlyArray<[EntryIconKind, string]> = [
  ["markup", "html htm xml svg vue svelte astro"],
  ["style", "css scss sass less styl"],
  ["script", "js mjs cjs jsx ts tsx mts cts"],
  ["code", "php phtml py rb rs go java c cpp cs swift kt"],
  ["config", "json yaml yml toml ini conf cfg env lock"],
  ["text", "md txt log csv"],
];
const ICON_KIND_BY_EXTENSION: ReadonlyMap<string, EntryIconKind> = new Map(
  ICON_KINDS.flatMap(([kind, extensions]) => extensions.split(" ").map((extension) => [extension, kind] as const)),
);

export function getEntryIconKind(entry: FolderEntry, open: boolean): EntryIconKind {
  if (entry.isDirectory) return open ? "folder-open" : "folder";
  const extension = getFileExtension(entry.path === "" ? entry.name : entry.path);
  return (extension !== null && ICON_KIND_BY_EXTENSION.get(extension)) || "file";
}

/** A path the listing could only show with U+FFFD in place of bytes that are not UTF-8. */
export function hasReplacementCharacter(path: string): boolean {
  return path.includes("\uFFFD");
}

// Path helpers of the page. Paths are compared exactly, as Linux does: two
// names that differ in letter case are two files, and "\" is an ordinary
// character of a name.

const EXTENDED_PREFIX = "\\\\?\\";
const EXTENDED_UNC_PREFIX = "\\\\?\\UNC\\";

/** The path without a leading Windows extended-length prefix. */
export function toDisplayPath(path: string): string {
  if (path.startsWith(EXTENDED_UNC_PREFIX)) return `\\\\${path.slice(EXTENDED_UNC_PREFIX.length)}`;
  if (path.startsWith(EXTENDED_PREFIX)) return path.slice(EXTENDED_PREFIX.length);
  return path;
}

/** The name after the last "/", or the whole path when that is empty. */
export function getBaseName(path: string): string {
  const name = path.slice(path.lastIndexOf("/") + 1);
  return name === "" ? path : name;
}

export function isSamePath(a: string | null | undefined, b: string | null | undefined): boolean {
  return typeof a === "string" && typeof b === "string" && a === b;
}

/** The path is the folder itself or lies somewhere below it. */
export function isPathInside(path: string, folder: string): boolean {
  if (folder === "") return false;
  if (path === folder) return true;
  const prefix = folder.endsWith("/") ? folder : `${folder}/`;
  return path.startsWith(prefix);
}

/** The key of a path in the remembered fingerprints. */
export function fingerprintKey(path: string): string {
  return toDisplayPath(path);
}

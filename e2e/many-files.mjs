// Folders of many entries, for the tests and benchmarks of large workspaces.
import { closeSync, mkdirSync, openSync } from "node:fs";
import { join } from "node:path";

/** The name of the `index`-th file of `makeManyFiles` (names sort in index order). */
export const manyFileName = (index) => `f${String(index).padStart(6, "0")}.txt`;

/** Makes `folder` holding `count` empty files; returns the folder. */
export function makeManyFiles(folder, count) {
  mkdirSync(folder, { recursive: true });
  for (let index = 0; index < count; index += 1) closeSync(openSync(join(folder, manyFileName(index)), "w"));
  return folder;
}

/** Makes `folder` holding `count` empty subfolders (sub0, sub1, …); returns the folder. */
export function makeManyFolders(folder, count) {
  for (let index = 0; index < count; index += 1) mkdirSync(join(folder, `sub${index}`), { recursive: true });
  return folder;
}

// The folders to open to show a folder of the search results in the tree.
import { isPathInside, isSamePath } from "../documents";
import { getParentPath } from "./folder-paths";

/** The path and each folder above it, up to the workspace folder; null when the chain does not reach it. */
export function folderChainTo(path: string, workspace: string): string[] | null {
  if (!isPathInside(path, workspace)) return null;
  const chain = [path];
  let current = path;
  while (!isSamePath(current, workspace)) {
    const parent = getParentPath(current);
    if (parent === null || !isPathInside(parent, workspace)) return null;
    chain.push(parent);
    current = parent;
  }
  return chain;
}

// The explorer's width and whether it shows, and storing them with the
// workspace folder.
import { el, part } from "../ui";
import { invoke } from "../shell";
import { explorerState, sidebarState } from "./state";

const SIDEBAR_MIN_WIDTH = 180;
const SIDEBAR_MAX_WIDTH = 520;

/** A whole width within the explorer's limits. */
export function clampSidebarWidth(width: number): number {
  return Math.min(SIDEBAR_MAX_WIDTH, Math.max(SIDEBAR_MIN_WIDTH, Math.round(width)));
}

/** Clamps the explorer width and shows the explorer while a folder is open. */
export function applySidebarLayout(): void {
  sidebarState.sidebarWidth = clampSidebarWidth(sidebarState.sidebarWidth);
  document.documentElement.style.setProperty("--sidebar-width", `${sidebarState.sidebarWidth}px`);
  const visible = String(explorerState.workspacePath !== null);
  part("workspace-shell").dataset.sidebarVisible = visible;
  el("folder-sidebar").dataset.visible = visible;
}

/** Stores the open folder and the explorer width; not waited for. */
export function saveWorkspaceState(): void {
  invoke("save_workspace_state", {
    workspacePath: explorerState.workspacePath,
    sidebarWidth: sidebarState.sidebarWidth,
  }).catch((error) => console.warn("Failed to save workspace state.", error));
}

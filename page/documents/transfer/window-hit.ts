// Which editor window lies under the pointer. Pure: the caller reads the
// pointer and the window list from the shell.
import type { PhysicalPosition, WindowInfo } from "../../shell";
import { isEditorWindowLabel } from "./window-labels";

/**
 * The first other editor window, in list order, whose outer rectangle holds
 * the pointer, edges included; physical pixels. Preview windows and windows
 * that cannot hold tabs never take one. Stacking is not known: a covered
 * window can be chosen.
 */
export function findWindowAt(windows: readonly WindowInfo[], cursor: PhysicalPosition, ownLabel: string): string | null {
  for (const info of windows) {
    if (info.label === ownLabel || !isEditorWindowLabel(info.label)) continue;
    const { x, y } = info.position;
    const { width, height } = info.size;
    if (cursor.x >= x && cursor.x <= x + width && cursor.y >= y && cursor.y <= y + height) return info.label;
  }
  return null;
}

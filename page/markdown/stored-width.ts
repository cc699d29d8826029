// The contents-tree width as stored between sessions.
import { readStoredText } from "../ui";

/** A finite stored width of at least 140 is clamped to 140..520; else 224. */
export function readOutlineWidth(stored: string | null): number {
  const width = stored === null || stored.trim() === "" ? Number.NaN : Number(stored);
  if (!Number.isFinite(width) || width < 140) return 224;
  return Math.min(520, width);
}

export function loadOutlineWidth(): number {
  return readOutlineWidth(readStoredText("editor.markdownOutlineWidth"));
}

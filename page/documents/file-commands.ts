// The native file commands as the page calls them.
import { invoke } from "../shell";
import { toWellFormedText } from "./text-format";
import type { PathKind } from "./types";
import type { FileFingerprint } from "../editor";

/** "other" also when the kind cannot be read. */
export async function readPathKind(path: string): Promise<PathKind> {
  try {
    const kind = await invoke<string>("path_kind", { path });
    return kind === "file" || kind === "directory" ? kind : "other";
  } catch (error) {
    console.warn("Failed to inspect dropped path.", error);
    return "other";
  }
}

/** The size in bytes, or null when it cannot be read. */
export async function readFileByteLength(path: string): Promise<number | null> {
  try {
    const size = await invoke<unknown>("file_byte_length", { path });
    if (typeof size === "number" && Number.isFinite(size)) return size;
    console.warn("Failed to inspect file size.", size);
  } catch (error) {
    console.warn("Failed to inspect file size.", error);
  }
  return null;
}

/** What a read given `maxBytes` rejects with for a file of more bytes. */
export const FILE_TOO_LARGE_TEXT = "File is too large.";

/** Rejects with the command's error text; a file over `maxBytes` is refused before any of it is read. */
export function readFileText(path: string, maxBytes?: number): Promise<string> {
  return invoke<string>("read_file_text", maxBytes === undefined ? { path } : { path, maxBytes });
}

export function readFingerprint(path: string): Promise<FileFingerprint> {
  return invoke<FileFingerprint>("file_fingerprint", { path });
}

/** Writes the UTF-8 of the text; a lone surrogate is written as U+FFFD. */
export function writeFileText(path: string, contents: string): Promise<void> {
  return invoke<void>("write_file_text", { path, contents: toWellFormedText(contents) });
}

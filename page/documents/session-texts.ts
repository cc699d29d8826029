// What a session save knows of a tab's text against the one the store
// holds without reading or comparing either whole: a tab's text is its
// model's buffer, so the buffer's identity tells whether it is the one a
// followed edit left or the one the store took, and the edits' span tells
// where the two can differ.
import { modelOf, type EditorTab, type TextReader } from "../editor";
import { lastEditBuffer, spanFor, type TabSpan } from "./session-edits";
import { spanReplacedRange, type TextRange } from "./text-range";
import type { SavedTabState } from "./types";

/** The record a stored state's text was taken from, and the buffer it was then (null: not known). */
export interface TextOrigin {
  tab: EditorTab;
  buffer: TextReader | null;
}

/** What a save knows of one tab's text when it starts. */
export interface TabText {
  /** The buffer the text is read from, when it is the one the latest followed edit left. */
  buffer: TextReader | null;
  /** The range replaced since the stored text (null: none); undefined when the texts must be compared. */
  change: TextRange | null | undefined;
}

/** The buffer the tab's text is read from, when it is the one its latest followed edit left; null otherwise. */
export function followedBuffer(tab: EditorTab): TextReader | null {
  const buffer = lastEditBuffer(tab);
  if (!buffer) return null;
  try {
    // A record a followed edit went to has its model; one whose text was
    // written past the edit dispatch is refused (and its text is not the buffer's).
    return modelOf(tab).buffer === buffer ? buffer : null;
  } catch {
    return null;
  }
}

/** Whether two texts of one length agree within the span (they agree outside it). */
function sameWithin(stored: TextReader, text: TextReader, span: { prefix: number; suffix: number }): boolean {
  const length = text.length;
  const start = Math.max(0, Math.min(span.prefix, length));
  const end = length - Math.max(0, Math.min(span.suffix, length - start));
  return stored.slice(start, end) === text.slice(start, end);
}

/**
 * The range of the tab's text (read through `buffer`) replaced since
 * `stored`, whose text was taken from `origin` when that is known: null
 * when it is the stored text, undefined when only comparing the texts can
 * tell (the text is not known by its buffer, or the edits were not followed
 * on the record the stored text came from).
 */
export function knownTextChange(
  tab: EditorTab,
  buffer: TextReader | null,
  stored: SavedTabState,
  origin: TextOrigin | undefined,
  spans: ReadonlyMap<string, TabSpan>,
): TextRange | null | undefined {
  if (!buffer || (origin && origin.tab !== tab)) return undefined;
  if (origin?.buffer === buffer) return null;
  const span = spanFor(spans, tab, buffer);
  if (!span) return undefined;
  // An edit undone, or typed over with the same text, leaves the stored text.
  const storedText = origin?.buffer ?? stored.text;
  if (storedText.length === buffer.length && sameWithin(storedText, buffer, span)) return null;
  return spanReplacedRange(stored.text.length, buffer, span);
}

/** What a save knows of each tab's text against the baseline, by tab id. */
export function readTabTexts(
  tabs: readonly EditorTab[],
  baseline: readonly SavedTabState[],
  origins: WeakMap<SavedTabState, TextOrigin>,
  spans: ReadonlyMap<string, TabSpan>,
): Map<string, TabText> {
  const storedById = new Map(baseline.map((stored) => [stored.id, stored]));
  const texts = new Map<string, TabText>();
  for (const tab of tabs) {
    const buffer = followedBuffer(tab);
    const stored = storedById.get(tab.id);
    texts.set(tab.id, { buffer, change: stored ? knownTextChange(tab, buffer, stored, origins.get(stored), spans) : undefined });
  }
  return texts;
}

// Where each tab's text changed since the session store last took it, kept
// from the edits as they are made: a save sends that range of the text and
// never compares or reads the texts whole. Written by the edit follower and
// the session save alone.
import type { EditorTab, TextReader } from "../editor";

/**
 * The text differs from the stored one at most in [prefix, length - suffix):
 * the first `prefix` and the last `suffix` code units are the stored text's.
 */
export interface ChangedSpan {
  prefix: number;
  suffix: number;
}

/**
 * A tab's span, with the record edited and the buffer its last edit left:
 * the span is good for that text alone (a tab's text is its model's buffer,
 * so the buffer's identity tells whether the text is still that one).
 */
export interface TabSpan extends ChangedSpan {
  tab: EditorTab;
  buffer: TextReader;
}

/** The spans since the snapshot the next save takes, by tab id. */
const pending = new Map<string, TabSpan>();

/** Per record, the buffer its latest followed edit left. */
let latest = new WeakMap<EditorTab, TextReader>();

/** Both spans in one: the text differs at most where either says. */
export function joinSpans(a: ChangedSpan | undefined, b: ChangedSpan | undefined): ChangedSpan | undefined {
  if (!a || !b) return a ?? b;
  return { prefix: Math.min(a.prefix, b.prefix), suffix: Math.min(a.suffix, b.suffix) };
}

/** An edit replaced [start, end) of the tab's text, `lengthBefore` long, leaving the text of `after`. */
export function noteTextEdit(tab: EditorTab, start: number, end: number, lengthBefore: number, after: TextReader): void {
  const earlier = pending.get(tab.id);
  const span = joinSpans(earlier?.tab === tab ? earlier : undefined, { prefix: start, suffix: lengthBefore - end })!;
  pending.set(tab.id, { ...span, tab, buffer: after });
  latest.set(tab, after);
}

/** The buffer the tab's latest followed edit left, if any (whether the tab still holds it is the caller's to ask). */
export function lastEditBuffer(tab: EditorTab): TextReader | undefined {
  return latest.get(tab);
}

/** Takes the spans gathered so far: a save that starts now sends the texts as they are. */
export function takeChangedSpans(): Map<string, TabSpan> {
  const taken = new Map(pending);
  pending.clear();
  return taken;
}

/** The span of a taken set that holds for `buffer`, the text of the record `tab`, or undefined. */
export function spanFor(taken: ReadonlyMap<string, TabSpan>, tab: EditorTab, buffer: TextReader): ChangedSpan | undefined {
  const span = taken.get(tab.id);
  return span && span.tab === tab && span.buffer === buffer ? span : undefined;
}

/**
 * Gives back spans a save took but the store did not get: the texts then
 * differ from the stored ones where they or the later edits say.
 */
export function restoreChangedSpans(taken: ReadonlyMap<string, TabSpan>): void {
  for (const [id, span] of taken) {
    const later = pending.get(id);
    if (later && later.tab !== span.tab) continue;
    pending.set(id, { ...joinSpans(span, later)!, tab: span.tab, buffer: later?.buffer ?? span.buffer });
  }
}

/** Forgets the spans of tabs that left the session, or of all tabs (the store was read anew). */
export function forgetChangedSpans(ids?: Iterable<string>): void {
  if (!ids) {
    pending.clear();
    latest = new WeakMap();
  } else for (const id of ids) pending.delete(id);
}

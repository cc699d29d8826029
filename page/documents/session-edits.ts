// Where each tab's text changed since the session store last took it, kept
// from the edits as they are made: a save sends that range of the text and
// never compares or reads the texts whole. Written by the edit follower and
// the session save alone.

/**
 * The text differs from the stored one at most in [prefix, length - suffix):
 * the first `prefix` and the last `suffix` code units are the stored text's.
 */
export interface ChangedSpan {
  prefix: number;
  suffix: number;
}

/** A tab's span, and the text its last edit left, which the span is good for alone. */
interface TabSpan extends ChangedSpan {
  text: string;
}

/** The spans since the snapshot the next save takes, by tab id. */
const pending = new Map<string, TabSpan>();

/** Both spans in one: the text differs at most where either says. */
export function joinSpans(a: ChangedSpan | undefined, b: ChangedSpan | undefined): ChangedSpan | undefined {
  if (!a || !b) return a ?? b;
  return { prefix: Math.min(a.prefix, b.prefix), suffix: Math.min(a.suffix, b.suffix) };
}

/** An edit replaced [start, end) of a text `lengthBefore` long, leaving `textAfter`. */
export function noteTextEdit(tabId: string, start: number, end: number, lengthBefore: number, textAfter: string): void {
  const span = joinSpans(pending.get(tabId), { prefix: start, suffix: lengthBefore - end })!;
  pending.set(tabId, { ...span, text: textAfter });
}

/** Takes the spans gathered so far: a save that starts now sends the texts as they are. */
export function takeChangedSpans(): Map<string, TabSpan> {
  const taken = new Map(pending);
  pending.clear();
  return taken;
}

/** The span of a taken set that holds for `text` (the text its edits left), or undefined. */
export function spanFor(taken: ReadonlyMap<string, TabSpan>, tabId: string, text: string): ChangedSpan | undefined {
  const span = taken.get(tabId);
  return span && span.text.length === text.length && span.text === text ? span : undefined;
}

/**
 * Gives back spans a save took but the store did not get: the texts then
 * differ from the stored ones where they or the later edits say.
 */
export function restoreChangedSpans(taken: ReadonlyMap<string, TabSpan>): void {
  for (const [id, span] of taken) {
    const later = pending.get(id);
    pending.set(id, { ...joinSpans(span, later)!, text: later?.text ?? span.text });
  }
}

/** Forgets the spans of tabs that left the session, or of all tabs (the store was read anew). */
export function forgetChangedSpans(ids?: Iterable<string>): void {
  if (!ids) pending.clear();
  else for (const id of ids) pending.delete(id);
}

// Per-tab undo and redo of deltas. Pure: the page binds it to the text area.
// An entry stores only the replaced range's old and new text, and the state
// ids make sure it is replayed only on the text it was recorded against.
import { diffTexts, type TextChange } from "../text";
import type { TextBuffer } from "../text-buffer";

/** The document text and selection before an edit. */
export interface EditSnapshot {
  beforeText: string;
  /** The buffer `beforeText` was read from, when one held it: the same buffer again is the same text, known without comparing the two. */
  beforeBuffer?: TextBuffer | null;
  beforeStart: number;
  beforeEnd: number;
}

/** One change: at `start`, `removedText` became `insertedText`. */
export interface EditDelta {
  start: number;
  removedText: string;
  insertedText: string;
  beforeLength: number;
  afterLength: number;
}

export interface UndoEntry {
  delta: EditDelta;
  beforeStart: number;
  beforeEnd: number;
  afterStart: number;
  afterEnd: number;
  beforeStateId: number;
  afterStateId: number;
}

export type ReplayDirection = "undo" | "redo";

const maxUndoEntries = 120;
export const maxUndoBytes = 16 * 1024 * 1024;

export function toEditDelta(change: TextChange, beforeLength: number, afterLength: number): EditDelta {
  return {
    start: change.beforeStart,
    removedText: change.removedText,
    insertedText: change.insertedText,
    beforeLength,
    afterLength,
  };
}

export function deltaBetweenTexts(before: string, after: string): EditDelta {
  return toEditDelta(diffTexts(before, after), before.length, after.length);
}

export function deltaMatchesTexts(delta: EditDelta, before: string, after: string): boolean {
  return (
    delta.beforeLength === before.length &&
    delta.afterLength === after.length &&
    delta.start >= 0 &&
    before.startsWith(delta.removedText, delta.start) &&
    after.startsWith(delta.insertedText, delta.start) &&
    // The parts outside the change must be the same length in both texts.
    before.length - delta.removedText.length === after.length - delta.insertedText.length
  );
}

/** The text after replaying the delta, or null when `text` is not the one it expects. */
export function applyEditDelta(text: string, delta: EditDelta, direction: ReplayDirection): string | null {
  const undo = direction === "undo";
  const expectedLength = undo ? delta.afterLength : delta.beforeLength;
  const find = undo ? delta.insertedText : delta.removedText;
  const put = undo ? delta.removedText : delta.insertedText;
  if (text.length !== expectedLength || delta.start < 0 || delta.start + find.length > text.length) return null;
  if (!text.startsWith(find, delta.start)) return null;
  return text.slice(0, delta.start) + put + text.slice(delta.start + find.length);
}

/** UTF-16 bytes of both texts of an entry. */
function entrySize(entry: UndoEntry): number {
  return (entry.delta.removedText.length + entry.delta.insertedText.length) * 2;
}

/** Applies the count bound, then the size bound; the newest entry always stays. */
export function trimHistory(stack: UndoEntry[]): void {
  if (stack.length > maxUndoEntries) stack.splice(0, stack.length - maxUndoEntries);
  let size = stack.reduce((sum, entry) => sum + entrySize(entry), 0);
  let drop = 0;
  while (stack.length - drop > 1 && size > maxUndoBytes) {
    size -= entrySize(stack[drop]!);
    drop += 1;
  }
  if (drop > 0) stack.splice(0, drop);
}

export interface Replay {
  entry: UndoEntry;
  text: string;
}

/** The undo and redo stacks and state ids of one window's tabs. */
export class UndoHistory {
  readonly undoStacks = new Map<string, UndoEntry[]>();
  readonly redoStacks = new Map<string, UndoEntry[]>();
  readonly tabStateIds = new Map<string, number>();
  private nextStateId = 1;

  getTabStateId(tabId: string): number {
    let id = this.tabStateIds.get(tabId);
    if (id === undefined) {
      id = this.nextStateId++;
      this.tabStateIds.set(tabId, id);
    }
    return id;
  }

  /** Records one edit; null when neither text nor selection changed. */
  record(
    tabId: string,
    beforeText: string,
    beforeStart: number,
    beforeEnd: number,
    afterText: string,
    afterStart: number,
    afterEnd: number,
    delta?: EditDelta | null,
    /** `delta` is the edit dispatch's own, made from the two texts: comparing it with them again would walk them whole. */
    exact = false,
  ): UndoEntry | null {
    if (afterText === beforeText && afterStart === beforeStart && afterEnd === beforeEnd) return null;
    const beforeStateId = this.getTabStateId(tabId);
    const afterStateId = this.nextStateId++;
    const checked = delta && (exact || deltaMatchesTexts(delta, beforeText, afterText)) ? delta : deltaBetweenTexts(beforeText, afterText);
    const entry: UndoEntry = { delta: checked, beforeStart, beforeEnd, afterStart, afterEnd, beforeStateId, afterStateId };
    const stack = this.stack(this.undoStacks, tabId);
    stack.push(entry);
    this.redoStacks.delete(tabId);
    this.tabStateIds.set(tabId, afterStateId);
    trimHistory(stack);
    return entry;
  }

  /** Moves the newest undo entry to the redo stack when it fits `text`; null changes nothing. */
  takeUndo(tabId: string, text: string): Replay | null {
    const entry = this.undoStacks.get(tabId)?.at(-1);
    if (!entry || this.getTabStateId(tabId) !== entry.afterStateId) return null;
    const replayed = applyEditDelta(text, entry.delta, "undo");
    if (replayed === null) return null;
    this.undoStacks.get(tabId)!.pop();
    const redo = this.stack(this.redoStacks, tabId);
    redo.push(entry);
    trimHistory(redo);
    this.tabStateIds.set(tabId, entry.beforeStateId);
    return { entry, text: replayed };
  }

  /** Moves the newest redo entry back to the undo stack when it fits `text`. */
  takeRedo(tabId: string, text: string): Replay | null {
    const entry = this.redoStacks.get(tabId)?.at(-1);
    if (!entry || this.getTabStateId(tabId) !== entry.beforeStateId) return null;
    const replayed = applyEditDelta(text, entry.delta, "redo");
    if (replayed === null) return null;
    this.redoStacks.get(tabId)!.pop();
    const undo = this.stack(this.undoStacks, tabId);
    undo.push(entry);
    trimHistory(undo);
    this.tabStateIds.set(tabId, entry.afterStateId);
    return { entry, text: replayed };
  }

  /** Forgets everything about tabs that left the window. */
  discard(tabIds: Iterable<string>): void {
    for (const id of tabIds) {
      this.undoStacks.delete(id);
      this.redoStacks.delete(id);
      this.tabStateIds.delete(id);
    }
  }

  private stack(map: Map<string, UndoEntry[]>, tabId: string): UndoEntry[] {
    let stack = map.get(tabId);
    if (!stack) {
      stack = [];
      map.set(tabId, stack);
    }
    return stack;
  }
}

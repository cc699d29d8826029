// The one edit path. `dispatchEdit` applies an edit to a tab's model, writes
// the tab record, records the undo entry, moves the scan cache and tells the
// listeners. The view update follows an edit of the active tab from here;
// the subsystems above the editor (the dirty dot and the session, the status
// bar, diagnostics, the preview) subscribe here too; the editor never calls
// them.
import { getScanLanguage } from "../languages";
import { ListenerList } from "../listener-list";
import { findChangedLines } from "./render-diff";
import { scanCache } from "../scan-cache";
import { editorState } from "../state";
import type { EditorTab } from "../tab-record";
import type { TextChange } from "../text";
import type { TextBuffer } from "../text-buffer";
import { applyEdit, type Edit, type EditorDelta, type SelectionRange } from "./apply-edit";
import { holdMultiCarets, modelOf } from "./editor-model";
import { undoHistory } from "./history";
import { isWideChange } from "./render-choice";
import { toEditDelta } from "./undo-history";

/**
 * What the view cannot read from the delta, handed with an edit of the
 * active tab to the view update, which alone draws after it. An edit
 * without one is drawn by its caller (code not moved to the update yet).
 */
export interface EditFollow {
  /**
   * What shows the edit already: "command" nothing (every view is written
   * anew); "in-place" the same, but the input line stays on its line and
   * the rows are redrawn by the scheduler (an indent of the lines under
   * it); "input-line" and "editor" the text area typed into; "paste" the
   * same, or nothing (its rows show plain text first, the input line
   * goes); "composing" the input line, whose composition is drawn when it
   * ends.
   */
  source: "command" | "in-place" | "input-line" | "editor" | "paste" | "composing";
  /** The text area typed into holds the edit as made: the typing rules changed nothing beyond it. */
  typed?: boolean;
  /** Pasted into the input line: rows that cannot be spliced are drawn at once, not after a pause. */
  paste?: boolean;
  /** Rows the typing rules changed besides the edit (lines indented anew). */
  rows?: readonly number[];
  /**
   * A composition ended: the rows still show `text`, which `change` turned
   * into the text after (the tab followed the composition without drawing).
   */
  composed?: { text: string; change: TextChange | null };
}

/** The input event an edit was made from: text typed, composed or pasted into a text area. */
export interface TypedInput {
  inputType: string;
  data: string | null;
  /** The event came while a composition ran. */
  composing: boolean;
}

/** What the dispatch tells beside the delta. */
export interface EditNotice {
  /** The tab is the one shown. */
  active: boolean;
  /** See `DispatchResult.wide`. */
  wide: boolean;
  /** Lines of the text before the edit. */
  lineCountBefore: number;
  /** See `DispatchResult.commentRows`. */
  commentRows: readonly number[];
  /** How the view follows, from the edit's caller; absent: the caller draws. */
  follow: EditFollow | null;
  /** The input the edit was made from; null for an edit made by a command or a key rule. */
  input: TypedInput | null;
}

/** Told after every edit of any tab, active or not. */
export type EditListener = (tab: EditorTab, delta: EditorDelta, notice: EditNotice) => void;

const listeners = new ListenerList<Parameters<EditListener>>();

/** Subscribes to every edit; answers the unsubscribe. */
export function onDocumentEdit(listener: EditListener): () => void {
  return listeners.add(listener);
}

const viewFollowers = new ListenerList<Parameters<EditListener>>();

/**
 * Subscribes the view's own following of every edit, told before the other
 * subscribers whenever they subscribed: the view settles the edit's drawing
 * first (giving way to nothing a subscriber then asks of it, such as a render
 * for findings the edit made stale). Answers the unsubscribe.
 */
export function followEditsInView(listener: EditListener): () => void {
  return viewFollowers.add(listener);
}

/** The document and selection an undo entry goes back to. */
export interface UndoBase {
  text: string;
  /** The buffer `text` was read from, when one held it: the delta's own buffer before is the same text, known without comparing the two. */
  buffer?: TextBuffer | null;
  start: number;
  end: number;
}

export interface DispatchOptions {
  /**
   * The undo entry: "record" (the default) from the state before this edit
   * or from `undoBase`; "none" while a composition runs or when the history
   * itself replays an entry.
   */
  undo?: "record" | "none";
  /** A state taken before the edit began (an input's snapshot, a composition's start). */
  undoBase?: UndoBase | null;
  /** The exact change from `undoBase`'s text to the text after, when the caller knows it. */
  undoChange?: TextChange | null;
  /** How the view follows an edit of the active tab (see `EditFollow`). */
  follow?: EditFollow;
  /**
   * The scan cache: moved along the edit (the default), left alone while a
   * composition runs, or moved from the text the composition began with.
   * After a wide change it is moved when that costs nothing but nothing is
   * scanned now: the view draws the whole text anew, which scans it (a long
   * one in slices).
   */
  scan?: "move" | "skip" | { from: string; change: TextChange | null };
  /** The multi-caret ranges after the edit, written with it ([] leaves multi-caret mode); left as they are without. */
  multiCarets?: readonly SelectionRange[];
  /** The input the edit was made from (see `EditNotice.input`). */
  input?: TypedInput;
}

export interface DispatchResult {
  delta: EditorDelta;
  /** The edit spans more lines than a document is drawn whole up to: the view draws it anew. */
  wide: boolean;
  /** Rows of the new text whose comment state the edit changed (the active tab only). */
  commentRows: number[];
}

function recordUndo(tab: EditorTab, delta: EditorDelta, base: UndoBase | null | undefined, baseChange: TextChange | null | undefined): void {
  const before = delta.before;
  const primaryBefore = before.selection.at(-1) ?? { start: 0, end: 0 };
  const from = base ?? { text: before.text, buffer: before.buffer, start: primaryBefore.start, end: primaryBefore.end };
  const after = delta.after;
  const primary = after.selection.at(-1) ?? { start: 0, end: 0 };
  // The delta is exact only against the text it was applied to; otherwise the history diffs the texts.
  const own = !baseChange && (from.buffer === before.buffer || from.text === before.text);
  const change = baseChange ?? (own ? delta.change : null);
  const exact = change ? toEditDelta(change, from.text.length, after.text.length) : null;
  undoHistory.record(tab.id, from.text, from.start, from.end, after.text, primary.start, primary.end, exact, own);
}

/** Applies one edit to a tab (active or not) as the single writer of its text. */
export function dispatchEdit(tab: EditorTab, edit: Edit, options: DispatchOptions = {}): DispatchResult {
  const model = modelOf(tab);
  const lineCountBefore = model.lineCount;
  const delta = applyEdit(model, model, edit);
  // The record reads its text from the model (see `modelOf`).
  model.commit(delta);
  const primary = delta.after.selection.at(-1);
  if (primary) {
    tab.selectionStart = primary.start;
    tab.selectionEnd = primary.end;
  }
  if (options.multiCarets) holdMultiCarets(options.multiCarets.length > 0 ? model : null, options.multiCarets);
  if (options.undo !== "none") recordUndo(tab, delta, options.undoBase, options.undoChange);

  const active = editorState.activeTabId === tab.id;
  const wide = isWideChange(delta.lines);
  let commentRows: number[] = [];
  const scan = options.scan ?? "move";
  const before = typeof scan === "object" ? scan.from : delta.before.text;
  const change = typeof scan === "object" ? scan.change : delta.change;
  const after = delta.after.text;
  // The delta tells whether the text changed; comparing the texts would read both whole.
  const changed = typeof scan === "object" ? before !== after : delta.change !== null;
  if (active && scan !== "skip" && changed) {
    const language = getScanLanguage(tab);
    // The scan cache knows the texts by the delta's buffers: looking a scan up by the strings compares both texts whole.
    const readers = typeof scan === "object" ? { before, after } : { before: delta.before.buffer, after: delta.after.buffer };
    // While the text is scanned a slice at a time, the scan redraws the rows it passes.
    const scanning = scanCache.isScanning(readers.before, language);
    const oldRanges = scanCache.peekCommentRanges(readers.before, language);
    // A wide change is scanned anew in slices as the view draws it, never walked along at once.
    scanCache.update(before, after, wide ? null : change, language, readers);
    if (!scanning && !wide) {
      // A composition's change is from another text than the delta's replacements.
      const parts = typeof scan === "object" ? [] : delta.changes;
      commentRows = findChangedLines(
        before,
        after,
        change,
        { language, oldRanges, rangesOf: (text) => scanCache.getCommentRanges(text, language) },
        parts,
        readers,
      );
    }
  }
  model.lastCommentRows = commentRows;
  const notice: EditNotice = { active, wide, lineCountBefore, commentRows, follow: options.follow ?? null, input: options.input ?? null };
  viewFollowers.tell(tab, delta, notice);
  listeners.tell(tab, delta, notice);
  return { delta, wide, commentRows };
}

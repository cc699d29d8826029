// The editor's model of one tab: its text, the line-start index, the
// selection ranges (the primary one last), the multi-caret ranges and a
// running composition. The tab record's text and selection are the truth the
// model follows; only the edit and selection dispatches write both. The view
// asks the model for lines.
import { getActiveTab } from "../state";
import type { EditorTab } from "../tab-record";
import type { EditorDelta, SelectionRange } from "./apply-edit";
import { LineIndex, type FoundLines, type LineLookup } from "./line-index";
import { TextBuffer } from "../text-buffer";

/** The document and selection when a composition began. */
export interface CompositionBase {
  text: string;
  start: number;
  end: number;
}

/**
 * A composition running over the primary selection: in the input line the
 * document follows each of its inputs; in `#editor` the document waits for
 * its end, and the view previews `composed`, what it has composed so far,
 * in place of the selection it began over. One that began at several
 * multi-caret ranges keeps them: what it has composed so far is previewed,
 * and its result goes, at each of them.
 */
export interface Composition extends CompositionBase {
  area: "input-line" | "editor";
  composed: string;
  /** The multi-caret ranges it began at, sorted; null when it began at one range. */
  ranges: readonly SelectionRange[] | null;
}

export class EditorModel implements LineLookup {
  /** The text, read a range at a time by whoever needs only part of it (see text-buffer.ts). */
  buffer: TextBuffer;
  lines: LineIndex;
  selection: SelectionRange[];
  /**
   * The extra carets and selections (the primary one among them); empty
   * outside multi-caret mode, one range while a next-match search began.
   */
  multiCarets: readonly SelectionRange[] = [];
  /** A composition over the primary selection, from its start to its end (written by the selection dispatch). */
  composition: Composition | null = null;
  /** The latest edit applied, for the view to ask which lines changed. */
  lastDelta: EditorDelta | null = null;
  /** Rows whose comment state the latest edit changed (the active tab's scan). */
  lastCommentRows: readonly number[] = [];

  constructor(text: string, selection: SelectionRange[]) {
    const found = takeOfferedText(text);
    this.buffer = found ? TextBuffer.ofParts(found.parts, text) : TextBuffer.of(text);
    this.lines = found ? LineIndex.fromFoundLines(found.lines, text.length) : LineIndex.of(text);
    this.selection = selection;
  }

  /** The whole text as one string: reading its characters copies it into one the first time after an edit. */
  get text(): string {
    return this.buffer.text;
  }

  get lineCount(): number {
    return this.lines.lineCount;
  }

  lineStart(line: number): number {
    return this.lines.lineStart(line);
  }

  lineEnd(line: number): number {
    return this.lines.lineEnd(line);
  }

  lineAt(offset: number): number {
    return this.lines.lineAt(offset);
  }

  lineRangeAt(offset: number) {
    return this.lines.lineRangeAt(offset);
  }

  longestLine(): number {
    return this.lines.longestLine();
  }

  /** The 1-based line's text without its line break ("" past the end). */
  lineText(line: number): string {
    if (line < 1 || line > this.lines.lineCount) return "";
    return this.buffer.slice(this.lines.lineStart(line), this.lines.lineEnd(line));
  }

  /** Moves the model to the state after the delta; the index follows the replacements. */
  commit(delta: EditorDelta): void {
    this.lines.applyChanges(delta.changes);
    this.buffer = delta.after.buffer;
    this.selection = [...delta.after.selection];
    this.lastDelta = delta;
  }
}

/** A text as it was read: the parts it came in (their join is the text) and its lines found there. */
export interface FoundText {
  parts: readonly string[];
  lines: FoundLines;
}

/** A text found where it was read before its model was made, until a model of that text takes it. */
let offeredText: { text: string; found: FoundText } | null = null;

/**
 * Hands the model of `text`, when it is made, the parts and lines found
 * where the text was read: it reads the parts and need not walk the text
 * for its lines, nor copy it into one string. One offer is kept: a later
 * one replaces it.
 */
export function offerFoundText(text: string, found: FoundText): void {
  offeredText = { text, found };
}

function takeOfferedText(text: string): FoundText | null {
  const offered = offeredText;
  if (offered === null || offered.text !== text) return null;
  offeredText = null;
  return offered.found;
}

const models = new WeakMap<EditorTab, EditorModel>();

/** Per record, a text written to it past the edit dispatch after its model was made. */
const writtenPast = new WeakMap<EditorTab, string>();

/**
 * From the model's making on, the record's text is its model's: the edit
 * dispatch moves the model and the record reads the text from it, so
 * knowing that both hold the same text never compares the two (a compare
 * of the strings reads both whole). A write from anywhere else is kept and
 * read back as it was, and the model refuses it.
 */
function readTextFromModel(tab: EditorTab, model: EditorModel): void {
  Object.defineProperty(tab, "text", {
    configurable: true,
    enumerable: true,
    get: () => writtenPast.get(tab) ?? model.text,
    set: (text: string) => {
      if (text === model.text) writtenPast.delete(tab);
      else writtenPast.set(tab, text);
    },
  });
}

/** The model whose multi-caret ranges are shown: one tab of the window at a time has them. */
let caretHolder: EditorModel | null = null;

/** The multi-caret ranges of the window (empty outside multi-caret mode). */
export function multiCaretRanges(): readonly SelectionRange[] {
  return caretHolder?.multiCarets ?? [];
}

/** The selection dispatch's write of the multi-caret ranges; a model taking ranges drops the previous holder's. */
export function holdMultiCarets(model: EditorModel | null, ranges: readonly SelectionRange[]): void {
  if (caretHolder && caretHolder !== model) caretHolder.multiCarets = [];
  caretHolder = ranges.length > 0 ? model : null;
  if (model) model.multiCarets = ranges.map((range) => ({ start: range.start, end: range.end }));
}

function tabSelection(tab: EditorTab): SelectionRange[] {
  return [{ start: tab.selectionStart, end: tab.selectionEnd }];
}

/**
 * The model of a tab, made from the record the first time it is asked for
 * (a tab opened, restored or moved in from another window is a new record).
 * Afterwards only the edit dispatch writes the text, into the model the
 * record reads it from: a record written past it is refused rather than
 * indexed anew.
 */
export function modelOf(tab: EditorTab): EditorModel {
  let model = models.get(tab);
  if (!model) {
    model = new EditorModel(tab.text, tabSelection(tab));
    models.set(tab, model);
    readTextFromModel(tab, model);
  } else if (writtenPast.has(tab)) {
    throw new Error(`The text of tab ${tab.id} was written outside the edit dispatch.`);
  }
  const primary = model.selection.at(-1);
  if (!primary || primary.start !== tab.selectionStart || primary.end !== tab.selectionEnd) {
    model.selection = tabSelection(tab);
  }
  return model;
}

/**
 * The buffer the record's text is read from: its model's, or null before
 * the model is made or while a text written past it stands.
 */
export function bufferOf(tab: EditorTab): TextBuffer | null {
  return writtenPast.has(tab) ? null : (models.get(tab)?.buffer ?? null);
}

/** The tab's model when one was made; never indexes a text. */
export function existingModelOf(tab: EditorTab): EditorModel | null {
  return models.get(tab) ?? null;
}

/** The active tab's model, or null without a tab. */
export function activeModel(): EditorModel | null {
  const tab = getActiveTab();
  return tab ? modelOf(tab) : null;
}

/**
 * The active tab's model when `text` is its text, which it is on every edit
 * and render: the one place a text handed to the view is compared with the
 * document's.
 */
export function modelHolding(text: string): EditorModel | null {
  const model = activeModel();
  return model && model.text === text ? model : null;
}

/**
 * What to read `text` through: the active tab's buffer when it is that tab's
 * text or the text before its latest edit (read near where it is asked,
 * never joined whole), else the string itself.
 */
export function sourceOf(text: string): string | TextBuffer {
  return modelHolding(text)?.buffer ?? sourceBeside(text);
}

/**
 * What to read a tab's text through, and what the scan cache knows it by:
 * its model's buffer once it has a model (never joined whole nor compared),
 * else the record's text.
 */
export function tabSource(tab: EditorTab): string | TextBuffer {
  return bufferOf(tab) ?? tab.text;
}

/** What to read a text other than the active tab's through: the buffer before its latest edit when it is that text. */
function sourceBeside(text: string): string | TextBuffer {
  const before = activeModel()?.lastDelta?.before;
  return before && before.text === text ? before.buffer : text;
}

/** Per tab, the last text its model's text was found to be, with the buffer it was then. */
const matchedTexts = new WeakMap<EditorTab, { text: string; buffer: TextBuffer }>();

/**
 * Whether the tab's text is `other`, read through its model when it has one
 * (comparing the strings would join its text). Once the text was found to
 * be `other` (the saved text, asked on every key), a later ask compares only
 * what the edits since changed, while they stay on the same base.
 */
export function isTabTextEqual(tab: EditorTab, other: string): boolean {
  const model = models.get(tab);
  if (!model || writtenPast.has(tab)) return tab.text === other;
  const buffer = model.buffer;
  if (buffer.length !== other.length) return false;
  const matched = matchedTexts.get(tab);
  const same = matched && matched.text === other ? buffer.equals(matched.buffer) : buffer.equals(other);
  if (same) matchedTexts.set(tab, { text: other, buffer });
  return same;
}

let lastForeign: { text: string; lines: LineIndex } | null = null;

/**
 * The line lookup of a text: the active tab's index when it is that tab's
 * text, which is the case on every edit and render; any other text (a
 * preview, a text being compared) is indexed once and kept until the next.
 */
export function linesOf(text: string): LineLookup {
  return modelHolding(text) ?? foreignLines(text);
}

function foreignLines(text: string): LineLookup {
  if (lastForeign?.text !== text) lastForeign = { text, lines: LineIndex.of(text) };
  return lastForeign.lines;
}

/** A text's line lookup and what to read it through (see `linesOf` and `sourceOf`). */
export interface TextReaders {
  lines: LineLookup;
  source: string | TextBuffer;
}

/** Both readers of `text`, the active model looked up once for the two. */
export function readersOf(text: string): TextReaders {
  const model = modelHolding(text);
  return model ? { lines: model, source: model.buffer } : { lines: foreignLines(text), source: sourceBeside(text) };
}

// A document's text as a flat string it was once read or joined into (the
// base) and one edited stretch standing for a range of it. Typing in one
// place changes the stretch alone: no keystroke copies the whole text. The
// whole text is one string joined from the three parts when asked for; the
// engine links the parts (a substring of a flat string is a view into it)
// and copies them into one only when something reads its characters, so a
// text nobody reads whole is never copied. Reads of a range go to the parts
// themselves. The base may be a long text kept in the parts it came in (see
// parted-text.ts): then the buffer reads the parts, and a stretch folded
// into the base replaces the parts it touches. Immutable: an edit answers a
// new buffer sharing the base. Offsets are UTF-16 code units. No DOM here.
import { PartedText } from "./parted-text";

/**
 * What reading a text a range or a character at a time, or searching it,
 * needs: a string is one, and so is a buffer, which reads its parts without
 * joining them.
 */
export interface TextReader {
  readonly length: number;
  slice(start?: number, end?: number): string;
  charCodeAt(offset: number): number;
  charAt(offset: number): string;
  codePointAt(offset: number): number | undefined;
  indexOf(search: string, from?: number): number;
  lastIndexOf(search: string, from?: number): number;
  startsWith(search: string, position?: number): boolean;
}

/** How much of the text a search reads at a time past the stretch's edges. */
const searchWindow = 4096;

/** One replacement in offsets of the text before: [start, end) became `text`. */
export interface BufferReplacement {
  start: number;
  end: number;
  text: string;
}

/** How far from the stretch an edit still joins it (the text between is taken in). */
const joinReach = 4096;
/** A stretch longer than this is folded into a new base at the next edit. */
const stretchLimit = 1 << 16;

/** Stands for one base string: buffers carrying the same one were edited from it. */
type BaseMark = object;

export class TextBuffer implements TextReader {
  private joined: string | null = null;
  readonly length: number;
  /** The end of the stretch in offsets of the whole text. */
  private readonly editedEnd: number;

  /** `edited` stands for base[from, to). */
  private constructor(
    private readonly base: string | PartedText,
    private readonly from: number,
    private readonly to: number,
    private readonly edited: string,
    private readonly mark: BaseMark = {},
  ) {
    this.length = base.length - (to - from) + edited.length;
    this.editedEnd = from + edited.length;
  }

  static of(text: string): TextBuffer {
    return new TextBuffer(text, 0, 0, "");
  }

  /** A buffer of the text the parts make, read from them; its text is `joined` when given (their join made already). */
  static ofParts(parts: readonly string[], joined?: string): TextBuffer {
    return new TextBuffer(new PartedText(parts, joined), 0, 0, "");
  }

  /** The whole text, one string (the same one on every ask). */
  get text(): string {
    if (this.joined === null) {
      const base = this.base;
      const whole = typeof base === "string" ? base : base.text;
      this.joined = this.edited === "" && this.from === this.to ? whole : base.slice(0, this.from) + this.edited + base.slice(this.to);
    }
    return this.joined;
  }

  /** The base offset of a whole-text offset at or past the stretch's end. */
  private baseOffset(offset: number): number {
    return offset - this.edited.length + (this.to - this.from);
  }

  /** [start, end) of the whole text (clamped as `String.prototype.slice` does, without negative offsets). */
  slice(start = 0, end: number = this.length): string {
    const length = this.length;
    const a = Math.min(Math.max(start, 0), length);
    const b = Math.min(Math.max(end, a), length);
    const editedEnd = this.editedEnd;
    if (b <= this.from) return this.base.slice(a, b);
    if (a >= editedEnd) return this.base.slice(this.baseOffset(a), this.baseOffset(b));
    const before = a < this.from ? this.base.slice(a, this.from) : "";
    const inside = this.edited.slice(Math.max(a - this.from, 0), Math.min(b, editedEnd) - this.from);
    const after = b > editedEnd ? this.base.slice(this.to, this.baseOffset(b)) : "";
    return before + inside + after;
  }

  /** The code unit at `offset` (NaN outside the text). */
  charCodeAt(offset: number): number {
    if (offset < 0 || offset >= this.length) return NaN;
    if (offset < this.from) return this.base.charCodeAt(offset);
    if (offset < this.editedEnd) return this.edited.charCodeAt(offset - this.from);
    return this.base.charCodeAt(this.baseOffset(offset));
  }

  /** The code unit at `offset` as a string ("" outside the text). */
  charAt(offset: number): string {
    if (offset < this.from) return this.base.charAt(offset);
    if (offset < this.editedEnd) return this.edited.charAt(offset - this.from);
    return offset < this.length ? this.base.charAt(this.baseOffset(offset)) : "";
  }

  startsWith(search: string, position = 0): boolean {
    const at = Math.max(0, position);
    return at + search.length <= this.length && this.slice(at, at + search.length) === search;
  }

  codePointAt(offset: number): number | undefined {
    if (offset < 0 || offset >= this.length) return undefined;
    const first = this.charCodeAt(offset);
    if (first < 0xd800 || first > 0xdbff || offset + 1 >= this.length) return first;
    const second = this.charCodeAt(offset + 1);
    return second >= 0xdc00 && second <= 0xdfff ? (first - 0xd800) * 0x400 + second - 0xdc00 + 0x10000 : first;
  }

  /** The first offset at or after `from` where `search` stands, or -1; reads the text up to it a window at a time. */
  indexOf(search: string, from = 0): number {
    let at = Math.min(Math.max(from, 0), this.length);
    if (search === "") return at;
    while (at < this.length) {
      const end = Math.min(this.length, at + searchWindow + search.length - 1);
      const found = this.slice(at, end).indexOf(search);
      if (found !== -1) return at + found;
      at += searchWindow;
    }
    return -1;
  }

  /**
   * The last offset at or before `from` where `search` stands, or -1 (as
   * `String.prototype.lastIndexOf`); reads the text back from it a window at
   * a time.
   */
  lastIndexOf(search: string, from = Infinity): number {
    const at = Math.min(Math.max(Number.isNaN(from) ? Infinity : from, 0), this.length);
    if (search === "") return at;
    let end = Math.min(at, this.length - search.length) + search.length;
    while (end >= search.length) {
      const start = Math.max(0, end - searchWindow - search.length + 1);
      const found = this.slice(start, end).lastIndexOf(search);
      if (found !== -1) return start + found;
      if (start === 0) break;
      end = start + search.length - 1;
    }
    return -1;
  }

  /**
   * Whether the text is `other`, compared a part at a time, the stretch
   * first (never joined whole). A buffer edited from the same base is
   * compared over the two stretches alone: the rest is the base in both.
   */
  equals(other: string | TextBuffer): boolean {
    if (other.length !== this.length) return false;
    if (typeof other !== "string") {
      if (other.mark !== this.mark) return this.equals(other.text);
      const start = Math.min(this.from, other.from);
      // Both are the base again from the later of the stretches' base ends on.
      const tail = this.base.length - Math.max(this.to, other.to);
      return this.slice(start, this.length - tail) === other.slice(start, other.length - tail);
    }
    // The parted base's own join is compared by the base's parts: reading it would copy it whole.
    if (typeof this.base !== "string" && other === this.base.text) return this.edited === this.base.slice(this.from, this.to);
    return (
      other.slice(this.from, this.editedEnd) === this.edited &&
      other.slice(0, this.from) === this.base.slice(0, this.from) &&
      other.slice(this.editedEnd) === this.base.slice(this.to)
    );
  }

  /**
   * The buffer after the replacements (sorted, not overlapping, offsets of
   * this text). One near the stretch joins it; any other edit starts a new
   * stretch on the whole text as the new base, which costs one copy of it
   * when it is next read.
   */
  replace(changes: readonly BufferReplacement[]): TextBuffer {
    if (changes.length === 0) return this;
    if (changes.length === 1) {
      const only = changes[0]!;
      const joinedStretch = this.joinStretch(only);
      if (joinedStretch) return joinedStretch;
      return new TextBuffer(this.foldedBase(), only.start, only.end, only.text);
    }
    const text = this.text;
    const parts: string[] = [];
    let at = 0;
    for (const change of changes) {
      parts.push(text.slice(at, change.start), change.text);
      at = change.end;
    }
    parts.push(text.slice(at));
    return TextBuffer.of(parts.join(""));
  }

  /** The whole text as a base of its own: a parted base keeps its parts, with the stretch in place of what it stood for. */
  private foldedBase(): string | PartedText {
    const base = this.base;
    if (typeof base === "string" || (this.edited === "" && this.from === this.to)) return typeof base === "string" ? this.text : base;
    return base.replace(this.from, this.to, this.edited);
  }

  /** The stretch grown over `change`, or null when it lies too far off or the stretch would grow too long. */
  private joinStretch(change: BufferReplacement): TextBuffer | null {
    const empty = this.from === this.to && this.edited === "";
    if (empty) return change.text.length > stretchLimit ? null : new TextBuffer(this.base, change.start, change.end, change.text, this.mark);
    const editedEnd = this.editedEnd;
    if (change.end < this.from - joinReach || change.start > editedEnd + joinReach) return null;
    const start = Math.min(change.start, this.from);
    const end = Math.max(change.end, editedEnd);
    if (end - start - (change.end - change.start) + change.text.length > stretchLimit) return null;
    const edited = this.slice(start, change.start) + change.text + this.slice(change.end, end);
    // Offsets before the stretch are the base's own; those after it move by the stretch's growth.
    return new TextBuffer(this.base, start, this.baseOffset(end), edited, this.mark);
  }
}

/** The whole text of a string or a buffer. */
export function wholeText(source: string | TextBuffer): string {
  return typeof source === "string" ? source : source.text;
}

// A long text kept as the strings it came in (a file's text decoded a part
// at a time), never joined into one: making one flat string of 10 MB held
// the page for 25 to 60 ms here, and reading any character of a string
// joined from parts copies it whole. A range is read from the parts it
// spans; an edit replaces the parts it touches. A part boundary may split a
// CR LF or a surrogate pair: offsets are UTF-16 code units of the whole.
// Immutable. No DOM here.

/** An edit spanning parts joins them into one below this length (the edited part is copied when read). */
const joinedPartLimit = 1 << 20;

export class PartedText {
  readonly length: number;
  /** The offset each part starts at, and the length after the last. */
  private readonly starts: number[];
  /** `joined`: the parts' join when made already (one string stands for the text everywhere), else made on the first ask. */
  constructor(
    private readonly parts: readonly string[],
    private joined: string | null = null,
  ) {
    const starts = [0];
    for (const part of parts) starts.push(starts[starts.length - 1]! + part.length);
    this.starts = starts;
    this.length = starts[starts.length - 1]!;
    if (joined !== null && joined.length !== this.length) throw new Error("A parted text's join is not as long as its parts.");
  }

  /** The whole text as one string; the engine joins the parts only when its characters are read. */
  get text(): string {
    if (this.joined === null) {
      let text = "";
      for (const part of this.parts) text += part;
      this.joined = text;
    }
    return this.joined;
  }

  /** The part holding `offset` (0 <= offset < length): the last whose start is at or before it. */
  private partAt(offset: number): number {
    let low = 0;
    let high = this.parts.length - 1;
    while (low < high) {
      const middle = (low + high + 1) >> 1;
      if (this.starts[middle]! <= offset) low = middle;
      else high = middle - 1;
    }
    return low;
  }

  /** [start, end) of the text, clamped as `String.prototype.slice` does without negative offsets. */
  slice(start = 0, end: number = this.length): string {
    const a = Math.min(Math.max(start, 0), this.length);
    const b = Math.min(Math.max(end, a), this.length);
    if (a === b) return "";
    const first = this.partAt(a);
    const last = this.partAt(b - 1);
    if (first === last) return this.parts[first]!.slice(a - this.starts[first]!, b - this.starts[first]!);
    let text = this.parts[first]!.slice(a - this.starts[first]!);
    for (let index = first + 1; index < last; index += 1) text += this.parts[index]!;
    return text + this.parts[last]!.slice(0, b - this.starts[last]!);
  }

  /** The code unit at `offset` (NaN outside the text). */
  charCodeAt(offset: number): number {
    if (!(offset >= 0 && offset < this.length)) return NaN;
    const index = this.partAt(offset);
    return this.parts[index]!.charCodeAt(offset - this.starts[index]!);
  }

  /** The code unit at `offset` as a string ("" outside the text). */
  charAt(offset: number): string {
    if (!(offset >= 0 && offset < this.length)) return "";
    const index = this.partAt(offset);
    return this.parts[index]!.charAt(offset - this.starts[index]!);
  }

  /**
   * The text with [start, end) replaced by `text`: the parts before and
   * after stay as they are, and the parts the range touches become one
   * (split again when that would be long).
   */
  replace(start: number, end: number, text: string): PartedText {
    if (this.parts.length === 0) return new PartedText(text === "" ? [] : [text]);
    const first = this.partAt(Math.min(start, this.length - 1));
    const last = end > start ? this.partAt(Math.min(end - 1, this.length - 1)) : first;
    const head = this.parts[first]!.slice(0, start - this.starts[first]!);
    const tail = this.parts[last]!.slice(end - this.starts[last]!);
    const middle = head.length + text.length + tail.length > joinedPartLimit ? [head, text, tail] : [head + text + tail];
    const parts = [...this.parts.slice(0, first), ...middle.filter((part) => part !== ""), ...this.parts.slice(last + 1)];
    return new PartedText(parts);
  }
}

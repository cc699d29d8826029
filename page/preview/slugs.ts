// Heading slugs for in-document links.

/** The slug of a heading text: letters, numbers, marks, "_" and "-" kept, white space as "-". */
export function slugBase(text: string): string {
  const slug = text
    .toLowerCase()
    .replace(/[^\p{L}\p{N}\p{M}_\-\s]/gu, "")
    .trim()
    .replace(/\s+/g, "-");
  return slug === "" ? "section" : slug;
}

/**
 * The slugs of one document, in heading order: each heading gets the first
 * free slug, its base or else the base with "-1", "-2" and so on.
 */
export class SlugTable<T> {
  readonly slugs = new Map<string, T>();
  /** Per base, the suffix below which every numbered slug is taken. */
  private readonly nextSuffix = new Map<string, number>();

  clear(): void {
    this.slugs.clear();
    this.nextSuffix.clear();
  }

  /** Gives the target the first free slug of the text, and answers it. */
  claim(text: string, target: T): string {
    const base = slugBase(text);
    let slug = base;
    if (this.slugs.has(base)) {
      // Slugs are only ever added, so a suffix found taken stays taken: the
      // search goes on from where the last one for this base stopped.
      let suffix = this.nextSuffix.get(base) ?? 1;
      while (this.slugs.has(`${base}-${suffix}`)) suffix += 1;
      this.nextSuffix.set(base, suffix + 1);
      slug = `${base}-${suffix}`;
    }
    this.slugs.set(slug, target);
    return slug;
  }
}

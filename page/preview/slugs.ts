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

/** The first free slug: the base, else the base with "-1", "-2" and so on. */
export function uniqueSlug(text: string, taken: ReadonlySet<string> | ReadonlyMap<string, unknown>): string {
  const base = slugBase(text);
  if (!taken.has(base)) return base;
  for (let suffix = 1; ; suffix += 1) {
    const slug = `${base}-${suffix}`;
    if (!taken.has(slug)) return slug;
  }
}

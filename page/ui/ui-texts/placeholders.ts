// Fills the names in braces of an interface text.

export type PlaceholderValues = Readonly<Record<string, string | number>>;

/**
 * Replaces the first occurrence of each named placeholder with its value in
 * one pass. Inserted values are never scanned again, so a value holding
 * "{size}" or "$&" appears exactly as given.
 */
export function fillPlaceholders(template: string, values: PlaceholderValues): string {
  const filled = new Set<string>();
  return template.replace(/\{([A-Za-z][A-Za-z0-9]*)\}/g, (match: string, name: string) => {
    if (filled.has(name) || !Object.hasOwn(values, name)) return match;
    filled.add(name);
    return String(values[name]);
  });
}

/** The placeholder names of a text, in order of appearance. */
export function placeholderNames(template: string): string[] {
  return [...template.matchAll(/\{([A-Za-z][A-Za-z0-9]*)\}/g)].map((match) => match[1]);
}

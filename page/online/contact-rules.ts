// The contact form's own checks of what the user typed: pure rules.

/** Code points, each above U+007F counting 2: the width the message limits use. */
export function messageWidth(text: string): number {
  let width = 0;
  for (const character of text) width += (character.codePointAt(0) ?? 0) > 0x7f ? 2 : 1;
  return width;
}

/**
 * Something without white space or "@", "@", then a part without white
 * space or "@" holding a "." with a character before and after it; at most
 * 254 UTF-16 code units in all.
 */
export function isValidReplyEmail(address: string): boolean {
  return address.length <= 254 && /^[^\s@]+@[^\s@]+\.[^\s@]+$/.test(address);
}

/** The shortest message the form sends. */
export const minimumMessageWidth = 30;

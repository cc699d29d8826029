// A short digest of a tab's content, so windows can tell whether two copies
// of a file hold the same text without sending the text to every window.

type Content = { text: string; lineEnding: string; encoding: string };

/**
 * Length plus two independent 32-bit hashes over the UTF-16 units of the
 * text, line ending and encoding. Not cryptographic; two different contents
 * share a digest with a chance of about 2^-64.
 */
export function contentDigest(content: Content): string {
  const source = `${content.text}\u0000${content.lineEnding}\u0000${content.encoding}`;
  let fnv = 0x811c9dc5;
  let mix = 0x9747b28c;
  for (let i = 0; i < source.length; i += 1) {
    const unit = source.charCodeAt(i);
    fnv = Math.imul(fnv ^ unit, 0x01000193);
    mix = Math.imul(mix ^ unit, 0x5bd1e995);
    mix ^= mix >>> 15;
  }
  const hex = (value: number) => (value >>> 0).toString(16).padStart(8, "0");
  return `${content.text.length}:${hex(fnv)}${hex(mix)}`;
}

export function hasSameContent(a: Content, b: Content): boolean {
  return a.text === b.text && a.lineEnding === b.lineEnding && a.encoding === b.encoding;
}

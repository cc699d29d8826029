// The texts the window benchmarks type into: JavaScript to recolour (a
// one-line comment every 25 lines, a statement with a call, a string and an
// array on each other line) and plain prose.

/** The large document's line count: persistent views hold 20,000 rows in all, so it leaves room for one more tab. */
export const LARGE_LINE_COUNT = 19990;

export function sourceLines(count) {
  return Array.from({ length: count }, (_, index) =>
    index % 25 === 0
      ? `/* block ${index}: a comment that spans one line */`
      : `  const value${index} = compute(${index}, "text ${index}", [1, 2, 3]); // row ${index}`,
  ).join("\n");
}

/** Plain prose of about `bytes` bytes in lines of 70 characters, numbered: no language, nothing to highlight. */
export function proseLines(bytes) {
  const prose = "The quick brown fox jumps over the lazy dog, and the editor keeps every word of it. ";
  const lines = [];
  for (let size = 0, index = 0; size < bytes; index += 1) {
    const line = `${index}: ${prose}`.slice(0, 70);
    lines.push(line);
    size += line.length + 1;
  }
  return lines.join("\n");
}

/**
 * JavaScript of `count` lines that gives the comment scan much to find: a
 * block comment over two lines every 20 lines, a line comment, a regular
 * expression literal and strings on most others.
 */
export function commentedSourceLines(count) {
  return Array.from({ length: count }, (_, index) => {
    if (index % 20 === 0) return `/* section ${index}`;
    if (index % 20 === 1) return `   spans two lines */ let s${index} = "a /* not */ b";`;
    if (index % 3 === 0) return `  const re${index} = /[a-z]+\\/${index}/g.test(s) ? 'x' : "y"; // ${index}`;
    return `  call${index}(v, [${index}], \`t \${v}\`); // ${index}`;
  }).join("\n");
}

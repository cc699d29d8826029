// The JavaScript text the window benchmarks type into and recolour: a
// one-line comment every 25 lines, a statement with a call, a string and an
// array on each other line.

/** The large document's line count: persistent views hold 20,000 rows in all, so it leaves room for one more tab. */
export const LARGE_LINE_COUNT = 19990;

export function sourceLines(count) {
  return Array.from({ length: count }, (_, index) =>
    index % 25 === 0
      ? `/* block ${index}: a comment that spans one line */`
      : `  const value${index} = compute(${index}, "text ${index}", [1, 2, 3]); // row ${index}`,
  ).join("\n");
}

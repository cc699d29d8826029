// What the two language-server benchmarks share: the run count from the
// command line, the printed figure line and the scripted server's findings.

export const runs = Number(process.argv[2] ?? 5);

const ms = (value) => `${value.toFixed(1)} ms`;
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const worst = (values) => Math.max(...values);

/** Prints `label: median …, worst … (N runs)`. */
export const report = (label, values) => console.log(`${label}: median ${ms(median(values))}, worst ${ms(worst(values))} (${values.length} runs)`);

/** Server findings spread over the text's lines, every fifth a warning the filter drops. */
export function serverFindings(lines, count) {
  return Array.from({ length: count }, (_, index) => {
    const line = Math.floor((index * lines) / count);
    return {
      startLine: line,
      startCharacter: 2,
      endLine: line,
      endCharacter: 9,
      severity: index % 5 === 4 ? 2 : 1,
      code: null,
      message: "expected ';' after expression",
      source: "bench",
    };
  });
}

// Line diff of the compare view: the longest common subsequence of whole
// lines, or a pairing by position when the table would be too large. Pure.

/** Cells of the LCS table at most: 6,000,000 32-bit integers are 24 MB. */
export const LCS_CELL_LIMIT = 6_000_000;

export type DiffStep =
  | { kind: "equal"; leftLine: number; rightLine: number }
  | { kind: "delete"; leftLine: number }
  | { kind: "insert"; rightLine: number };

/** The lines of a text split at LF; an empty text is one empty line. */
export function splitLines(text: string): string[] {
  return text.split("\n");
}

/** Steps that pair lines of the same index; no alignment is searched. */
export function diffLinesByIndex(leftLines: readonly string[], rightLines: readonly string[]): DiffStep[] {
  const steps: DiffStep[] = [];
  const count = Math.max(leftLines.length, rightLines.length);
  for (let i = 0; i < count; i += 1) {
    const hasLeft = i < leftLines.length;
    const hasRight = i < rightLines.length;
    if (hasLeft && hasRight && leftLines[i] === rightLines[i]) {
      steps.push({ kind: "equal", leftLine: i + 1, rightLine: i + 1 });
      continue;
    }
    if (hasLeft) steps.push({ kind: "delete", leftLine: i + 1 });
    if (hasRight) steps.push({ kind: "insert", rightLine: i + 1 });
  }
  return steps;
}

/** Steps from the left text to the right one; line numbers are 1-based. */
export function diffLines(left: string, right: string): DiffStep[] {
  const a = splitLines(left);
  const b = splitLines(right);
  const n = a.length;
  const m = b.length;
  if ((n + 1) * (m + 1) > LCS_CELL_LIMIT) return diffLinesByIndex(a, b);

  // Cell (i, j) at i * width + j: the LCS length of a[i..] and b[j..].
  const width = m + 1;
  const table = new Int32Array((n + 1) * width);
  for (let i = n - 1; i >= 0; i -= 1) {
    const row = i * width;
    const below = row + width;
    for (let j = m - 1; j >= 0; j -= 1) {
      table[row + j] =
        a[i] === b[j] ? table[below + j + 1] + 1 : Math.max(table[below + j], table[row + j + 1]);
    }
  }

  const steps: DiffStep[] = [];
  let i = 0;
  let j = 0;
  while (i < n && j < m) {
    if (a[i] === b[j]) {
      steps.push({ kind: "equal", leftLine: i + 1, rightLine: j + 1 });
      i += 1;
      j += 1;
    } else if (table[(i + 1) * width + j] >= table[i * width + j + 1]) {
      steps.push({ kind: "delete", leftLine: i + 1 });
      i += 1;
    } else {
      steps.push({ kind: "insert", rightLine: j + 1 });
      j += 1;
    }
  }
  for (; i < n; i += 1) steps.push({ kind: "delete", leftLine: i + 1 });
  for (; j < m; j += 1) steps.push({ kind: "insert", rightLine: j + 1 });
  return steps;
}

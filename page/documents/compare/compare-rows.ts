// Rows of the side-by-side compare view and their counts. Pure.
import type { CompareSummary } from "../types";
import { diffLines, splitLines, type DiffStep } from "./line-diff";

type CompareRowKind = "equal" | "change" | "delete" | "insert";
type CompareSideKind = CompareRowKind | "empty";

/** One side of a row; the missing side of a deletion or insertion is "empty". */
export type CompareSide = { lineNumber: number | null; text: string; kind: CompareSideKind };
export type CompareRow = { kind: CompareRowKind; left: CompareSide; right: CompareSide };

function stepAt(steps: readonly DiffStep[], index: number): DiffStep | undefined {
  return steps[index];
}

function emptySide(): CompareSide {
  return { lineNumber: null, text: "", kind: "empty" };
}

/**
 * Each row has a line on both panes, so the panes stay the same height. A run
 * of deletions followed by a run of insertions pairs up as changed lines.
 */
export function buildCompareRows(left: string, right: string): { rows: CompareRow[]; summary: CompareSummary } {
  const leftLines = splitLines(left);
  const rightLines = splitLines(right);
  const steps = diffLines(left, right);
  const rows: CompareRow[] = [];
  const summary: CompareSummary = { added: 0, removed: 0, changed: 0 };
  const leftSide = (line: number, kind: CompareRowKind): CompareSide => ({ lineNumber: line, text: leftLines[line - 1], kind });
  const rightSide = (line: number, kind: CompareRowKind): CompareSide => ({ lineNumber: line, text: rightLines[line - 1], kind });

  let index = 0;
  while (index < steps.length) {
    const step = steps[index];
    if (step.kind === "equal") {
      rows.push({ kind: "equal", left: leftSide(step.leftLine, "equal"), right: rightSide(step.rightLine, "equal") });
      index += 1;
      continue;
    }
    const deleted: number[] = [];
    const inserted: number[] = [];
    for (let next = stepAt(steps, index); next?.kind === "delete"; next = stepAt(steps, ++index)) {
      deleted.push(next.leftLine);
    }
    for (let next = stepAt(steps, index); next?.kind === "insert"; next = stepAt(steps, ++index)) {
      inserted.push(next.rightLine);
    }
    const paired = Math.min(deleted.length, inserted.length);
    for (let k = 0; k < paired; k += 1) {
      rows.push({ kind: "change", left: leftSide(deleted[k], "change"), right: rightSide(inserted[k], "change") });
    }
    for (const line of deleted.slice(paired)) rows.push({ kind: "delete", left: leftSide(line, "delete"), right: emptySide() });
    for (const line of inserted.slice(paired)) rows.push({ kind: "insert", left: emptySide(), right: rightSide(line, "insert") });
    summary.changed += paired;
    summary.removed += deleted.length - paired;
    summary.added += inserted.length - paired;
  }
  return { rows, summary };
}

export function hasDifferences(summary: CompareSummary): boolean {
  return summary.added > 0 || summary.removed > 0 || summary.changed > 0;
}

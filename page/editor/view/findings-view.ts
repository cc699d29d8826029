// A tab's findings (a language server's diagnostics) are decorations of its
// rows. When the active tab's findings change, only the drawn rows whose
// findings changed are drawn again, with the gutter's marks; a row drawn
// later (scrolled into the window) takes the findings as they are then.
import { editorHooks, type EditorDiagnostic } from "../hooks";
import { linesOf } from "../model/editor-model";
import { rangesTouching } from "../ranges-touching";
import { getActiveTab } from "../state";
import type { EditorTab } from "../tab-record";
import { drawnRangeOf, lineOfElement } from "./row-window";
import { gutterMarks, setGutterMarks } from "./gutter-window";
import { renderLines } from "./row-render";
import { highlightLayer, viewState } from "./view-state";

/** The findings the drawn rows show: the tab's, for the text they were drawn for. */
let drawn: { tabId: string; text: string; findings: readonly EditorDiagnostic[] } | null = null;
/** The classes of every finding drawn so far: the marks a row may show. */
const findingClasses = new Set<string>();

const noFindings: readonly EditorDiagnostic[] = [];

function noteDrawn(tab: EditorTab, findings: readonly EditorDiagnostic[]): void {
  drawn = { tabId: tab.id, text: tab.text, findings };
  for (const finding of findings) for (const name of finding.className.split(/\s+/)) if (name) findingClasses.add(name);
}

function findingsOf(tab: EditorTab): readonly EditorDiagnostic[] {
  return editorHooks.getTabDiagnostics(tab.id) ?? noFindings;
}

/** A tab was put into the editor: its rows show its findings as they are now. */
export function noteShownFindings(tab: EditorTab): void {
  noteDrawn(tab, findingsOf(tab));
}

/** What one row shows of a list of findings: their places, kinds and messages. */
function rowFindings(findings: readonly EditorDiagnostic[], start: number, end: number, length: number): string {
  // A finding ending right at the row's start is drawn on it too, as the row's decorations take it.
  return rangesTouching(findings, start - 1, end + 1, length)
    .map((finding) => `${finding.start}:${finding.end}:${finding.className}:${finding.message}`)
    .join("\n");
}

/** Drawn rows holding a finding's mark, whatever text they were drawn for. */
function markedRows(): Set<number> {
  const rows = new Set<number>();
  for (const name of findingClasses) {
    for (const mark of highlightLayer().getElementsByClassName(name)) {
      const row = mark.closest("[data-line]");
      const line = row ? lineOfElement(row) : null;
      if (line !== null) rows.add(line);
    }
  }
  return rows;
}

/** The drawn rows whose findings differ between what they show and `findings`. */
function changedRows(tab: EditorTab, findings: readonly EditorDiagnostic[], before: typeof drawn): number[] {
  const window = drawnRangeOf(highlightLayer());
  if (!window) return [];
  const text = tab.text;
  const lines = linesOf(text);
  const last = Math.min(window.last, lines.lineCount);
  const now = (row: number) => rowFindings(findings, lines.lineStart(row), lines.lineEnd(row), text.length);
  const rows: number[] = [];
  if (before && before.tabId === tab.id && before.text === text) {
    const shown = (row: number) => rowFindings(before.findings, lines.lineStart(row), lines.lineEnd(row), text.length);
    for (let row = window.first; row <= last; row += 1) if (shown(row) !== now(row)) rows.push(row);
    return rows;
  }
  // Drawn for another text: their places are not this text's, so every row showing a mark goes with them.
  const marked = markedRows();
  for (let row = window.first; row <= last; row += 1) if (marked.has(row) || now(row) !== "") rows.push(row);
  return rows;
}

/**
 * The active tab's findings changed (came, or went with an edit): the drawn
 * rows whose findings differ are drawn again, and the gutter marks the lines
 * of the findings as they are now.
 */
export function followFindingsChange(): void {
  const tab = getActiveTab();
  if (!tab) {
    drawn = null;
    return;
  }
  // No view mounted yet: nothing is drawn, so the next change draws every row that has a finding then.
  if (!viewState.targets) {
    drawn = null;
    return;
  }
  const findings = findingsOf(tab);
  const before = drawn;
  noteDrawn(tab, findings);
  if (tab.lightweightMode) return;
  const rows = changedRows(tab, findings, before);
  if (rows.length > 0) renderLines(tab.text, rows);
  const marks = gutterMarks();
  setGutterMarks(marks.active, marks.bracketRows, new Set(editorHooks.getDiagnosticLineNumbers(tab, tab.text)));
}

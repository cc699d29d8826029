// A server's answer as the tab's findings: the filter, the PHP end-of-line
// marker, the page's own CSS checks, then one finding per range, sorted.
import { type EditorDiagnostic, getFileExtension, type LineLookup } from "../editor";
import { checkCssText } from "./css-checks";
import { errorClassName, type LspDiagnostic } from "./lsp-diagnostic";
import { phpSemicolonMarker } from "./php-marker";
import { lineLookupOf, lspPositionToOffset } from "./positions";

/** Messages of names the single file cannot know: they are not the file's fault. */
const droppedMessage = new RegExp(
  [
    "^Undefined variable\\b",
    "^Undefined function\\b",
    "^Undefined method\\b",
    "^Undefined type\\b",
    "^Undefined constant\\b",
    "^undefined:",
    "\\buse of undeclared identifier\\b",
    "\\bundeclared identifier\\b",
    "\\bcannot be resolved\\b",
    "\\bis undefined\\b",
    "\\bundefined global\\b",
  ].join("|"),
  "i",
);

const droppedCssCodes = new Set(["css-lcurlyexpected", "css-ruleorselectorexpected"]);

/** Errors only (a finding without severity counts as one), without the messages above. */
export function keepServerDiagnostic(tool: string, finding: LspDiagnostic): boolean {
  if (typeof finding.severity === "number" && finding.severity !== 1) return false;
  if (droppedMessage.test(finding.message)) return false;
  if (tool === "web" && finding.source === "css" && droppedCssCodes.has(String(finding.code ?? ""))) return false;
  return true;
}

export function toEditorDiagnostic(lines: LineLookup, length: number, finding: LspDiagnostic): EditorDiagnostic {
  const start = lspPositionToOffset(lines, length, finding.startLine, finding.startCharacter);
  const end = lspPositionToOffset(lines, length, finding.endLine, finding.endCharacter);
  return {
    start,
    end: end > start ? end : Math.min(start + 1, length),
    className: finding.severity === 1 ? errorClassName : "lsp-diagnostic",
    severity: finding.severity ?? null,
    message: finding.message,
    source: finding.source ?? null,
  };
}

const cssExtensions = new Set(["css", "scss", "sass"]);

/** The sorted findings of one answer for the text it was asked about. */
export function buildTabDiagnostics(
  text: string,
  tool: string,
  path: string | null,
  answer: readonly LspDiagnostic[],
  lines: LineLookup = lineLookupOf(text),
): EditorDiagnostic[] {
  const linesWithFindings = new Set(answer.map((finding) => finding.startLine));
  const found: EditorDiagnostic[] = [];
  for (const finding of answer) {
    if (!keepServerDiagnostic(tool, finding)) continue;
    if (tool === "php") {
      const marker = phpSemicolonMarker(text, lines, finding, linesWithFindings);
      if (marker) found.push(marker);
    }
    found.push(toEditorDiagnostic(lines, text.length, finding));
  }
  if (tool === "web" && cssExtensions.has(getFileExtension(path) ?? "")) {
    for (const diagnostic of checkCssText(text, lines)) found.push(diagnostic);
  }
  return firstOfEachRange(found.sort((a, b) => a.start - b.start || a.end - b.end));
}

/**
 * A sorted list without its later findings of a range already held: the sort
 * keeps findings of one range in the order they were found, so the first
 * found stays.
 */
function firstOfEachRange(sorted: EditorDiagnostic[]): EditorDiagnostic[] {
  let kept = 0;
  for (const diagnostic of sorted) {
    const last = kept > 0 ? sorted[kept - 1]! : null;
    if (last && last.start === diagnostic.start && last.end === diagnostic.end) continue;
    sorted[kept++] = diagnostic;
  }
  sorted.length = kept;
  return sorted;
}

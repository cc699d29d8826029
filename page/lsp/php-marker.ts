// A PHP server reports a missing semicolon on the line after the statement;
// the marker points at the end of the statement's own line as well.
import type { EditorDiagnostic, LineLookup } from "../editor";
import { errorClassName, type LspDiagnostic } from "./lsp-diagnostic";
import { lspPositionToOffset } from "./positions";
import { lspMessageText } from "./texts";

const expectsSemicolon = /Expected ';'\.?$/i;

/** Lines after which no semicolon is missing: blank, comments, blocks, labels, the closing tag. */
function lineEndsStatement(line: string): boolean {
  const trimmed = line.trim();
  if (trimmed === "" || trimmed.startsWith("//") || trimmed.startsWith("#") || trimmed.startsWith("*")) return true;
  return [";", "{", "}", ":", "?>"].some((end) => trimmed.endsWith(end));
}

/** The marker for a finding that a semicolon is expected, or null. */
export function phpSemicolonMarker(
  text: string,
  lines: LineLookup,
  finding: LspDiagnostic,
  linesWithFindings: ReadonlySet<number>,
): EditorDiagnostic | null {
  if (!expectsSemicolon.test(finding.message) || finding.startLine <= 0) return null;
  const lineText = (line: number) => text.slice(lines.lineStart(line + 1), lines.lineEnd(line + 1));
  let line = Math.min(finding.startLine, lines.lineCount) - 1;
  while (line >= 0 && lineText(line).trim() === "") line -= 1;
  if (line < 0 || linesWithFindings.has(line)) return null;
  const content = lineText(line);
  if (lineEndsStatement(content)) return null;
  const end = content.trimEnd().length;
  const start = lspPositionToOffset(lines, text.length, line, Math.max(0, end - 1));
  return {
    start,
    end: Math.max(start + 1, lspPositionToOffset(lines, text.length, line, end)),
    className: errorClassName,
    severity: 1,
    message: lspMessageText("missingSemicolon"),
    source: finding.source ?? null,
  };
}

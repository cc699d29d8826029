// One finding as the native side answers it, and the class of an error mark.

export type LspDiagnostic = {
  startLine: number;
  startCharacter: number;
  endLine: number;
  endCharacter: number;
  severity: number | null;
  code?: string | null;
  message: string;
  source: string | null;
};

export const errorClassName = "lsp-diagnostic lsp-diagnostic-error";

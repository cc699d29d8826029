// The symbol rules of programming languages: for each family of extensions
// a list of line patterns (the first that matches decides) and how the kind
// is told from the trimmed line.
import type { SymbolKind } from "./symbol-entry";

/**
 * A pattern, the group holding the name, what the line must hold for the
 * pattern to have any chance (a cheap test that spares a slow failing
 * match), whether it reads the line with shortened blank runs, and its kind
 * when the pattern alone tells it.
 */
type LinePattern = {
  pattern: RegExp;
  group: number;
  needs?: string | ((line: string) => boolean);
  shortened?: boolean;
  kind?: SymbolKind;
};

export type CodeRule = {
  patterns: readonly LinePattern[];
  kind: (trimmed: string, line: string) => SymbolKind;
  rejected?: ReadonlySet<string>;
};

/**
 * Runs of four or more white-space characters shortened to their last three.
 * Patterns that repeat white space in two places could otherwise take
 * seconds over a long blank run; none of them captures white space.
 */
export function shortenWhitespaceRuns(line: string): string {
  return LONG_BLANK_RUN.test(line) ? line.replace(/\s{4,}/g, (run) => run.slice(-3)) : line;
}

const LONG_BLANK_RUN = /\s{4}/;

/** The line holds a "(" closed later by a ")" with no ";" between them. */
function hasClosedParenthesis(line: string): boolean {
  let open = false;
  for (let index = 0; index < line.length; index += 1) {
    const code = line.charCodeAt(index);
    if (code === 40) open = true;
    else if (code === 59) open = false;
    else if (code === 41 && open) return true;
  }
  return false;
}

const pattern = (source: RegExp, group = 1, extra: Omit<LinePattern, "pattern" | "group"> = {}): LinePattern => ({
  pattern: source,
  group,
  ...extra,
});

const python: CodeRule = {
  patterns: [
    pattern(/^\s*(async\s+def|def)\s+([A-Za-z_]\w*)\s*\(/, 2, { kind: "function" }),
    pattern(/^\s*class\s+([A-Za-z_]\w*)\b/, 1, { kind: "class" }),
  ],
  kind: () => "function",
};

const ruby: CodeRule = {
  patterns: [
    pattern(/^\s*def\s+([A-Za-z_]\w*[!?=]?)/),
    pattern(/^\s*class\s+([A-Za-z_:]\w*(?:::\w+)*)/),
    pattern(/^\s*module\s+([A-Za-z_:]\w*(?:::\w+)*)/),
  ],
  kind: (trimmed) => (trimmed.startsWith("module ") ? "module" : trimmed.startsWith("class ") ? "class" : "function"),
};

const rust: CodeRule = {
  patterns: [
    pattern(/^\s*(pub\s+)?(async\s+)?fn\s+([A-Za-z_]\w*)\s*[<(]/, 3),
    pattern(/^\s*(pub\s+)?(struct|enum|trait|type)\s+([A-Za-z_]\w*)\b/, 3),
    pattern(/^\s*impl(?:\s*<[^>]+>)?\s+([A-Za-z_]\w*)\b/),
  ],
  kind: (trimmed) => (/\bfn\s/.test(trimmed) ? "function" : "type"),
};

const go: CodeRule = {
  patterns: [
    pattern(/^\s*func\s+(?:\([^)]*\)\s*)?([A-Za-z_]\w*)\s*\(/),
    pattern(/^\s*type\s+([A-Za-z_]\w*)\s+(struct|interface|func)\b/),
  ],
  kind: (trimmed) => (trimmed.startsWith("func ") ? "function" : "type"),
};

const powershell: CodeRule = {
  patterns: [pattern(/^\s*function\s+([A-Za-z_][\w-]*)\b/i)],
  kind: () => "function",
};

const shell: CodeRule = {
  patterns: [pattern(/^\s*function\s+([A-Za-z_][\w-]*)\b/), pattern(/^\s*([A-Za-z_][\w-]*)\s*\(\)\s*\{/)],
  kind: () => "function",
};

const php: CodeRule = {
  patterns: [
    pattern(/^\s*(?:public|private|protected|static|\s)*function\s+([A-Za-z_]\w*)\s*\(/, 1, { needs: "function", shortened: true }),
    pattern(/^\s*(?:abstract\s+|final\s+)?(?:class|interface|trait|enum)\s+([A-Za-z_]\w*)\b/),
    pattern(/^\s*const\s+([A-Z_][A-Z0-9_]*)\b/),
    pattern(/^\s*define\(["']([^"']*)["']/),
  ],
  kind: (trimmed) =>
    trimmed.includes("function ") ? "function" : trimmed.startsWith("const ") || trimmed.startsWith("define") ? "constant" : "class",
};

const script: CodeRule = {
  patterns: [
    pattern(/^\s*(?:export\s+default\s+|export\s+)?(?:async\s+)?function\s+([A-Za-z_$][\w$]*)\s*\(/),
    pattern(/^\s*(?:export\s+)?(?:abstract\s+)?(?:class|interface|enum|type)\s+([A-Za-z_$][\w$]*)\b/),
    pattern(/^\s*(?:export\s+)?(?:const|let|var)\s+([A-Za-z_$][\w$]*)\s*=\s*(?:async\s*)?(?:\([^)]*\)|[A-Za-z_$][\w$]*)\s*=>/),
    pattern(/^\s*(?:public|private|protected|static|async|get|set|\s)*([A-Za-z_$][\w$]*)\s*\([^)]*\)\s*[:\w\s<>,[\]|&?.]*\{/, 1, {
      needs: "(",
      shortened: true,
    }),
  ],
  kind: (trimmed) => {
    if (trimmed.includes(" class ") || trimmed.startsWith("class ") || /interface |type |enum /.test(trimmed)) return "type";
    return trimmed.includes("=>") || trimmed.includes("function ") ? "function" : "method";
  },
  rejected: new Set(["if", "for", "while", "switch", "catch", "function"]),
};

const other: CodeRule = {
  patterns: [
    pattern(/^\s*(?:class|interface|struct|enum)\s+([A-Za-z_]\w*)\b/, 1, { shortened: true }),
    pattern(
      /^\s*(?:public|private|protected|static|final|override|virtual|async|inline|extern|\s)+[\w:<>,~*&\s]+\s+([A-Za-z_]\w*)\s*\([^;]*\)\s*(?:\{|=>)?/,
      1,
      { needs: hasClosedParenthesis, shortened: true },
    ),
    pattern(/^\s*(?:const|final|static\s+final)\s+([A-Za-z_][\w]*)\b/, 1, { shortened: true }),
  ],
  kind: (trimmed, line) =>
    /^\s*(?:class|interface|struct|enum)\b/.test(line) ? "class" : trimmed.includes("(") ? "function" : "constant",
  rejected: new Set(["if", "for", "while", "switch", "catch"]),
};

const RULES_BY_EXTENSION = new Map<string, CodeRule>();
for (const [rule, extensions] of [
  [python, "py"],
  [ruby, "rb"],
  [rust, "rs"],
  [go, "go"],
  [powershell, "ps1 psm1"],
  [shell, "sh bash zsh fish"],
  [php, "php phtml"],
  [script, "js mjs cjs jsx ts mts cts tsx vue svelte astro"],
] as const) {
  for (const extension of extensions.split(" ")) RULES_BY_EXTENSION.set(extension, rule);
}

/** The rule of an extension; files of any other extension, or none, use the general one. */
export function codeRuleFor(extension: string | null): CodeRule {
  return (extension !== null && RULES_BY_EXTENSION.get(extension)) || other;
}

/** The name and kind the rule finds on a line, or null. */
export function applyCodeRule(rule: CodeRule, line: string, trimmed: string): { name: string; kind: SymbolKind } | null {
  let shortened: string | null = null;
  for (const { pattern: regex, group, needs, shortened: onShortened, kind } of rule.patterns) {
    if (needs !== undefined && !(typeof needs === "string" ? line.includes(needs) : needs(line))) continue;
    const subject = onShortened ? (shortened ??= shortenWhitespaceRuns(line)) : line;
    const match = regex.exec(subject);
    if (!match) continue;
    const name = match[group] ?? "";
    if (rule.rejected?.has(name)) return null;
    return { name, kind: kind ?? rule.kind(trimmed, line) };
  }
  return null;
}

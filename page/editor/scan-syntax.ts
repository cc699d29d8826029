// Comment syntax per scan language and the comment-token lists that decide
// whether an edit may have changed the comment structure.

export interface BlockCommentPair {
  open: string;
  close: string;
  /** Inner openings are counted; the comment ends at the matching close. */
  nested: boolean;
}

export interface CommentSyntax {
  /** Line-comment tokens, tried in this order. */
  line: readonly string[];
  /** Block pairs, tried in this order. */
  block: readonly BlockCommentPair[];
  /** Regular-expression literals are recognised and skipped. */
  javascript: boolean;
}

function pair(open: string, close: string, nested = false): BlockCommentPair {
  return { open, close, nested };
}

function syntax(line: string[], block: BlockCommentPair[] = [], javascript = false): CommentSyntax {
  return { line, block, javascript };
}

const slashes = syntax(["//"], [pair("/*", "*/")]);
const nestedSlashes = syntax(["//"], [pair("/*", "*/", true)]);
const script = syntax(["//"], [pair("/*", "*/")], true);
const hash = syntax(["#"]);
const none = syntax([]);

// Long brackets of levels 0 to 8; a close matches only its own level.
const luaPairs = Array.from({ length: 9 }, (_, level) =>
  pair(`--[${"=".repeat(level)}[`, `]${"=".repeat(level)}]`),
);

const syntaxGroups: ReadonlyArray<readonly [readonly string[], CommentSyntax]> = [
  [
    ["c", "cpp", "csharp", "dart", "go", "gradle", "groovy", "java", "less", "protobuf", "scss", "solidity", "stylus", "zig"],
    slashes,
  ],
  [["d", "kotlin", "rust", "scala", "swift"], nestedSlashes],
  [["javascript", "typescript"], script],
  [["css"], syntax([], [pair("/*", "*/")])],
  [["hcl", "php"], syntax(["//", "#"], [pair("/*", "*/")])],
  [
    ["apache", "bash", "dotenv", "elixir", "graphql", "ignore", "python", "r", "ruby", "toml", "yaml", "perl"],
    hash,
  ],
  [["powershell"], syntax(["#"], [pair("<#", "#>")])],
  [["nim"], syntax(["#"], [pair("#[", "]#", true)])],
  [["clojure"], syntax([";"])],
  [["ini"], syntax([";", "#"])],
  [["properties"], syntax(["#", "!"])],
  [["dos"], syntax(["::"])],
  [["erlang"], syntax(["%"])],
  [["vbnet"], syntax(["'"])],
  [["sql"], syntax(["--"], [pair("/*", "*/")])],
  [["haskell", "elm"], syntax(["--"], [pair("{-", "-}", true)])],
  [["lua"], syntax(["--"], luaPairs)],
  [["delphi"], syntax(["//"], [pair("{", "}"), pair("(*", "*)")])],
  [["fsharp"], syntax(["//"], [pair("(*", "*)", true)])],
  [["ocaml"], syntax([], [pair("(*", "*)", true)])],
  [["markdown", "xml"], syntax([], [pair("<!--", "-->")])],
];

const syntaxByLanguage: ReadonlyMap<string, CommentSyntax> = new Map(
  syntaxGroups.flatMap(([languages, value]) => languages.map((language) => [language, value] as const)),
);

export function getCommentSyntax(language: string | null | undefined): CommentSyntax {
  return (language && syntaxByLanguage.get(language)) || none;
}

const extraCommentTokens: ReadonlyMap<string, readonly string[]> = new Map([
  ["php", ["<!--", "-->", "<?php", "<?=", "?>"]],
  ["xml", ["/*", "*/", "//", "#", "<?php", "<?=", "?>"]],
  ["astro", ["<!--", "-->", "/*", "*/", "//", "---"]],
  ["dos", ["REM", "rem"]],
  ["vbnet", ["REM", "rem"]],
  ["ruby", ["=begin", "=end"]],
  ["perl", ["=pod", "=begin", "=cut", "=end"]],
]);

const extraLineTokens: ReadonlyMap<string, readonly string[]> = new Map([
  ["xml", ["//", "#"]],
  ["astro", ["//"]],
  ["dos", ["REM", "rem"]],
  ["vbnet", ["REM", "rem"]],
]);

function uniqueLongestFirst(tokens: readonly string[]): string[] {
  // Array.prototype.sort is stable, so equal lengths keep their order.
  return [...new Set(tokens)].sort((a, b) => b.length - a.length);
}

export function getCommentTokens(language: string | null | undefined): string[] {
  const { line, block } = getCommentSyntax(language);
  const extras = (language && extraCommentTokens.get(language)) || [];
  return uniqueLongestFirst([...line, ...block.flatMap((p) => [p.open, p.close]), ...extras]);
}

export function getLineCommentTokens(language: string | null | undefined): string[] {
  const extras = (language && extraLineTokens.get(language)) || [];
  return uniqueLongestFirst([...getCommentSyntax(language).line, ...extras]);
}

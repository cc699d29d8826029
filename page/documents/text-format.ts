// How a file's bytes become a tab's text and back: the byte-order mark, line
// endings, their names, and the size text of the large-file prompt. Pure.
import type { DocumentEncoding, LineEnding } from "../editor";

/** From this size on a file is offered the lightweight mode (3 MiB). */
export const LARGE_FILE_BYTES = 3 * 1024 * 1024;

export const SUPPORTED_FILE_EXTENSIONS: readonly string[] = [
  "txt", "md", "log", "json", "csv", "html", "htm", "css", "scss", "sass", "less", "styl", "js", "mjs", "cjs",
  "jsx", "ts", "mts", "cts", "tsx", "vue", "svelte", "astro", "php", "phtml", "py", "rb", "r", "lua", "pl", "pm",
  "go", "rs", "java", "scala", "sc", "groovy", "gradle", "c", "cpp", "cc", "cxx", "h", "hpp", "hh", "hxx", "cs",
  "csproj", "vb", "vbproj", "fs", "fsx", "fsproj", "kt", "kts", "swift", "dart", "zig", "nim", "d", "pas", "pp",
  "ex", "exs", "erl", "hrl", "clj", "cljs", "cljc", "hs", "lhs", "elm", "ml", "mli", "sol", "sql", "sh", "bash",
  "zsh", "fish", "bat", "cmd", "ps1", "psm1", "xml", "svg", "htaccess", "yaml", "yml", "toml", "ini", "conf",
  "cfg", "properties", "env", "editorconfig", "gitignore", "gitattributes", "dockerignore", "npmrc", "yarnrc",
  "babelrc", "eslintrc", "prettierrc", "stylelintrc", "tf", "tfvars", "hcl", "graphql", "gql", "proto", "lock",
];

const BOM = "\uFEFF";

function detectEncoding(text: string): DocumentEncoding {
  return text.startsWith(BOM) ? "utf-8-bom" : "utf-8";
}

export function stripBom(text: string): string {
  return text.startsWith(BOM) ? text.slice(1) : text;
}

/** Every CR LF and every lone CR becomes LF. */
export function normalizeLineEndings(text: string): string {
  return text.includes("\r") ? text.replace(/\r\n?/g, "\n") : text;
}

/** CR LF as soon as the text holds one anywhere. */
export function detectLineEnding(text: string): LineEnding {
  return text.includes("\r\n") ? "\r\n" : "\n";
}

export type DecodedText = { text: string; encoding: DocumentEncoding; lineEnding: LineEnding };

/** A file's text as the tab holds it: no BOM and LF breaks only. */
export function decodeFileText(raw: string): DecodedText {
  const body = stripBom(raw);
  return { text: normalizeLineEndings(body), encoding: detectEncoding(raw), lineEnding: detectLineEnding(body) };
}

function applyLineEnding(text: string, lineEnding: LineEnding): string {
  return lineEnding === "\r\n" ? text.replace(/\n/g, "\r\n") : text;
}

export type SaveForm = { text: string; lineEnding: LineEnding; encoding: DocumentEncoding };

/** The text to write for a tab's text, line ending and encoding. */
export function encodeForSave(form: SaveForm): string {
  const body = applyLineEnding(form.text, form.lineEnding);
  return form.encoding === "utf-8-bom" ? BOM + body : body;
}

export function getEncodingLabel(encoding: string): string {
  return encoding === "utf-8-bom" ? "UTF-8 BOM" : "UTF-8";
}

export function getLineEndingName(lineEnding: string): "lf" | "crlf" {
  return lineEnding === "\r\n" ? "crlf" : "lf";
}

export function parseLineEndingName(name: string): LineEnding {
  return name === "crlf" ? "\r\n" : "\n";
}

const SIZE_UNITS = ["KB", "MB", "GB"] as const;

export function formatByteSize(bytes: number): string {
  if (bytes < 1024) return `${bytes} B`;
  let value = bytes / 1024;
  let unit = 0;
  while (value >= 1024 && unit < SIZE_UNITS.length - 1) {
    value /= 1024;
    unit += 1;
  }
  return `${value.toFixed(value >= 10 ? 1 : 2)} ${SIZE_UNITS[unit]}`;
}

type WellFormedString = string & { toWellFormed?: () => string };

/** The text with every lone surrogate replaced by U+FFFD (same length). */
export function toWellFormedText(text: string): string {
  const native = (text as WellFormedString).toWellFormed;
  if (typeof native === "function") return native.call(text);
  return text.replace(/[\uD800-\uDBFF](?![\uDC00-\uDFFF])|(?<![\uD800-\uDBFF])[\uDC00-\uDFFF]/g, "\uFFFD");
}

// Line comments chosen by file type. Each line is commented on its own, so a
// block style wraps every line in its own markers. These markers are kept
// apart from the comment scanner's tables on purpose: they say how to write a
// comment, not how to recognise every form of one.
import { getBaseName, getFileExtension } from "../languages";
import { isBlank, rewriteBlock, splitIndentation, takeLineBlock, type LineBlockEdit } from "./line-block";

export type LineCommentStyle =
  | { type: "blockLine"; open: string; close: string }
  | { type: "line"; prefix: string; caseInsensitive: boolean };

const block = (open: string, close: string): LineCommentStyle => ({ type: "blockLine", open, close });
const line = (prefix: string, caseInsensitive = false): LineCommentStyle => ({ type: "line", prefix, caseInsensitive });

const commentStyleRows: ReadonlyArray<{ names: ReadonlySet<string>; baseNames?: ReadonlySet<string>; style: LineCommentStyle }> = [
  { names: new Set(["html", "htm", "xml", "svg", "vue", "astro"]), style: block("<!--", "-->") },
  { names: new Set(["css", "scss", "sass", "less", "styl"]), style: block("/*", "*/") },
  { names: new Set(["sql", "lua", "hs"]), style: line("--") },
  { names: new Set(["ini", "inf", "reg"]), style: line(";") },
  { names: new Set(["bat", "cmd"]), style: line("REM", true) },
  {
    names: new Set(
      "py pyw rb r pl pm ps1 psm1 psd1 sh bash zsh fish yaml yml toml conf env htaccess gitignore dockerignore mk".split(" "),
    ),
    baseNames: new Set(["makefile", "dockerfile", ".env", ".htaccess", ".gitignore", ".dockerignore"]),
    style: line("#"),
  },
];

const defaultStyle = line("//");

/** What the style needs of a tab. */
export interface CommentStyleTab {
  path: string | null;
  title: string;
}

export function getLineCommentStyle(tab: CommentStyleTab): LineCommentStyle {
  const name = tab.path || tab.title;
  const extension = getFileExtension(name);
  const baseName = name ? getBaseName(name).toLowerCase() : "";
  const row = commentStyleRows.find(
    (candidate) => (extension !== null && candidate.names.has(extension)) || candidate.baseNames?.has(baseName),
  );
  return row ? row.style : defaultStyle;
}

/**
 * Length of the prefix at the start of `body`, or -1. A prefix that ends in a
 * letter (REM) must be followed by white space or the line end, so that a
 * line such as "remove.bat" is not taken for a comment.
 */
function prefixLength(body: string, prefix: string, caseInsensitive: boolean): number {
  const head = body.slice(0, prefix.length);
  const same = caseInsensitive ? head.toLowerCase() === prefix.toLowerCase() : head === prefix;
  if (!same) return -1;
  const wordLike = /\p{L}$/u.test(prefix);
  if (wordLike && body.length > prefix.length && !/\s/u.test(body[prefix.length])) return -1;
  return prefix.length;
}

function isWrapped(trimmed: string, open: string, close: string): boolean {
  return trimmed.length >= open.length + close.length && trimmed.startsWith(open) && trimmed.endsWith(close);
}

export function isCommentedLine(text: string, style: LineCommentStyle): boolean {
  if (isBlank(text)) return true;
  const { body } = splitIndentation(text);
  if (style.type === "blockLine") return isWrapped(body.trim(), style.open, style.close);
  return prefixLength(body.trimStart(), style.prefix, style.caseInsensitive) !== -1;
}

export function commentLine(text: string, style: LineCommentStyle): string {
  if (isBlank(text)) return text;
  const { indentation, body } = splitIndentation(text);
  if (style.type === "blockLine") return `${indentation}${style.open} ${body.trim()} ${style.close}`;
  return `${indentation}${style.prefix} ${body}`;
}

export function uncommentLine(text: string, style: LineCommentStyle): string {
  if (isBlank(text)) return text;
  const { indentation, body } = splitIndentation(text);
  if (style.type === "blockLine") {
    const trimmed = body.trim();
    if (!isWrapped(trimmed, style.open, style.close)) return text;
    return indentation + trimmed.slice(style.open.length, trimmed.length - style.close.length).trim();
  }
  const rest = body.trimStart();
  const length = prefixLength(rest, style.prefix, style.caseInsensitive);
  if (length === -1) return text;
  const after = rest.slice(length);
  return indentation + (/^\s/u.test(after) ? after.slice(1) : after);
}

/**
 * Primary+/ over the line block of the selection: uncomment when every
 * non-blank line is commented, else comment every line; blank lines stay.
 * Null when the block holds no character other than white space.
 */
export function computeToggleLineComments(
  text: string,
  selectionStart: number,
  selectionEnd: number,
  style: LineCommentStyle,
): LineBlockEdit | null {
  const lineBlock = takeLineBlock(text, selectionStart, selectionEnd);
  const content = lineBlock.lines.filter((candidate) => !isBlank(candidate));
  if (content.length === 0) return null;
  const uncomment = content.every((candidate) => isCommentedLine(candidate, style));
  const rewrite = uncomment ? uncommentLine : commentLine;
  return rewriteBlock(lineBlock, lineBlock.lines.map((candidate) => rewrite(candidate, style)));
}

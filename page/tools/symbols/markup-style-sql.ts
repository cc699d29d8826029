// The symbol rules of markup, style sheets and SQL, one line at a time.
import type { SymbolEntry } from "./symbol-entry";

type LineSymbol = Omit<SymbolEntry, "line">;

const LANDMARK_TAGS = new Set(["html", "head", "body", "main", "header", "footer", "section", "article", "nav", "form"]);
const HEADING_TAG = /^h[1-6]$/;
const FIRST_TAG = /<([a-zA-Z][\w:-]*)(\s[^>]*)?>/;
const ID_ATTRIBUTE = /\sid=["']([^"']*)["']/i;
const CLASS_ATTRIBUTE = /\sclass=["']([^"']*)["']/i;

/** The first tag of a markup line: an id, a landmark's class, a landmark or a heading. */
export function markupSymbol(line: string, trimmed: string): LineSymbol | null {
  // A tag closes at a ">": nothing after the last one can start a match, and
  // without the tail a tag that never closes is not looked for to the line end.
  const tagMatch = FIRST_TAG.exec(line.slice(0, line.lastIndexOf(">") + 1));
  if (!tagMatch || trimmed.startsWith("</")) return null;
  const tag = tagMatch[1]!.toLowerCase();
  const attributes = tagMatch[2] ?? "";
  const detail = `<${tag}>`;
  const id = ID_ATTRIBUTE.exec(attributes);
  if (id) return { name: `#${id[1]}`, kind: "selector", detail };
  const landmark = LANDMARK_TAGS.has(tag);
  const classes = landmark ? CLASS_ATTRIBUTE.exec(attributes) : null;
  if (classes) return { name: `.${classes[1]!.trim().split(/\s+/)[0] ?? ""}`, kind: "selector", detail };
  if (landmark) return { name: detail, kind: "tag" };
  if (HEADING_TAG.test(tag)) return { name: detail, kind: "section" };
  return null;
}

const AT_RULE = /^@(media|supports|keyframes|container|font-face)\b\s*([^{]*)/;

/** An at-rule, or the first selector of a rule that opens on this line. */
export function styleSymbol(trimmed: string): LineSymbol | null {
  if (trimmed === "" || trimmed.startsWith("/*") || trimmed.startsWith("*")) return null;
  const atRule = AT_RULE.exec(trimmed);
  if (atRule) {
    const rest = atRule[2]!.trim();
    return { name: rest === "" ? `@${atRule[1]}` : `@${atRule[1]} ${rest}`, kind: "section" };
  }
  if (!trimmed.endsWith("{")) return null;
  const selector = trimmed.slice(0, -1).trim();
  if (selector === "" || selector.includes(";")) return null;
  return { name: selector.split(",")[0]!.trim(), kind: "selector" };
}

const CREATE_STATEMENT = /^\s*create\s+(?:or\s+replace\s+)?(table|view|function|procedure|trigger|index)\s+([\w.`"[\]]+)/i;

/** A CREATE statement of a table, view, function, procedure, trigger or index. */
export function sqlSymbol(line: string): LineSymbol | null {
  const match = CREATE_STATEMENT.exec(line);
  if (!match) return null;
  const object = match[1]!.toLowerCase();
  const kind = object === "function" || object === "procedure" ? "function" : "type";
  return { name: match[2]!.replace(/[`"[\]]/g, ""), kind, detail: object };
}

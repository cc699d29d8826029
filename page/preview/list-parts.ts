// Renders a block's tokens to HTML, marking where its later parts begin. A
// long block (a list of thousands of items, also one inside a short list or
// a quote, a table of thousands of rows, a notes section of thousands of
// notes, a quote of thousands of paragraphs) is parsed by the page a part
// at a time from those marks: its HTML parsed at once held the page for
// about a second for 20,000 notes.
//
// A part begins at a child of a container (a list, an item, a quote, a
// table's body, a notes section, a definition), at any depth: its HTML then
// goes on inside the elements open there, which the page opens again around
// it to parse it, and may close some of them and open others. A part never
// begins inside a paragraph or a code block: the web view lays out all of
// a paragraph's or a code block's text again when some is added to it, so
// a long one put in place in parts took minutes.
import type { MarkdownIt } from "markdown-it";

type Token = ReturnType<MarkdownIt["parse"]>[number];
type Env = Parameters<MarkdownIt["renderer"]["render"]>[2];

/** Items of a long block in its first parse, and in each part after it. */
export const FIRST_ITEMS = 200;
export const PART_ITEMS = 100;
/** Characters of HTML in a part at most, as far as the places a part may begin allow; the first part twice as many. */
const PART_CHARS = 32 * 1024;

/** Tokens whose children are blocks a part may begin at; the element they open is the last they render. */
const CONTAINERS = new Set([
  "bullet_list_open",
  "ordered_list_open",
  "list_item_open",
  "blockquote_open",
  "tbody_open",
  "dl_open",
  "dd_open",
  "footnote_block_open",
  "footnote_open",
]);

/** Children that count as items; another child counts as one unless it is its container's first. */
const ITEMS = new Set(["list_item_open", "tr_open", "dt_open", "dd_open", "footnote_open"]);

/** A token's HTML as the renderer's own loop gives it. */
function renderToken(md: MarkdownIt, tokens: Token[], index: number, env: Env): string {
  const { renderer } = md;
  const token = tokens[index]!;
  if (token.type === "inline") return renderer.renderInline(token.children ?? [], md.options, env);
  const rule = renderer.rules[token.type];
  return rule ? rule(tokens, index, md.options, env, renderer) : renderer.renderToken(tokens, index, md.options);
}

/** Whether a block has more blocks than the first part's items; a cheap look before it is rendered token by token. */
function mayBeLong(tokens: readonly Token[]): boolean {
  let count = 0;
  for (const token of tokens) if (token.nesting === 1 && ++count > FIRST_ITEMS) return true;
  return false;
}

/**
 * The block's HTML, as the renderer gives it, and for a long block the
 * offsets in it where each later part begins, then where the closing tags
 * at its end begin; none for any other block.
 */
export function renderWithParts(md: MarkdownIt, tokens: Token[], env: Env): { html: string; parts?: number[] } {
  if (!mayBeLong(tokens)) return { html: md.renderer.render(tokens, md.options, env) };
  const parts: number[] = [];
  /** Per open token: whether its children may begin parts, and how many it has so far. */
  const open: Array<{ container: boolean; children: number }> = [];
  let html = "";
  let counted = 0;
  let limit = FIRST_ITEMS;
  const partStart = () => parts.at(-1) ?? 0;
  const partChars = () => (parts.length === 0 ? 2 * PART_CHARS : PART_CHARS);
  const cut = (at: number): void => {
    parts.push(at);
    counted = 0;
    limit = PART_ITEMS;
  };
  let closing = 0;
  for (let index = 0; index < tokens.length; index += 1) {
    const token = tokens[index]!;
    const parent = open.at(-1);
    const out = renderToken(md, tokens, index, env);
    if (token.nesting >= 0 && parent?.container) {
      const counts = ITEMS.has(token.type) || parent.children > 0;
      parent.children += 1;
      // A part begins at an element: its first node never joins a text before it.
      const full = (counts && counted >= limit) || html.length - partStart() >= partChars();
      if (full && out.startsWith("<")) cut(html.length);
      if (counts) counted += 1;
    }
    if (token.nesting === 1) open.push({ container: CONTAINERS.has(token.type), children: 0 });
    else if (token.nesting === -1) open.pop();
    if (token.nesting !== -1) closing = html.length + out.length;
    html += out;
  }
  if (parts.length === 0) return { html };
  parts.push(closing);
  return { html, parts };
}

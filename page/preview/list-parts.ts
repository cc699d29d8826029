// Renders a block's tokens to HTML, marking where the later items of a
// long list begin. A block that is one long list (thousands of items, a
// table of thousands of rows, a notes section of thousands of notes) is
// parsed by the page a part at a time from those marks: its HTML parsed at
// once held the page for about a second for 20,000 notes.
import type { MarkdownIt } from "markdown-it";

type Token = ReturnType<MarkdownIt["parse"]>[number];
type Env = Parameters<MarkdownIt["renderer"]["render"]>[2];

/** Items of a long list in the block's first parse, and in each part after it. */
export const FIRST_ITEMS = 200;
export const PART_ITEMS = 100;

/** Blocks whose children are the items of a list; a table's are in its body. */
const LISTS = new Set(["bullet_list_open", "ordered_list_open", "footnote_block_open", "dl_open"]);

/** The index of the token that closes the one opened at `open`. */
function closeOf(tokens: readonly Token[], open: number): number {
  let depth = 0;
  for (let index = open; index < tokens.length; index += 1) {
    depth += tokens[index]!.nesting;
    if (depth === 0) return index;
  }
  return tokens.length;
}

/** The indexes of the tokens that open the items of the list opened at `open`, and of its close. */
function itemsOf(tokens: readonly Token[], open: number): { items: number[]; close: number } {
  const items: number[] = [];
  let depth = 1;
  let index = open + 1;
  for (; index < tokens.length; index += 1) {
    const { nesting } = tokens[index]!;
    if (depth === 1 && nesting === 1) items.push(index);
    depth += nesting;
    if (depth === 0) break;
  }
  return { items, close: index };
}

/**
 * Where the parts of the block's long list begin, and the token after the
 * last (the list's close); none when the block is no list, or a short one.
 * Only the block's own list counts, the one nothing of the block follows:
 * its later items then come last in document order.
 */
function cutsOf(tokens: readonly Token[]): number[] {
  const first = tokens[0];
  if (!first) return [];
  if (closeOf(tokens, 0) !== tokens.length - 1) return [];
  let open = LISTS.has(first.type) ? 0 : -1;
  if (first.type === "table_open") open = tokens.findIndex((token) => token.type === "tbody_open");
  if (open < 0) return [];
  const { items, close } = itemsOf(tokens, open);
  if (items.length <= FIRST_ITEMS) return [];
  const cuts: number[] = [];
  for (let item = FIRST_ITEMS; item < items.length; item += PART_ITEMS) cuts.push(items[item]!);
  cuts.push(close);
  return cuts;
}

/**
 * The block's HTML, as the renderer gives it, and for a long list the
 * offsets in it where each later part of its items begins and where the
 * last ends (the list's close); none for any other block.
 */
export function renderWithParts(md: MarkdownIt, tokens: Token[], env: Env): { html: string; parts?: number[] } {
  const cuts = cutsOf(tokens);
  if (cuts.length === 0) return { html: md.renderer.render(tokens, md.options, env) };
  // The renderer's own loop, noting the length of the HTML at each cut.
  const { renderer } = md;
  const parts: number[] = [];
  let html = "";
  let next = 0;
  for (let index = 0; index < tokens.length; index += 1) {
    if (index === cuts[next]) {
      parts.push(html.length);
      next += 1;
    }
    const token = tokens[index]!;
    const rule = renderer.rules[token.type];
    if (token.type === "inline") html += renderer.renderInline(token.children ?? [], md.options, env);
    else if (rule) html += rule(tokens, index, md.options, env, renderer);
    else html += renderer.renderToken(tokens, index, md.options);
  }
  return { html, parts };
}

// Renders a Markdown text as its top-level blocks, so that an edit renders
// only the blocks whose source changed. The block structure comes from a
// block-level parse of the whole text; each block is then rendered on its
// own from its source lines, with the document's link references, and its
// HTML is kept by the block's source for the next render. Task offsets in a
// block's HTML count from the block's first character.
//
// Footnotes number their references across the whole document, so a text
// that uses them (or one with a block that renders otherwise alone) is
// parsed as a whole, and its blocks, the notes' section at the end among
// them, are rendered from that parse, each on its own.
import type { MarkdownIt } from "markdown-it";
import { renderWithParts } from "./list-parts";
import { lineStarts } from "./task-offsets";

type Token = ReturnType<MarkdownIt["parse"]>[number];
type BlockEnv = Parameters<MarkdownIt["block"]["parse"]>[2];

export type RenderedBlock = {
  /** Equal keys render to equal HTML. */
  key: string;
  html: string;
  /** Of a block that is a long list: where in `html` each later part of its items begins, and where the last ends. */
  parts?: number[];
  /** Offset of the block's first character in the text. */
  start: number;
};

type BlockHtml = Pick<RenderedBlock, "html" | "parts">;

/** A text longer than four times this shows its first blocks from a parse of this many characters first. */
export const EARLY_PREFIX = 32 * 1024;

/** Blocks kept at least; a longer text keeps twice its own blocks, so that an edit renders only those that changed. */
const CACHE_LIMIT = 4000;

/** What the parser's own normalising step does before it reads the text. */
function normalize(text: string): string {
  return text.replace(/\r\n?/g, "\n").replace(/\0/g, "\uFFFD");
}

function usesFootnotes(text: string): boolean {
  return text.includes("[^") || text.includes("^[");
}

/** The top-level block structure of tokens, positions counted from the first line. */
function blockShape(tokens: readonly Token[], firstLine: number): string {
  let shape = "";
  for (const token of tokens) {
    const map = token.map ? `${token.map[0] - firstLine}-${token.map[1] - firstLine}` : "";
    shape += `${token.type}|${token.tag}|${token.nesting}|${token.level}|${map}|${token.markup}|${token.info}\n`;
  }
  return shape;
}

const isDefinition = (group: readonly Token[]): boolean => group.length === 1 && group[0]!.type === "reference_definition";

/** The tokens of each top-level block: from a level-0 opening (or single) token to its close. */
function topLevelGroups(tokens: readonly Token[]): Token[][] {
  const groups: Token[][] = [];
  let current: Token[] = [];
  let depth = 0;
  for (const token of tokens) {
    current.push(token);
    depth += token.nesting;
    if (depth === 0) {
      groups.push(current);
      current = [];
    }
  }
  if (current.length > 0) groups.push(current);
  return groups;
}

/** A part of a render: the blocks from index `from` on (a later part may restart from an earlier index). */
export type BlockPart = { blocks: RenderedBlock[]; from: number };

/** Gathers blocks into parts: the first of `firstSize` blocks, each next twice as long up to `maxSize`. */
function partsOf(firstSize: number, maxSize: number, from = 0) {
  let size = firstSize;
  let blocks: RenderedBlock[] = [];
  return {
    /** Adds the next block; answers the part it fills, if it does. */
    add(block: RenderedBlock): BlockPart | null {
      blocks.push(block);
      if (blocks.length < size) return null;
      const part = { blocks, from };
      from += blocks.length;
      blocks = [];
      size = Math.min(maxSize, size * 2);
      return part;
    },
    /** The last part: the blocks added since the last full one. */
    rest: (): BlockPart => ({ blocks, from }),
  };
}

export type BlockRenderer = {
  /** Every block of the text. */
  (text: string): RenderedBlock[];
  /** The same blocks in parts, the first of `firstSize` blocks, each next twice as long up to `maxSize`; the last part ends the text. */
  parts(text: string, firstSize: number, maxSize: number): Generator<BlockPart, void, void>;
};

export function createBlockRenderer(md: MarkdownIt): BlockRenderer {
  const cache = new Map<string, BlockHtml>();
  // Keys name the references by a number, so a key stays as long as its block:
  // equal numbers mean equal references (a number is never given twice, and
  // the numbers of this renderer are its own, apart from another's).
  const namespace = crypto.randomUUID();
  let references = { text: "", id: 0 };
  const referencesId = (text: string): string => {
    if (text !== references.text) references = { text, id: references.id + 1 };
    return `${namespace}:${references.id}`;
  };
  let cacheLimit = CACHE_LIMIT;
  const remember = (key: string, html: BlockHtml): void => {
    cache.set(key, html);
    if (cache.size > cacheLimit) cache.delete(cache.keys().next().value!);
  };
  const cached = (key: string): BlockHtml | undefined => {
    const html = cache.get(key);
    if (html !== undefined) {
      cache.delete(key);
      cache.set(key, html);
    }
    return html;
  };

  /** One block's HTML from its own lines, or null when alone they would not form the same block. */
  const renderAlone = (source: string, shape: string, references: BlockEnv["references"]): BlockHtml | null => {
    // Reads find the document's references; a definition inside the block lands on the block's own layer.
    const env: BlockEnv = { references: Object.create(references ?? null) as BlockEnv["references"] };
    const tokens = md.parse(source, env);
    if (blockShape(tokens, 0) !== shape) return null;
    return renderWithParts(md, tokens, env);
  };

  /**
   * The blocks from one parse of the whole text, each top-level group of its
   * tokens rendered alone: for a text whose blocks do not render alone as
   * they do in it (footnotes, numbered across the text, among them).
   */
  function* wholeParts(text: string, firstSize: number, maxSize: number): Generator<BlockPart, void, void> {
    const env: BlockEnv = {};
    const tokens = md.parse(text, env);
    const starts = lineStarts(text);
    const output = partsOf(firstSize, maxSize);
    for (const group of topLevelGroups(tokens)) {
      const { html, parts } = renderWithParts(md, group, env);
      if (html === "") continue;
      const map = group[0]?.map;
      const source = map ? text.slice(starts[map[0]] ?? text.length, starts[map[1]] ?? text.length) : "";
      // Task offsets count from the text's start; the HTML is the key, as a block's HTML may depend on the whole text.
      const part = output.add({ key: `\u0002${html}\u0001${source}`, html, ...(parts && { parts }), start: 0 });
      if (part) yield part;
    }
    yield output.rest();
  }

  /** The block of a top-level group of the text's tokens; null when the group has no lines or renders otherwise alone. */
  const blockOf = (group: readonly Token[], text: string, starts: readonly number[], referenceKey: string, references: BlockEnv["references"]): RenderedBlock | null => {
    const map = group[0]?.map;
    if (!map) return null;
    const start = starts[map[0]] ?? text.length;
    const end = starts[map[1]] ?? text.length;
    const source = text.slice(start, end);
    const shape = blockShape(group, map[0]);
    const key = `${referenceKey}\u0001${shape}\u0001${source}`;
    let rendered = cached(key);
    if (rendered === undefined) {
      rendered = renderAlone(source, shape, references) ?? undefined;
      if (rendered === undefined) return null;
      remember(key, rendered);
    }
    return { key, ...rendered, start };
  };

  /** The top-level groups of the text's block tokens, with its link references. */
  const blockStructure = (text: string) => {
    const env: BlockEnv = {};
    const tokens: Token[] = [];
    md.block.parse(text, md, env, tokens);
    const references = env.references ?? {};
    return { groups: topLevelGroups(tokens), references, referenceKey: referencesId(JSON.stringify(references)), starts: lineStarts(text) };
  };

  /**
   * The first blocks of a long text from a parse of its start only, to show
   * before the whole text is parsed; the same blocks (by key) as the whole
   * parse gives, or none.
   */
  function earlyBlocks(text: string, count: number): RenderedBlock[] {
    if (text.length < 4 * EARLY_PREFIX) return [];
    const cut = text.indexOf("\n", EARLY_PREFIX) + 1;
    // A definition further on could change how the first blocks render.
    if (cut === 0 || text.includes("]:", cut)) return [];
    const start = text.slice(0, cut);
    const { groups, references, referenceKey, starts } = blockStructure(start);
    const blocks: RenderedBlock[] = [];
    // The last two may go on past the cut, or read otherwise with the lines after it (a setext underline, a table's delimiter row, a definition's term).
    for (const group of groups.slice(0, -2)) {
      if (blocks.length >= count) break;
      if (isDefinition(group)) continue;
      const block = blockOf(group, start, starts, referenceKey, references);
      if (!block) break;
      blocks.push(block);
    }
    return blocks;
  }

  function* parts(input: string, firstSize: number, maxSize: number): Generator<BlockPart, void, void> {
    const text = normalize(input);
    if (usesFootnotes(text)) {
      yield* wholeParts(text, firstSize, maxSize);
      return;
    }
    // Rendered in one part, nothing shows early.
    const early = firstSize < Infinity ? earlyBlocks(text, firstSize) : [];
    if (early.length > 0) yield { blocks: early, from: 0 };
    const { groups, references, referenceKey, starts } = blockStructure(text);
    cacheLimit = Math.max(CACHE_LIMIT, 2 * groups.length);
    // The blocks sent early and found again are not sent again.
    let index = 0;
    let output: ReturnType<typeof partsOf> | null = null;
    for (const group of groups) {
      // A link reference definition shows nothing; its target is in the references.
      if (isDefinition(group)) continue;
      const block = blockOf(group, text, starts, referenceKey, references);
      if (!block) {
        yield* wholeParts(text, firstSize, maxSize);
        return;
      }
      if (!output && index < early.length && block.key === early[index]!.key) {
        index += 1;
        continue;
      }
      output ??= partsOf(firstSize, maxSize, index);
      const part = output.add(block);
      if (part) yield part;
    }
    yield (output ?? partsOf(firstSize, maxSize, index)).rest();
  }

  const render = (text: string): RenderedBlock[] => {
    const all: RenderedBlock[] = [];
    for (const part of parts(text, Infinity, Infinity)) {
      all.length = part.from;
      for (const block of part.blocks) all.push(block);
    }
    return all;
  };
  return Object.assign(render, { parts });
}

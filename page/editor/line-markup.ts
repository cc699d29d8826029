// A small tree for the markup of one drawn line (highlight.js spans plus our
// own), so decorations can be wrapped around character ranges with the
// splitting rules of DOM ranges without touching the DOM.

export function escapeHtml(text: string): string {
  return text
    .replace(/&/g, "&amp;")
    .replace(/</g, "&lt;")
    .replace(/>/g, "&gt;")
    .replace(/"/g, "&quot;")
    .replace(/'/g, "&#39;");
}

interface MarkupText {
  kind: "text";
  text: string;
}

export interface MarkupElement {
  kind: "element";
  tag: string;
  /** Serialised attributes with a leading blank, or "". */
  attributes: string;
  children: MarkupNode[];
}

export type MarkupNode = MarkupText | MarkupElement;

const namedEntities: Readonly<Record<string, string>> = {
  amp: "&",
  lt: "<",
  gt: ">",
  quot: '"',
  apos: "'",
  nbsp: "\u00a0",
};

const entityPattern = /&(#x[0-9a-f]+|#\d+|[a-z]+);/gi;

function decodeEntities(text: string): string {
  if (!text.includes("&")) return text;
  return text.replace(entityPattern, (whole, body: string) => {
    if (body[0] === "#") {
      const codePoint = body[1] === "x" || body[1] === "X" ? parseInt(body.slice(2), 16) : parseInt(body.slice(1), 10);
      return codePoint >= 0 && codePoint <= 0x10ffff ? String.fromCodePoint(codePoint) : whole;
    }
    return Object.hasOwn(namedEntities, body.toLowerCase()) ? namedEntities[body.toLowerCase()]! : whole;
  });
}

function createElement(tag: string, attributes: string): MarkupElement {
  return { kind: "element", tag, attributes, children: [] };
}

const tagPattern = /<(\/?)([a-zA-Z][\w-]*)([^>]*?)(\/?)>/g;
const voidTags = new Set(["br", "img", "hr", "wbr", "input"]);

/**
 * Parses markup that our own code or highlight.js produced (elements, text
 * and character references). Unclosed elements are closed at the end and
 * stray closing tags are ignored.
 */
export function parseMarkup(html: string): MarkupElement {
  const root = createElement("", "");
  const stack: MarkupElement[] = [root];
  const appendText = (text: string) => {
    if (text.length > 0) stack[stack.length - 1]!.children.push({ kind: "text", text: decodeEntities(text) });
  };
  let last = 0;
  tagPattern.lastIndex = 0;
  for (let match = tagPattern.exec(html); match; match = tagPattern.exec(html)) {
    appendText(html.slice(last, match.index));
    last = match.index + match[0].length;
    const [, closing, rawTag, attributes, selfClosing] = match;
    const tag = rawTag!.toLowerCase();
    if (closing) {
      const at = stack.map((element) => element.tag).lastIndexOf(tag);
      if (at > 0) stack.length = at;
      continue;
    }
    const element = createElement(tag, attributes!.replace(/\s+$/, ""));
    stack[stack.length - 1]!.children.push(element);
    if (!selfClosing && !voidTags.has(tag)) stack.push(element);
  }
  appendText(html.slice(last));
  return root;
}

export type TextVisitor = (text: string) => string;

/** Serialises the children of `element`; `visitText` turns each text into markup (escaped by default). */
export function serializeChildren(element: MarkupElement, visitText: TextVisitor = escapeHtml): string {
  let out = "";
  for (const child of element.children) {
    if (child.kind === "text") {
      if (child.text.length > 0) out += visitText(child.text);
    } else if (voidTags.has(child.tag)) {
      out += `<${child.tag}${child.attributes}>`;
    } else {
      out += `<${child.tag}${child.attributes}>${serializeChildren(child, visitText)}</${child.tag}>`;
    }
  }
  return out;
}

function textLength(node: MarkupNode): number {
  if (node.kind === "text") return node.text.length;
  let length = 0;
  for (const child of node.children) length += textLength(child);
  return length;
}

/** A position inside a text node. */
interface TextPoint {
  /** Child indexes from the root to the text node. */
  path: number[];
  offset: number;
}

/**
 * Where a root's children were last looked up: child `index` starts at text
 * offset `start`. The changes made here (splits, wraps, inserts) all lie in
 * that child or after it, so the mark stays true through them, and the next
 * lookup walks from it instead of from the first child: decorations wrapped
 * from the last offset to the first cost one walk of the line, not one each.
 */
interface ChildMark {
  index: number;
  start: number;
}

const childMarks = new WeakMap<MarkupElement, ChildMark>();

/**
 * The text node and offset of `remaining` characters into `child`, child
 * `index` of the element `path` leads to; null when its text is shorter
 * (`remaining` then counts on past it).
 */
function findInChild(child: MarkupNode, index: number, path: number[], counter: { remaining: number }): TextPoint | null {
  if (child.kind === "text") {
    if (child.text.length >= counter.remaining) return { path: [...path, index], offset: counter.remaining };
    counter.remaining -= child.text.length;
    return null;
  }
  path.push(index);
  const found = findInElement(child, path, counter);
  path.pop();
  return found;
}

/** As `findInChild`, over the children of `element`, `path` leading to it. */
function findInElement(element: MarkupElement, path: number[], counter: { remaining: number }): TextPoint | null {
  for (let i = 0; i < element.children.length; i += 1) {
    const found = findInChild(element.children[i]!, i, path, counter);
    if (found) return found;
  }
  return null;
}

/** The path to the last text node under `element`, or null when it holds none. */
function lastTextPath(element: MarkupElement, path: number[]): number[] | null {
  for (let i = element.children.length - 1; i >= 0; i -= 1) {
    const child = element.children[i]!;
    if (child.kind === "text") return [...path, i];
    const found = lastTextPath(child, [...path, i]);
    if (found) return found;
  }
  return null;
}

/**
 * The text node and offset of a character offset: an offset on the boundary
 * of two text nodes resolves to the end of the earlier one; beyond the text,
 * to the end of the last; without any text, to a new empty text node. The
 * walk starts at the root's mark (see `ChildMark`), stepping back to the
 * first child that starts before the offset.
 */
function findTextPoint(root: MarkupElement, offset: number): TextPoint {
  const target = Math.max(0, offset);
  const mark = childMarks.get(root);
  let index = mark && mark.index < root.children.length ? mark.index : 0;
  let start = index === 0 ? 0 : mark!.start;
  while (index > 0 && start >= target) {
    index -= 1;
    start -= textLength(root.children[index]!);
  }
  const counter = { remaining: target - start };
  for (let i = index; i < root.children.length; i += 1) {
    const childStart = target - counter.remaining;
    const found = findInChild(root.children[i]!, i, [], counter);
    if (found) {
      childMarks.set(root, { index: i, start: childStart });
      return found;
    }
  }
  childMarks.delete(root);
  const last = lastTextPath(root, []);
  if (last) {
    const node = elementAt(root, last.slice(0, -1)).children[last[last.length - 1]!] as MarkupText;
    return { path: last, offset: node.text.length };
  }
  root.children.push({ kind: "text", text: "" });
  return { path: [root.children.length - 1], offset: 0 };
}

function elementAt(root: MarkupElement, path: readonly number[]): MarkupElement {
  let element = root;
  for (const index of path) element = element.children[index] as MarkupElement;
  return element;
}

/** Turns a text point into (container path, child index), splitting the text node when the point is inside it. */
function toChildPoint(root: MarkupElement, point: TextPoint): { container: number[]; index: number } {
  const container = point.path.slice(0, -1);
  const textIndex = point.path[point.path.length - 1]!;
  const parent = elementAt(root, container);
  const node = parent.children[textIndex] as MarkupText;
  if (point.offset <= 0) return { container, index: textIndex };
  if (point.offset >= node.text.length) return { container, index: textIndex + 1 };
  parent.children.splice(
    textIndex,
    1,
    { kind: "text", text: node.text.slice(0, point.offset) },
    { kind: "text", text: node.text.slice(point.offset) },
  );
  return { container, index: textIndex + 1 };
}

/**
 * Splits the descendants of `element` along `path` so that the point
 * (path, index) becomes a boundary between two children of `element`;
 * returns that child index. Empty halves are not kept.
 */
function splitDown(element: MarkupElement, path: readonly number[], index: number): number {
  if (path.length === 0) return index;
  const childIndex = path[0]!;
  const child = element.children[childIndex] as MarkupElement;
  const at = splitDown(child, path.slice(1), index);
  const left = child.children.slice(0, at);
  const right = child.children.slice(at);
  if (right.length === 0) return childIndex + 1;
  if (left.length === 0) return childIndex;
  element.children.splice(childIndex, 1, { ...child, children: left }, { ...child, children: right });
  return childIndex + 1;
}

function commonPrefixLength(a: readonly number[], b: readonly number[]): number {
  let length = 0;
  while (length < a.length && length < b.length && a[length] === b[length]) length += 1;
  return length;
}

/**
 * Wraps the characters [start, end) in `wrapper`: elements cut by either
 * boundary are split, each part keeping its tag and attributes, and the
 * wrapper sits in the innermost element holding both boundary points.
 */
export function wrapTextRange(root: MarkupElement, start: number, end: number, wrapper: MarkupElement): void {
  // The start is resolved first: splitting its text node cannot move the end,
  // which is then found in the updated tree, and the end's split lies after it.
  const startPoint = toChildPoint(root, findTextPoint(root, start));
  // The end's lookup moves the mark past children that the start's split below shifts.
  const startMark = childMarks.get(root);
  const endPoint = toChildPoint(root, findTextPoint(root, end));
  const shared = commonPrefixLength(startPoint.container, endPoint.container);
  const ancestor = elementAt(root, startPoint.container.slice(0, shared));
  const endIndex = splitDown(ancestor, endPoint.container.slice(shared), endPoint.index);
  const countBefore = ancestor.children.length;
  const startIndex = splitDown(ancestor, startPoint.container.slice(shared), startPoint.index);
  const shiftedEnd = endIndex + (ancestor.children.length - countBefore);
  wrapper.children = ancestor.children.splice(startIndex, shiftedEnd - startIndex, wrapper);
  if (startMark) childMarks.set(root, startMark);
}

/** Inserts `nodes` at a character offset. */
export function insertAtText(root: MarkupElement, offset: number, nodes: readonly MarkupNode[]): void {
  const point = toChildPoint(root, findTextPoint(root, offset));
  elementAt(root, point.container).children.splice(point.index, 0, ...nodes);
}

function hasClass(element: MarkupElement, className: string): boolean {
  const match = /\sclass\s*=\s*(?:"([^"]*)"|'([^']*)'|([^\s>]+))/i.exec(element.attributes);
  if (!match) return false;
  const classes = (match[1] ?? match[2] ?? match[3] ?? "").split(/\s+/);
  return classes.includes(className);
}

/** Whether the text position of `offset` lies inside an element of class `className`. */
export function isOffsetInsideClass(root: MarkupElement, offset: number, className: string): boolean {
  let remaining = Math.max(0, offset);
  const walk = (element: MarkupElement, inside: boolean): boolean | null => {
    for (const child of element.children) {
      if (child.kind === "text") {
        if (child.text.length >= remaining) return inside;
        remaining -= child.text.length;
      } else {
        const found = walk(child, inside || hasClass(child, className));
        if (found !== null) return found;
      }
    }
    return null;
  };
  return walk(root, false) ?? false;
}

/**
 * Removes the first `count` characters of text: whole elements inside the
 * removed stretch go, an element that the cut passes through keeps its
 * remaining text and its attributes.
 */
export function removeLeadingText(root: MarkupElement, count: number): void {
  childMarks.delete(root);
  let remaining = count;
  const trim = (element: MarkupElement): void => {
    while (remaining > 0 && element.children.length > 0) {
      const first = element.children[0]!;
      const length = textLength(first);
      if (length <= remaining) {
        element.children.shift();
        remaining -= length;
      } else if (first.kind === "text") {
        element.children[0] = { kind: "text", text: first.text.slice(remaining) };
        remaining = 0;
      } else {
        trim(first);
      }
    }
  };
  trim(root);
}

export function createSpan(className: string, style?: string, extraAttributes = ""): MarkupElement {
  let attributes = className ? ` class="${escapeHtml(className)}"` : "";
  if (style) attributes += ` style="${escapeHtml(style)}"`;
  return createElement("span", attributes + extraAttributes);
}

// Measuring the editor font and finding character offsets in drawn text.
import { el } from "../../ui";
import { editorState } from "../state";

let lastFontKey = "";
let lastAdvance = 0;

/** The advance of one character cell of the editor font in px (at least 1). */
export function measureCharWidth(style: CSSStyleDeclaration = getComputedStyle(el("editor"))): number {
  const fontSize = parseFloat(style.fontSize);
  const font = `${style.fontWeight} ${style.fontSize} ${style.fontFamily}`;
  let advance: number;
  if (font === lastFontKey) {
    advance = lastAdvance;
  } else {
    const context = editorState.measureContext;
    let measured = 0;
    if (context) {
      context.font = font;
      measured = context.measureText("0").width;
    }
    advance = measured > 0 ? measured : Number.isFinite(fontSize) ? fontSize * 0.6 : 8;
    lastFontKey = font;
    lastAdvance = advance;
  }
  const letterSpacing = parseFloat(style.letterSpacing);
  if (Number.isFinite(letterSpacing)) advance += letterSpacing;
  return Math.max(1, advance);
}

export interface TextPosition {
  node: Text;
  offset: number;
}

/**
 * The text node and offset of a character offset of the element's text. An
 * offset on the boundary of two text nodes resolves to the end of the
 * earlier one; beyond the text, to the end of the last; an element without
 * text gets an empty text node.
 */
export function findTextPosition(element: Node, offset: number): TextPosition {
  let remaining = Math.max(0, offset);
  const walker = document.createTreeWalker(element, NodeFilter.SHOW_TEXT);
  let last: Text | null = null;
  for (let node = walker.nextNode() as Text | null; node; node = walker.nextNode() as Text | null) {
    last = node;
    if (node.length >= remaining) return { node, offset: remaining };
    remaining -= node.length;
  }
  if (last) return { node: last, offset: last.length };
  const empty = document.createTextNode("");
  element.appendChild(empty);
  return { node: empty, offset: 0 };
}

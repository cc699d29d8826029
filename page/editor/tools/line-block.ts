// The edit that a line tool hands to `applyTextEdit`: a block of whole lines
// replaced by its rewritten text, with the selection to set afterwards.
import { getSelectedLineBlock } from "../model/text-rules";
import type { TextRange } from "../text";

export interface LineBlockEdit {
  /** The replaced stretch of the old text. */
  start: number;
  end: number;
  text: string;
  selectionStart: number;
  selectionEnd: number;
}

export interface LineBlock extends TextRange {
  lines: string[];
}

/** The whole lines a selection covers (the caret's line when it is empty), split at line feeds. */
export function takeLineBlock(text: string, selectionStart: number, selectionEnd: number): LineBlock {
  const block = getSelectedLineBlock(text, selectionStart, selectionEnd);
  return { ...block, lines: text.slice(block.start, block.end).split("\n") };
}

/** Replaces the block by the lines and selects the whole rewritten block. */
export function rewriteBlock(block: TextRange, lines: readonly string[]): LineBlockEdit {
  const text = lines.join("\n");
  return { start: block.start, end: block.end, text, selectionStart: block.start, selectionEnd: block.start + text.length };
}

/** A line with nothing but white space (in the wide sense) counts as blank. */
export function isBlank(line: string): boolean {
  return line.trim() === "";
}

/** A line's leading spaces and tabs, and the rest. */
export function splitIndentation(line: string): { indentation: string; body: string } {
  let end = 0;
  while (end < line.length && (line[end] === " " || line[end] === "\t")) end += 1;
  return { indentation: line.slice(0, end), body: line.slice(end) };
}

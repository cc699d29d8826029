// Bracket and quote pairing: an opener typed inserts its closer too, and a
// closer typed right before an equal character steps over it.
import { clearMultiCursor } from "../tools/multi-caret-dom";
import { getLineRangeAt } from "../text";
import { applyTextEdit } from "./document";
import { documentText } from "./mirror";
import { getEditorSelection, setDocumentSelection, tellEditWithoutChange } from "./selection";
import { behavior, getIndentUnit } from "../settings-access";
import { blockPairText, leadingIndentation } from "../model/text-rules";
import { getActiveTab } from "../state";

const autoPairOpeners: ReadonlyMap<string, string> = new Map([
  ["(", ")"],
  ["[", "]"],
  ['"', '"'],
  ["'", "'"],
]);
const braceOpeners: ReadonlyMap<string, string> = new Map([["{", "}"]]);
export const skipOverClosers: ReadonlySet<string> = new Set([")", "]", "}", '"', "'"]);
/** The pairs that bracket matching uses; "{" takes its block closer from here. */
const bracketPairs: ReadonlyMap<string, string> = new Map([
  ["{", "}"],
  ["(", ")"],
  ["[", "]"],
]);

const quotes = new Set(['"', "'"]);

export function isSkipOverAllowed(character: string): boolean {
  return !(quotes.has(character) && behavior().quotePairMode === "none");
}

/** Steps the caret over `character` when it stands right after an empty selection. */
export function skipOverCloser(character: string): boolean {
  const tab = getActiveTab();
  if (!tab) return false;
  const { start, end } = getEditorSelection();
  if (start !== end || tab.text[end] !== character) return false;
  tellEditWithoutChange(tab);
  clearMultiCursor(false);
  const caret = end + character.length;
  setDocumentSelection(caret, caret, "none", "scroll");
  return true;
}

function selectionBounds(): { start: number; end: number } {
  const length = documentText().length;
  const { start, end } = getEditorSelection();
  return { start: Math.min(start, end, length), end: Math.min(Math.max(start, end), length) };
}

/** Replaces the selection with opener and closer, the caret between them. */
function insertSameLinePair(opener: string, closer: string): void {
  if (!getActiveTab()) return;
  clearMultiCursor(false);
  const { start, end } = selectionBounds();
  const caret = start + opener.length;
  applyTextEdit(start, end, opener + closer, caret, caret);
}

/** Replaces the selection with the opener, an indented empty line and the closer. */
function insertBlockPair(opener: string, closer: string): void {
  if (!getActiveTab()) return;
  clearMultiCursor(false);
  const text = documentText();
  const { start, end } = selectionBounds();
  const indentation = leadingIndentation(text.slice(getLineRangeAt(text, start).start, start));
  const pair = blockPairText(opener, closer, indentation, getIndentUnit());
  applyTextEdit(start, end, pair.text, start + pair.caret, start + pair.caret);
}

function pairBrace(character: string): boolean {
  const closer = bracketPairs.get(character);
  if (!braceOpeners.has(character) || !closer) return false;
  const mode = behavior().bracePairMode;
  if (mode === "none") return false;
  if (mode === "same-line") insertSameLinePair(character, closer);
  else insertBlockPair(character, closer);
  return true;
}

function pairQuote(character: string, closer: string): boolean {
  const mode = behavior().quotePairMode;
  if (mode === "none") return false;
  if (mode === "block") insertBlockPair(character, closer);
  else insertSameLinePair(character, closer);
  return true;
}

/**
 * The pairing checks of a typed character in order (skip over, opener,
 * brace); true when one acted and the input's default must be prevented.
 * Callers run it only outside a composition and with fewer than two carets.
 */
export function handlePairingInput(character: string): boolean {
  if (skipOverClosers.has(character) && isSkipOverAllowed(character) && skipOverCloser(character)) return true;
  const closer = autoPairOpeners.get(character);
  if (closer !== undefined) {
    if (quotes.has(character)) return pairQuote(character, closer);
    insertSameLinePair(character, closer);
    return true;
  }
  if (braceOpeners.has(character)) return pairBrace(character);
  return false;
}

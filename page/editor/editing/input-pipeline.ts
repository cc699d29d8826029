// The beforeinput, input and paste pipelines of the two text areas. The
// `beforeinput` snapshot holds the document before the web view performs an
// input; the `input` handler turns the result into one edit and one undo
// entry. Every edit goes through the edit dispatch, which writes the tab and
// records the undo entry; the view update draws it, told what the text area
// typed into shows already. The edit carries its input event, for what
// follows typing (the suggestion list).
import { editorHooks } from "../hooks";
import { replaceAllChange, type TextReplacement } from "../model/apply-edit";
import { activeModel, multiCaretRanges } from "../model/editor-model";
import { dispatchEdit, type TypedInput } from "../model/dispatch";
import { dispatchSelection } from "../model/selection-dispatch";
import {
  applyMultiCaretEdit,
  applyMultiCaretEditFromInputLine,
  clearMultiCursor,
  distributePasteText,
  isInputLineInputSuppressed,
} from "../tools/multi-caret-dom";
import { clamp, computeEditDelta, type TextChange, type TextRange } from "../text";
import type { TextBuffer } from "../text-buffer";
import { editorTextArea, inputLineEditor } from "../dom";
import { applyTypingCleanup, autoIndentAfterLineBreak } from "./indentation";
import { neighbourLinesWindow } from "../model/text-rules";
import { composedAfterInput, inputEventPlainText, isCompositionInput } from "./input-events";
import { handlePairingInput } from "./pairing";
import { getEditorSelection, syncInputLineSelection, writeTabSelection } from "./selection";
import { editingState, runningComposition } from "./state";
import { captureEditSnapshot, redoLastEdit, undoLastEdit } from "./undo";
import type { EditSnapshot } from "../model/undo-history";
import { getActiveTab } from "../state";
import { areaInputChange, areaSourceText, catchUpArea, readAreaSelection } from "./area-window";
import { insertedTextOf } from "./input-change";
import { applyTextEdit } from "./document";
import type { EditorTab } from "../tab-record";

const multiCaretInputTypes = new Set([
  "insertText",
  "insertLineBreak",
  "insertFromPaste",
  "deleteContentBackward",
  "deleteContentForward",
  "deleteByCut",
]);

function hasMultipleCarets(): boolean {
  return multiCaretRanges().length >= 2;
}

/** The text a multi-caret edit types for an input, or null for input types it leaves alone. */
function multiCaretText(event: InputEvent): string | string[] | null {
  switch (event.inputType) {
    case "insertText":
      return event.data ?? "";
    case "insertLineBreak":
      return "\n";
    case "insertFromPaste":
      return distributePasteText(inputEventPlainText(event), multiCaretRanges().length);
    case "deleteContentBackward":
    case "deleteContentForward":
    case "deleteByCut":
      return "";
    default:
      return null;
  }
}

/** Undo and redo inputs replay the page's own history; true when the event was one. */
function handleHistoryInput(event: InputEvent): boolean {
  if (event.inputType === "historyUndo") {
    event.preventDefault();
    undoLastEdit();
    return true;
  }
  if (event.inputType === "historyRedo") {
    event.preventDefault();
    redoLastEdit();
    return true;
  }
  return false;
}

/** "/" typed at a lone caret that completes a closing tag writes it, as one edit; true when it did. */
function closeTag(): boolean {
  const tab = getActiveTab();
  const { start, end } = getEditorSelection();
  if (!tab || start !== end) return false;
  const closing = editorHooks.closingTagAt(tab, end);
  if (!closing) return false;
  const caret = closing.start + closing.text.length;
  applyTextEdit(closing.start, closing.end, closing.text, caret, caret);
  return true;
}

/** "/" closing a tag, then the pairing rules; true when the default was prevented. */
function handleTypedCharacter(event: InputEvent, pairing: boolean): boolean {
  if (event.inputType !== "insertText" || event.data === null) return false;
  if (event.data === "/" && closeTag()) {
    event.preventDefault();
    return true;
  }
  if (pairing && [...event.data].length === 1 && handlePairingInput(event.data)) {
    event.preventDefault();
    return true;
  }
  return false;
}

/**
 * The replacement an input made when the typing rules changed nothing more:
 * the exact change when it is known, else `fallback` (the input line's
 * whole line).
 */
function inputReplacement(change: TextChange | null, fallback: TextReplacement): TextReplacement {
  return change ? { start: change.beforeStart, end: change.beforeEnd, text: change.insertedText } : fallback;
}

/**
 * Whether `replacement`, inside the input line's part of the text, turns
 * that part into `value`: then the text after it is the part's edit. (A
 * change worked out from the lengths alone may stand elsewhere.)
 */
function makesPart(buffer: TextBuffer, part: TextRange, replacement: TextReplacement, value: string): boolean {
  if (replacement.start < part.start || replacement.end > part.end) return false;
  return buffer.slice(part.start, replacement.start) + replacement.text + buffer.slice(replacement.end, part.end) === value;
}

function undoBaseOf(snapshot: EditSnapshot | null) {
  return snapshot ? { text: snapshot.beforeText, buffer: snapshot.beforeBuffer, start: snapshot.beforeStart, end: snapshot.beforeEnd } : null;
}

// The input line --------------------------------------------------------------

export function handleInputLineBeforeInput(event: InputEvent): void {
  syncInputLineSelection();
  if (handleHistoryInput(event)) return;
  if (isCompositionInput(event)) {
    editingState.pendingEditSnapshot = null;
    return;
  }
  if (hasMultipleCarets()) {
    const text = multiCaretText(event);
    if (text !== null) {
      event.preventDefault();
      applyMultiCaretEditFromInputLine(text, event.inputType);
      return;
    }
  }
  if (event.inputType === "insertFromPaste") {
    const text = inputEventPlainText(event);
    if (text && pasteIntoInputLine(text)) {
      event.preventDefault();
      return;
    }
  }
  if (handleTypedCharacter(event, !hasMultipleCarets())) return;
  editingState.pendingEditSnapshot = captureEditSnapshot();
}

export function handleInputLineInput(event: InputEvent): void {
  if (isInputLineInputSuppressed()) return;
  autoIndentAfterLineBreak(inputLineEditor(), event);
  spliceInputLineEdit(event);
}

function typedInputOf(event: InputEvent): TypedInput {
  return { inputType: event.inputType, data: event.data, composing: event.isComposing };
}

/** A paste made by the editor itself (the web view's own is prevented). */
const PASTED: TypedInput = { inputType: "insertFromPaste", data: null, composing: false };

/** A snapshot rebuilt from the lengths for an input that came without one. */
function rebuildSnapshot(
  oldText: string,
  buffer: TextBuffer,
  lengthChange: number,
  lineStart: number,
  selectionStart: number,
  inputType: string,
): EditSnapshot {
  const known = editingState.inputLineSelection;
  if (known) return { beforeText: oldText, beforeBuffer: buffer, beforeStart: known.start, beforeEnd: known.end };
  const grown = Math.max(0, lengthChange);
  const shrunk = Math.max(0, -lengthChange);
  let caret = selectionStart;
  if (inputType.startsWith("insert")) caret = Math.max(lineStart, caret - grown);
  else if (inputType === "deleteContentBackward") caret += shrunk;
  return { beforeText: oldText, beforeBuffer: buffer, beforeStart: caret, beforeEnd: caret };
}

/** Whether the snapshot was taken of the text `buffer` holds: the same buffer is, another is compared as text. */
function snapshotOf(snapshot: EditSnapshot, buffer: TextBuffer, text: string): boolean {
  return snapshot.beforeBuffer === buffer || snapshot.beforeText === text;
}

/** Writes the input line's value back into its line of the document. */
function spliceInputLineEdit(event: InputEvent): void {
  const tab = getActiveTab();
  const model = activeModel();
  const lineStartOffset = editingState.inputLineStart;
  if (!tab || !model || lineStartOffset === null) return;
  const input = inputLineEditor();
  const composing = isCompositionInput(event);
  const oldText = tab.text;
  const line = model.lineRangeAt(clamp(lineStartOffset, 0, oldText.length));
  // What the input line held of its line before the input: the line, or a window of a very long one.
  const partEnd = clamp(editingState.inputLineEnd ?? line.end, line.start, line.end);
  const part = { start: clamp(lineStartOffset, line.start, partEnd), end: partEnd };
  const lineEdit = { start: part.start, end: part.end, text: input.value };
  // The text is read through the model's buffer, never whole: the text
  // after the edit is a buffer sharing its parts, joined only when the
  // typing rules change more than the line, and handed to the edit as it
  // is when they change nothing.
  const buffer = model.buffer;
  const after = buffer.replace([lineEdit]);
  let selectionStart = part.start + input.selectionStart;
  let selectionEnd = part.start + input.selectionEnd;
  let snapshot = editingState.pendingEditSnapshot;
  // The text outside the part is the same, so the part alone tells whether the input changed it.
  if (!snapshot && !composing && input.value !== buffer.slice(part.start, part.end)) {
    snapshot = rebuildSnapshot(oldText, buffer, input.value.length - (part.end - part.start), part.start, selectionStart, event.inputType);
  }
  const change =
    snapshot && snapshotOf(snapshot, buffer, oldText)
      ? computeEditDelta(buffer, after, snapshot.beforeStart, snapshot.beforeEnd, event.inputType)
      : null;
  const cleanup = applyTypingCleanup(after, selectionStart, selectionEnd, event, neighbourLinesWindow(model, buffer, part, input.value));
  ({ selectionStart, selectionEnd } = cleanup);

  const composed = composing || input.dataset.composing === "true";
  const record = snapshot !== null && !composed;
  editingState.pendingEditSnapshot = null;
  if (!composed) clearMultiCursor(false);
  // The input line shows the typed line; a composition is recorded and drawn when it ends.
  const typed = !cleanup.changed;
  // A window now ends where its edited text does (the view placing the input line again, or a composition's next input, starts from it).
  if (editingState.inputLineEnd !== null) editingState.inputLineEnd = part.start + input.value.length;
  let replacement = cleanup.changed ? replaceAllChange(oldText, cleanup.text) : inputReplacement(change, lineEdit);
  // A change worked out from the lengths at the caret may stand elsewhere
  // than where the web view put the text (a correction, a replacement, a
  // drop): the line's own edit is then the exact one.
  if (!cleanup.changed && !makesPart(buffer, part, replacement, input.value)) replacement = lineEdit;
  dispatchEdit(
    tab,
    {
      changes: [replacement],
      selection: [{ start: selectionStart, end: selectionEnd }],
      cause: composed ? "composition" : "input",
      textAfter: cleanup.changed ? undefined : after,
    },
    {
      undo: record ? "record" : "none",
      undoBase: undoBaseOf(snapshot),
      // A composition moves the scan cache when it ends.
      scan: composed ? "skip" : "move",
      input: typedInputOf(event),
      follow: composed
        ? { source: "composing", typed }
        : { source: "input-line", typed, rows: cleanup.rows, paste: event.inputType === "insertFromPaste" },
    },
  );
}

/** Pastes into the document at the input line's selection as one undo step; true when it did. */
export function pasteIntoInputLine(pasted: string): boolean {
  const tab = getActiveTab();
  const model = activeModel();
  const lineStartOffset = editingState.inputLineStart;
  if (!tab || !model || lineStartOffset === null) return false;
  const text = pasted.replace(/\r\n?/g, "\n");
  const input = inputLineEditor();
  const before = tab.text;
  const line = model.lineRangeAt(clamp(lineStartOffset, 0, before.length));
  const a = lineStartOffset + input.selectionStart;
  const b = lineStartOffset + input.selectionEnd;
  const inLine = (offset: number): boolean => offset >= line.start && offset <= line.end;
  if (!inLine(a) || !inLine(b)) return false;
  const lo = Math.min(a, b);
  const hi = Math.max(a, b);
  const caret = lo + text.length;
  const selection = getEditorSelection();

  clearMultiCursor(false);
  // Neither text area holds the paste.
  dispatchEdit(
    tab,
    { changes: [{ start: lo, end: hi, text }], selection: [{ start: caret, end: caret }], cause: "paste" },
    { undoBase: { text: before, start: selection.start, end: selection.end }, input: PASTED, follow: { source: "paste", typed: false } },
  );
  return true;
}

export function handleInputLinePaste(event: ClipboardEvent): void {
  const text = event.clipboardData?.getData("text/plain") ?? "";
  if (hasMultipleCarets()) {
    event.preventDefault();
    applyMultiCaretEditFromInputLine(distributePasteText(text, multiCaretRanges().length), "insertFromPaste");
    return;
  }
  if (text && pasteIntoInputLine(text)) event.preventDefault();
}

// #editor -----------------------------------------------------------------------

export function handleEditorBeforeInput(event: InputEvent): void {
  if (handleHistoryInput(event)) return;
  if (isCompositionInput(event)) {
    editingState.pendingEditSnapshot = null;
    return;
  }
  if (handleTypedCharacter(event, !hasMultipleCarets())) return;
  if (!hasMultipleCarets()) {
    editingState.pendingEditSnapshot = captureEditSnapshot();
    return;
  }
  const text = multiCaretText(event);
  if (text !== null) {
    event.preventDefault();
    applyMultiCaretEdit(text, event.inputType);
    return;
  }
  // #editor makes this edit itself: it holds the document first.
  catchUpArea();
}

/** Input while a composition runs in `#editor`: the tab takes its selection, the view previews the text composed so far. */
function followEditorComposition(event: InputEvent): void {
  const tab = getActiveTab();
  if (!tab) return;
  const area = readAreaSelection();
  editingState.pendingEditSnapshot = null;
  const composition = runningComposition(tab);
  if (composition?.area !== "editor") {
    writeTabSelection(tab, area.start, area.end);
    return;
  }
  dispatchSelection(tab, { primary: area, compositionStep: { kind: "input", composed: composedAfterInput(event, composition.composed) } });
}

/** The text of `#editor`'s input as a replacement of `text`: from the event, over what the area held. */
function editorInputChange(event: InputEvent, tab: EditorTab, snapshot: EditSnapshot | null, indentation: string): TextReplacement {
  const text = tab.text;
  const source = areaSourceText();
  // The selection the input replaced: taken before it, else the tab's (an input without its beforeinput).
  const before =
    snapshot && snapshot.beforeText === source
      ? { start: snapshot.beforeStart, end: snapshot.beforeEnd }
      : { start: tab.selectionStart, end: tab.selectionEnd };
  const told = insertedTextOf(event.inputType, event.data, event.dataTransfer?.getData("text/plain") ?? null);
  const inserted = told === null ? null : told + indentation;
  const change = areaInputChange(before, inserted);
  if (source === text) return change;
  // `#editor` lagged behind the document: what it now shows stands for the whole text.
  return replaceAllChange(text, source.slice(0, change.start) + change.text + source.slice(change.end));
}

export function handleEditorInput(event: InputEvent): void {
  const tab = getActiveTab();
  if (!tab) return;
  const editor = editorTextArea();
  const snapshot = editingState.pendingEditSnapshot;
  const indentation = autoIndentAfterLineBreak(editor, event);
  if (editor.dataset.composing === "true") {
    followEditorComposition(event);
    return;
  }
  clearMultiCursor(false);
  const model = activeModel();
  if (!model) return;
  const oldText = tab.text;
  const typedChange = editorInputChange(event, tab, snapshot, indentation);
  // A buffer sharing the parts of the text before (a slice of the text itself would copy it whole), handed to the edit as it is.
  const after = model.buffer.replace([typedChange]);
  const area = readAreaSelection();
  const cleanup = applyTypingCleanup(after, area.start, area.end, event);
  const selectionStart = cleanup.changed ? cleanup.selectionStart : area.start;
  const selectionEnd = cleanup.changed ? cleanup.selectionEnd : area.end;
  const paste = event.inputType === "insertFromPaste";
  editingState.pendingEditSnapshot = null;
  // #editor holds what was typed, unless the typing rules changed more.
  const typed = !cleanup.changed;
  dispatchEdit(
    tab,
    {
      changes: [cleanup.changed ? replaceAllChange(oldText, cleanup.text) : typedChange],
      selection: [{ start: selectionStart, end: selectionEnd }],
      cause: paste ? "paste" : "input",
      textAfter: cleanup.changed ? undefined : after,
    },
    {
      undo: snapshot ? "record" : "none",
      undoBase: undoBaseOf(snapshot),
      input: typedInputOf(event),
      follow: paste ? { source: "paste", typed } : { source: "editor", typed, rows: cleanup.rows },
    },
  );
}

export function handleEditorPaste(event: ClipboardEvent): void {
  if (!hasMultipleCarets()) return;
  event.preventDefault();
  const text = event.clipboardData?.getData("text/plain") ?? "";
  applyMultiCaretEdit(distributePasteText(text, multiCaretRanges().length), "insertFromPaste");
}

// What an input event is, as the pipelines need to know it.
import { getActiveTab } from "../state";
import { runningComposition } from "./state";

/** WebKitGTK commits a composition with these two, sometimes without `isComposing`. */
const compositionCommitTypes = new Set(["insertFromComposition", "deleteCompositionText"]);

/**
 * True for input that belongs to a composition: composing events, the
 * composition text itself, and WebKitGTK's commit inputs while a
 * composition runs (after the composition they are ordinary edits).
 */
export function isCompositionInput(event: InputEvent): boolean {
  if (event.isComposing || event.inputType === "insertCompositionText") return true;
  return compositionCommitTypes.has(event.inputType) && runningComposition(getActiveTab()) !== null;
}

/**
 * The composed text of a composition in `#editor` after one of its inputs:
 * the input's text replaces the one before, a deletion empties it.
 */
export function composedAfterInput(event: InputEvent, before: string): string {
  if (event.inputType === "deleteCompositionText") return "";
  return event.data ?? before;
}

/** The plain text an input event carries (paste, drop), or the empty text. */
export function inputEventPlainText(event: InputEvent): string {
  return event.dataTransfer?.getData("text/plain") ?? event.data ?? "";
}

export function isPlainKey(event: KeyboardEvent): boolean {
  return !event.ctrlKey && !event.metaKey && !event.altKey;
}

/** WebKitGTK reports keys that an input method takes with key code 229. */
export function isComposingKey(event: KeyboardEvent): boolean {
  return event.isComposing || event.keyCode === 229;
}

/** Tab, also as WebKitGTK reports Shift+Tab (key "Unidentified" for ISO_Left_Tab, code "Tab"). */
export function isTabKey(event: KeyboardEvent): boolean {
  return event.key === "Tab" || (event.key === "Unidentified" && event.code === "Tab");
}

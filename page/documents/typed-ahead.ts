// The characters typed while a file is still being read after the large-file
// question was answered: the question's button had the focus, so no text
// area takes them, and a key typed right after the answer was lost. They are
// held until the text area of the opened tab takes the focus, then typed at
// its caret as one edit.
import { insertTextAtSelection } from "../editor";
import { el } from "../ui";

/** A key that types its character: one character, no modifier but Shift. */
function typedCharacter(event: KeyboardEvent): string | null {
  if (event.ctrlKey || event.metaKey || event.altKey || event.isComposing || [...event.key].length !== 1) return null;
  return event.key;
}

/** A field of its own takes the keys typed into it. */
function inField(target: EventTarget | null): boolean {
  return target instanceof HTMLElement && (target.isContentEditable || target.closest("input, textarea, select") !== null);
}

export interface TypedAhead {
  /**
   * The tab is in: what was held is typed once its text area has the focus.
   * A tab `shown` now gets it in the show's frames, or the keys go back to
   * where the focus is and what was held is dropped; one of a list waits for
   * the list's show.
   */
  release(shown: boolean): void;
  /** Nothing opens: what was held is dropped. */
  drop(): void;
}

/** The holder of the open under way: a later open's holder drops it. */
let current: TypedAhead | null = null;

/** The holder the last answer to the large-file question started, until it typed or dropped what it held. */
export function heldTypedAhead(): TypedAhead | null {
  return current;
}

export function holdTypedAhead(): TypedAhead {
  current?.drop();
  let held = "";
  const onKey = (event: KeyboardEvent): void => {
    const character = typedCharacter(event);
    if (character === null || inField(event.target)) return;
    event.preventDefault();
    held += character;
  };
  const editor = el<HTMLTextAreaElement>("editor");
  const stop = (): void => {
    window.removeEventListener("keydown", onKey, true);
    window.removeEventListener("pointerdown", stop, true);
    editor.removeEventListener("focus", onFocus);
    if (current === holder) current = null;
  };
  const onFocus = (): void => {
    stop();
    // Typed once the show that focused it is over (it sets the caret and the scroll after the focus).
    if (held !== "") queueMicrotask(() => insertTextAtSelection(held));
  };
  window.addEventListener("keydown", onKey, true);
  // A press puts the focus where the user wants it: the keys held so far are theirs to type again.
  window.addEventListener("pointerdown", stop, true);
  const holder: TypedAhead = {
    release(shown) {
      if (document.activeElement === editor) {
        onFocus();
        return;
      }
      editor.addEventListener("focus", onFocus);
      if (!shown) return;
      // The show gives the text area the focus in its second frame (its
      // callbacks come before these); a tab that does not take it leaves the
      // keys to where the focus is, and what was held is dropped.
      requestAnimationFrame(() =>
        requestAnimationFrame(() => {
          if (current === holder) stop();
        }),
      );
    },
    drop: stop,
  };
  current = holder;
  return holder;
}

// The editor's focus may come back now: a composition ended, or the window
// has the focus again. The event layers say so here; the view, which kept
// what the editor showed when the focus went (view/focus-memory), puts it
// back, or does nothing when it kept nothing.
import { ListenerList } from "../listener-list";

const returns = new ListenerList<[]>();

/** Subscribes to the focus coming back; answers the unsubscribe. */
export function onEditorFocusReturn(listener: () => void): () => void {
  return returns.add(listener);
}

/** The editor's focus may come back: what was kept of the editor is put back soon. */
export function restoreEditorFocus(): void {
  returns.tell();
}

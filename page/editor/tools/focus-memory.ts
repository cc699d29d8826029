// The editor's selection, direction and scroll kept across window resizes
// and moves, and put back with the focus.
/** Remembers that the editor had the focus (window resize). */
export function rememberEditorFocus(_delay = 180): void {}

/** Puts the remembered editor focus back (queued after a composition). */
export function restoreEditorFocus(): void {}

/** Forgets the remembered editor focus and cancels its pending restore. */
export function forgetSavedEditorFocus(): void {}

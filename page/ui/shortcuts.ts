// The page-wide shortcuts and the order in which Escape answers modals, as
// pure tables. Primary is Ctrl or Cmd on every platform.

export type ShortcutAction =
  | "alignSelection"
  | "redo"
  | "selectWholeDocument"
  | "undo"
  | "goToLineEnd"
  | "goToFileEnd"
  | "save"
  | "find"
  | "replace"
  | "symbols"
  | "toggleLineComments"
  | "addNextMatch";

export type KeyChord = {
  key: string;
  ctrlKey: boolean;
  metaKey: boolean;
  altKey: boolean;
  shiftKey: boolean;
};

export type FocusContext = {
  editorFocused: boolean;
  previewFocused: boolean;
  inputLineFocused: boolean;
};

type Shortcut = {
  key: string;
  shift: boolean;
  when: (focus: FocusContext) => boolean;
  action: ShortcutAction;
};

const always = (): boolean => true;
const inEditor = (focus: FocusContext): boolean => focus.editorFocused;
const inEditorOrPreview = (focus: FocusContext): boolean => focus.editorFocused || focus.previewFocused;
const inInputLine = (focus: FocusContext): boolean => focus.inputLineFocused;

/** Tested in this order; the first row whose keys and condition hold wins. */
const GLOBAL_SHORTCUTS: readonly Shortcut[] = [
  { key: "a", shift: true, when: inEditor, action: "alignSelection" },
  { key: "z", shift: true, when: inEditorOrPreview, action: "redo" },
  { key: "a", shift: false, when: inInputLine, action: "selectWholeDocument" },
  { key: "z", shift: false, when: inEditorOrPreview, action: "undo" },
  { key: "y", shift: false, when: inEditorOrPreview, action: "redo" },
  { key: "e", shift: false, when: inEditor, action: "goToLineEnd" },
  { key: "l", shift: false, when: inEditor, action: "goToFileEnd" },
  { key: "s", shift: false, when: always, action: "save" },
  { key: "f", shift: false, when: always, action: "find" },
  { key: "h", shift: false, when: always, action: "replace" },
  { key: "r", shift: false, when: always, action: "symbols" },
  { key: "/", shift: false, when: inEditor, action: "toggleLineComments" },
  { key: "d", shift: false, when: inEditor, action: "addNextMatch" },
];

export function matchGlobalShortcut(chord: KeyChord, focus: FocusContext): ShortcutAction | null {
  const primary = chord.ctrlKey || chord.metaKey;
  if (!primary || chord.altKey) return null;
  const key = chord.key.toLowerCase();
  for (const shortcut of GLOBAL_SHORTCUTS) {
    if (shortcut.key === key && shortcut.shift === chord.shiftKey && shortcut.when(focus)) return shortcut.action;
  }
  return null;
}

/** Escape answers the first of these modals that is shown, and nothing else. */
const ESCAPE_MODAL_ORDER = [
  "large-file-modal",
  "lsp-install-modal",
  "non-monospace-font-modal",
  "app-update-modal",
  "distribution-settings-success-modal",
  "contact-modal",
  "path-entry-modal",
] as const;

export type EscapeModal = (typeof ESCAPE_MODAL_ORDER)[number];

export function pickEscapeModal(isShown: (id: EscapeModal) => boolean): EscapeModal | null {
  return ESCAPE_MODAL_ORDER.find((id) => isShown(id)) ?? null;
}

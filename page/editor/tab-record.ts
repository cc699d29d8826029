// The record of one open document and the rules that depend only on it.
import { isTabTextEqual } from "./model/editor-model";

/** What a file on disk looked like when it was last read or written. */
export type FileFingerprint = { length: number; modifiedMs: number | null };
/** The source editor's view, kept across a save and while a Markdown preview shows. */
export type MarkdownEditorView = {
  scrollTop: number;
  scrollLeft: number;
  selectionStart: number;
  selectionEnd: number;
  selectionDirection: "none" | "forward" | "backward";
  focusTarget: "input-line" | "editor" | "other";
};
/** A Markdown tab's view: whether the preview shows, its scroll, and the source view to go back to. */
type MarkdownView = { preview: boolean; scrollTop: number; editorView: MarkdownEditorView };
/** The built-in Markdown guide's tab: its scroll and the tab it was opened from. */
type MarkdownGuide = { scrollTop: number; sourceTabId: string | null };

export type LineEnding = "\n" | "\r\n";
export type DocumentEncoding = "utf-8" | "utf-8-bom";

export type EditorTab = {
  id: string;
  path: string | null;
  title: string;
  text: string;
  savedText: string;
  lineEnding: LineEnding;
  savedLineEnding: LineEnding;
  encoding: DocumentEncoding;
  savedEncoding: DocumentEncoding;
  lightweightMode: boolean;
  scrollTop: number;
  scrollLeft: number;
  selectionStart: number;
  selectionEnd: number;
  diskFingerprint: FileFingerprint | null;
  markdownView?: MarkdownView;
  markdownGuide?: MarkdownGuide;
};

const UNTITLED_TITLE = "Untitled";

/** A new empty document that was never saved. */
export function makeUntitledTab(id: string): EditorTab {
  return {
    id,
    path: null,
    title: UNTITLED_TITLE,
    text: "",
    savedText: "",
    lineEnding: "\n",
    savedLineEnding: "\n",
    encoding: "utf-8",
    savedEncoding: "utf-8",
    lightweightMode: false,
    scrollTop: 0,
    scrollLeft: 0,
    selectionStart: 0,
    selectionEnd: 0,
    diskFingerprint: null,
  };
}

/** Unsaved changes: text, line ending or encoding differ from the disk state. */
export function isTabDirty(tab: EditorTab): boolean {
  return (
    !isTabTextEqual(tab, tab.savedText) ||
    tab.lineEnding !== tab.savedLineEnding ||
    tab.encoding !== tab.savedEncoding
  );
}

/** Where a guide tab goes: right after the active tab, or first without one. */
export function guideInsertIndex(tabs: readonly EditorTab[], activeTabId: string | null): number {
  return tabs.findIndex((tab) => tab.id === activeTabId) + 1;
}

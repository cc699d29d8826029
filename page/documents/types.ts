// Records of the documents subsystem shared by its modules and the page.
import type { EditorTab } from "../editor";
import type { TextRange } from "./text-range";

export type CompareSummary = { added: number; removed: number; changed: number };
export type LargeFileChoice = "normal" | "lightweight" | null;
export type PathKind = "file" | "directory" | "other";

/** One tab as the session store and the tab transfers carry it: the tab
 * record without the Markdown state, which is never saved. */
export type SavedTabState = Omit<EditorTab, "markdownView" | "markdownGuide">;

/**
 * A tab of a full session save whose texts the store holds: its record
 * without texts and the ranges of them replaced since the stored ones, which
 * `base` names (a null revision: as restored) and measures in UTF-16 units.
 */
export type SavedTabChange = Omit<SavedTabState, "text" | "savedText"> & {
  revision: string;
  base: { revision: string | null; textLength: number; savedTextLength: number };
  textRange?: TextRange;
  savedTextRange?: TextRange;
};

/**
 * A tab of a full save sent whole, with the name of its texts. A long text
 * goes ahead in parts instead: `textStaged` (`savedTextStaged`) names them,
 * and the record leaves that text out.
 */
export type SavedTabRecord = Omit<SavedTabState, "text" | "savedText"> & {
  revision: string;
  text?: string;
  savedText?: string;
  textStaged?: string;
  savedTextStaged?: string;
};

export type SavedTabViewState = Pick<SavedTabState, "id" | "scrollTop" | "scrollLeft" | "selectionStart" | "selectionEnd">;


/** What `saved_app_state` answers, as far as the page reads it. */
export type SavedSession = {
  paths: string[];
  activePath: string | null;
  tabs: unknown[];
  activeTabId: string | null;
};

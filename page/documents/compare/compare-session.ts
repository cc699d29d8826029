// The open comparison: what opening, ending and accepting a side decide.
// Pure: the caller renders the rows and writes texts through the editor.
import type { EditorTab } from "../../editor";
import { normalizeLineEndings, stripBom } from "../text-format";
import type { CompareSummary } from "../types";
import { buildCompareRows, hasDifferences, type CompareRow } from "./compare-rows";
import type { ExternalChange } from "./external-check";
import type { TabDiskPatch } from "./external-answers";

export type CompareSession = {
  leftTabId: string;
  /** The compared text with LF breaks. */
  rightText: string;
  rightTitle: string;
  /** The change the comparison was opened for, or null for "Compare files". */
  externalChange: ExternalChange | null;
};

export type CompareAcceptSide = "left" | "right";

/** A chosen file's text as the comparison reads it: no BOM, LF breaks. */
export function prepareCompareText(raw: string): string {
  return normalizeLineEndings(stripBom(raw));
}

export type CompareOpening =
  | { kind: "no-difference" }
  | {
      kind: "open";
      session: CompareSession;
      rows: CompareRow[];
      summary: CompareSummary;
      leftTitle: string;
      rightTitle: string;
    };

/** The tab's current text on the left; equal texts open no view at all. */
export function planCompareOpen(
  tab: Pick<EditorTab, "id" | "path" | "title" | "text">,
  rightText: string,
  rightTitle: string,
  externalChange: ExternalChange | null = null,
): CompareOpening {
  const { rows, summary } = buildCompareRows(tab.text, rightText);
  if (!hasDifferences(summary)) return { kind: "no-difference" };
  return {
    kind: "open",
    session: { leftTabId: tab.id, rightText, rightTitle, externalChange },
    rows,
    summary,
    leftTitle: tab.path ?? tab.title,
    rightTitle,
  };
}

/** After the view closes: the reviewed change comes back (ending with "resume"), else the next one. */
export function compareCloseFollowUp(
  session: CompareSession | null,
  resume: boolean,
): { kind: "resume"; change: ExternalChange } | { kind: "next" } {
  const change = session?.externalChange ?? null;
  return resume && change ? { kind: "resume", change } : { kind: "next" };
}

export type CompareAcceptPlan =
  | { kind: "none" }
  /** The left tab is gone: just close the view. */
  | { kind: "close" }
  | {
      kind: "accept";
      tabId: string;
      /** The text the tab gets (one undo step, caret at 0), or null when it keeps its own. */
      replaceText: string | null;
      patch: TabDiskPatch;
      /** A fingerprint to remember for the tab's path. */
      acknowledged: ExternalChange | null;
    };

/**
 * Accepting a side. For an external change both sides settle it: the disk
 * text becomes the saved text. For a plain comparison "right" puts the other
 * file's text into the tab, dirty until saved, and "left" only closes.
 */
export function planCompareAccept(
  session: CompareSession | null,
  side: CompareAcceptSide,
  leftTab: Pick<EditorTab, "id"> | undefined,
): CompareAcceptPlan {
  if (!session) return { kind: "none" };
  if (!leftTab || leftTab.id !== session.leftTabId) return { kind: "close" };
  const change = session.externalChange;
  const patch: TabDiskPatch = change
    ? {
        savedText: change.diskText,
        savedLineEnding: change.lineEnding,
        diskFingerprint: { ...change.fingerprint },
        ...(side === "right" ? { lineEnding: change.lineEnding } : {}),
      }
    : {};
  return {
    kind: "accept",
    tabId: session.leftTabId,
    replaceText: side === "right" ? session.rightText : null,
    patch,
    acknowledged: change,
  };
}

// State of the viewport that several view modules read: the mounted layer
// elements and what the last render put into them. Written only by the
// modules of this folder.
import type { TabViewTargets } from "./tab-views";
import { getActiveTab } from "../state";

export const viewState = {
  /** The mounted view's three layers; every render draws into these. */
  targets: null as TabViewTargets | null,
  /** Line count of the last full or spliced render (`renderedRowCount`). */
  renderedRowCount: 0,
  /** The selected text whose occurrences the drawn rows mark, "" for none. */
  renderedSelectedMatchQuery: "",
  /** 1-based rows that carry multi-caret, find-match or occurrence marks. */
  transientDecorationRows: new Set<number>() as ReadonlySet<number>,
  /** The line numbers carry heights measured in wrap mode. */
  wrappedLineNumberMetricsApplied: false,
  /** 1-based minimap rows that carry search marks. */
  minimapSearchRows: [] as number[],
  /** The tab whose pasted rows are drawn a slice at a time (written by the deferred row render). */
  deferredRowTabId: null as string | null,
  /** A pointer drags on the minimap: the track's scroll is the pointer's, not the layout's. */
  minimapDragging: false,
};

function mountedTargets(): TabViewTargets {
  if (!viewState.targets) throw new Error("The editor's tab view is not set up.");
  return viewState.targets;
}

export function highlightLayer(): HTMLElement {
  return mountedTargets().highlightLayer;
}

export function lineNumbersList(): HTMLElement {
  return mountedTargets().lineNumbers;
}

export function minimapContent(): HTMLElement {
  return mountedTargets().minimapContent;
}

export function getRenderedRowCount(): number {
  return viewState.renderedRowCount;
}

export function isActiveTabLightweight(): boolean {
  return getActiveTab()?.lightweightMode === true;
}

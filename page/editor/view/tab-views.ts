// Drawn layers kept between visits of a tab. A persistent view is a tab's own
// set of the three layer elements, left in the page invisible; a detached view
// holds the drawn children of the mounted layers in fragments. Switching to a
// reusable persistent view changes ids and attributes and draws nothing.
import { editorHooks } from "../hooks";
import { settingsState, el, holdElement, part } from "../../ui";
import { getHighlightLanguage } from "../languages";
import { hideInputLineEditor } from "./input-line";
import type { EditorDiagnostic } from "../hooks";
import { editorState, getActiveTab } from "../state";
import type { EditorTab } from "../tab-record";
import { modelOf, multiCaretRanges } from "../model/editor-model";
import { hideEditingLine } from "./editing-line";
import { applyHighlightLayerWidth } from "./layer-width";
import { forgetGutterMarks, drawGutterRows } from "./gutter-window";
import { removeChildrenFromEnd, updateLineNumberMarks } from "./line-numbers";
import { drawnRangeOf } from "./row-window";
import { applyDrawnPadding } from "./window-render";
import { drawMinimapRows, markMinimapSearchRows } from "./minimap";
import { getMarkedSelectionText, scheduleTransientDecorationRefresh } from "./transient";
import { isDeferredHighlightActive, resumeDeferredHighlight } from "./deferred-highlight";
import { detachedViewsToEvict, persistentViewsToEvict } from "./view-cache-limits";
import { isWrapMode } from "../settings-access";
import { viewState } from "./view-state";

export type TabViewTargets = {
  highlightLayer: HTMLElement;
  lineNumbers: HTMLElement;
  minimapContent: HTMLElement;
};

export interface PersistentTabView extends TabViewTargets {
  tabId: string;
  text: string;
  settingsSignature: string;
  diagnostics: readonly EditorDiagnostic[] | undefined;
  rows: number;
  renderedSelectedMatchQuery: string;
  hasTransientDecorations: boolean;
  wrappedLineNumberMetricsApplied: boolean;
  lastUsed: number;
  /** The view was left while its rows were still being highlighted: its return goes on with them. */
  highlightPending: boolean;
}

interface DetachedTabView {
  text: string;
  settingsSignature: string;
  diagnostics: readonly EditorDiagnostic[] | undefined;
  rows: number;
  renderedSelectedMatchQuery: string;
  wrappedLineNumberMetricsApplied: boolean;
  /** The rows that carried transient marks, so the next refresh redraws them. */
  transientDecorationRows: Set<number>;
  /** As a persistent view's. */
  highlightPending: boolean;
  highlightFragment: DocumentFragment;
  lineNumberFragment: DocumentFragment;
  minimapFragment: DocumentFragment;
}

const persistentViewMinimumRows = 1;
const persistentViewMaximumEntries = 8;
const persistentViewMaximumRows = 20000;
const detachedViewMinimumRows = 1500;
const detachedViewMaximumEntries = 2;
const detachedViewMaximumRows = 9000;

const persistentTabViews = new Map<string, PersistentTabView>();
const detachedTabViews = new Map<string, DetachedTabView>();
const counters = { sequence: 0, evictions: 0 };
let sharedTabView: TabViewTargets | null = null;

export type PersistentLookup = "shared" | "hit" | "miss";

function setAreaData(key: string, value: string): void {
  part("editor-area").dataset[key] = value;
}

function nextUse(): number {
  counters.sequence += 1;
  return counters.sequence;
}

function persistentRows(): number {
  let rows = 0;
  for (const view of persistentTabViews.values()) rows += view.rows;
  return rows;
}

export function publishPersistentViewStats(): void {
  const area = part("editor-area").dataset;
  area.persistentViewMinimumRows = String(persistentViewMinimumRows);
  area.persistentViewMaximumEntries = String(persistentViewMaximumEntries);
  area.persistentViewMaximumRows = String(persistentViewMaximumRows);
  area.persistentViewEntries = String(persistentTabViews.size);
  area.persistentViewRows = String(persistentRows());
  area.persistentViewSequence = String(counters.sequence);
  area.persistentViewEvictions = String(counters.evictions);
  el("line-number-stack").dataset.persistentViews = String(persistentTabViews.size);
}

const mountedIds: ReadonlyArray<[keyof TabViewTargets, string]> = [
  ["highlightLayer", "highlight-layer"],
  ["lineNumbers", "line-numbers"],
  ["minimapContent", "minimap-content"],
];

function isMounted(targets: TabViewTargets): boolean {
  return viewState.targets?.highlightLayer === targets.highlightLayer;
}

/** Mounts a view: it takes the ids and `data-active` "true"; the renderer draws into it from now on. */
function activateTabViewTargets(targets: TabViewTargets): void {
  if (isMounted(targets)) return;
  const current = viewState.targets;
  if (current) {
    for (const [key] of mountedIds) {
      current[key].dataset.active = "false";
      current[key].removeAttribute("id");
    }
  }
  for (const [key, id] of mountedIds) {
    targets[key].id = id;
    targets[key].dataset.active = "true";
    holdElement(targets[key]);
  }
  viewState.targets = { highlightLayer: targets.highlightLayer, lineNumbers: targets.lineNumbers, minimapContent: targets.minimapContent };
}

/** Fresh, unmounted layer elements in their places in the page. */
function createTabViewElements(): TabViewTargets {
  const lineNumbers = document.createElement("pre");
  lineNumbers.className = "line-numbers-view";
  lineNumbers.setAttribute("aria-hidden", "true");
  const highlight = document.createElement("pre");
  highlight.className = "highlight-layer-view";
  highlight.setAttribute("aria-hidden", "true");
  const minimap = document.createElement("pre");
  minimap.className = "minimap-content-view";
  for (const element of [lineNumbers, highlight, minimap]) element.dataset.active = "false";
  el("line-number-stack").append(lineNumbers);
  el("editing-line-layer").before(highlight);
  el("minimap-viewport").before(minimap);
  return { highlightLayer: highlight, lineNumbers, minimapContent: minimap };
}

/** The template's layers become the shared view and are mounted. */
export function initSharedTabView(targets: TabViewTargets): void {
  sharedTabView = targets;
  viewState.targets = null;
  activateTabViewTargets(targets);
}

export function clearTabViewCaches(): void {
  for (const id of [...persistentTabViews.keys()]) dropPersistentTabView(id);
  detachedTabViews.clear();
  counters.sequence = 0;
  counters.evictions = 0;
}

/** The settings that drawn layers depend on, as compact JSON (theme colours are style variables and not part of it). */
function tabViewSettingsSignature(tab: EditorTab | null = getActiveTab()): string {
  const wrap = isWrapMode();
  return JSON.stringify([
    wrap,
    editorState.minimapVisible,
    settingsState.fontScale,
    settingsState.lineHeight,
    settingsState.fontFamily,
    settingsState.fontWeight,
    settingsState.letterSpacing,
    getHighlightLanguage(tab) ?? null,
    wrap ? el<HTMLTextAreaElement>("editor").clientWidth : 0,
  ]);
}

type StampedView = Pick<PersistentTabView, "text" | "settingsSignature" | "diagnostics" | "rows">;

function baseStaleReason(view: StampedView, tab: EditorTab): string {
  if (view.text !== tab.text) return "text";
  if (view.settingsSignature !== tabViewSettingsSignature(tab)) return "settings";
  if (view.diagnostics !== editorHooks.getTabDiagnostics(tab.id)) return "diagnostics";
  if (view.rows !== modelOf(tab).lineCount) return "rows";
  if (tab.lightweightMode) return "lightweight";
  if (editorHooks.isCompareViewOpen()) return "diff";
  if (tab.selectionStart !== tab.selectionEnd) return "selection";
  if (multiCaretRanges().length > 0) return "multi-selection";
  if (editorHooks.getSearchMatches().length > 0) return "search";
  return "";
}

function persistentTabViewStaleReason(view: PersistentTabView, tab: EditorTab): string {
  const reason = baseStaleReason(view, tab);
  if (reason) return reason;
  if (view.hasTransientDecorations) return "transient-decorations";
  if (view.renderedSelectedMatchQuery !== "") return "selected-match";
  return "";
}

export function hasReusableTabView(tab: EditorTab): boolean {
  const view = persistentTabViews.get(tab.id);
  return view !== undefined && persistentTabViewStaleReason(view, tab) === "";
}

export function getPersistentTabView(tabId: string): PersistentTabView | undefined {
  return persistentTabViews.get(tabId);
}

export function dropPersistentTabView(tabId: string): void {
  const view = persistentTabViews.get(tabId);
  if (!view) return;
  if (isMounted(view) && sharedTabView) activateTabViewTargets(sharedTabView);
  persistentTabViews.delete(tabId);
  view.highlightLayer.remove();
  removeChildrenFromEnd(view.lineNumbers);
  view.lineNumbers.remove();
  view.minimapContent.remove();
  publishPersistentViewStats();
}

/** Removes the least recently used views of other tabs until the limits hold; the served tab's view always stays. */
function evictPersistentTabViews(servedTabId: string): void {
  const victims = persistentViewsToEvict([...persistentTabViews.values()], servedTabId, {
    maximumEntries: persistentViewMaximumEntries,
    maximumRows: persistentViewMaximumRows,
  });
  for (const tabId of victims) {
    counters.evictions += 1;
    dropPersistentTabView(tabId);
  }
  publishPersistentViewStats();
}

export function stampTabView(tab: EditorTab, view: PersistentTabView): void {
  view.text = tab.text;
  view.settingsSignature = tabViewSettingsSignature(tab);
  view.diagnostics = editorHooks.getTabDiagnostics(tab.id);
  view.rows = modelOf(tab).lineCount;
  view.renderedSelectedMatchQuery = viewState.renderedSelectedMatchQuery;
  view.wrappedLineNumberMetricsApplied = viewState.wrappedLineNumberMetricsApplied;
  view.hasTransientDecorations = viewState.transientDecorationRows.size > 0;
  view.lastUsed = nextUse();
  view.highlightPending = isDeferredHighlightActive(tab.id);
  publishPersistentViewStats();
}

function tabRows(tab: EditorTab): number {
  return modelOf(tab).lineCount;
}

function newRecord(tab: EditorTab, targets: TabViewTargets, fromRenderer: boolean): PersistentTabView {
  return {
    highlightLayer: targets.highlightLayer,
    lineNumbers: targets.lineNumbers,
    minimapContent: targets.minimapContent,
    tabId: tab.id,
    text: tab.text,
    settingsSignature: tabViewSettingsSignature(tab),
    diagnostics: editorHooks.getTabDiagnostics(tab.id),
    rows: tabRows(tab),
    renderedSelectedMatchQuery: fromRenderer ? viewState.renderedSelectedMatchQuery : "",
    hasTransientDecorations: false,
    wrappedLineNumberMetricsApplied: fromRenderer ? viewState.wrappedLineNumberMetricsApplied : false,
    lastUsed: nextUse(),
    highlightPending: fromRenderer && isDeferredHighlightActive(tab.id),
  };
}

function mountShared(): void {
  if (sharedTabView) activateTabViewTargets(sharedTabView);
}

/** Finds or makes the view the tab is drawn into and mounts it. */
export function takePersistentTabView(tab: EditorTab): PersistentLookup {
  const area = part("editor-area").dataset;
  if (tab.lightweightMode || editorHooks.isCompareViewOpen() || tabRows(tab) < persistentViewMinimumRows) {
    dropPersistentTabView(tab.id);
    mountShared();
    area.persistentView = "shared";
    return "shared";
  }
  const existing = persistentTabViews.get(tab.id);
  if (existing) {
    const reason = persistentTabViewStaleReason(existing, tab);
    if (reason === "") {
      activateTabViewTargets(existing);
      viewState.renderedRowCount = existing.rows;
      viewState.renderedSelectedMatchQuery = existing.renderedSelectedMatchQuery;
      viewState.transientDecorationRows = new Set();
      viewState.wrappedLineNumberMetricsApplied = existing.wrappedLineNumberMetricsApplied;
      viewState.minimapSearchRows = [];
      existing.lastUsed = nextUse();
      area.persistentView = "hit";
      area.persistentViewReason = "";
      evictPersistentTabViews(tab.id);
      return "hit";
    }
    area.persistentViewReason = reason;
    dropPersistentTabView(tab.id);
  }
  const view = newRecord(tab, createTabViewElements(), false);
  persistentTabViews.set(tab.id, view);
  activateTabViewTargets(view);
  area.persistentView = "miss";
  evictPersistentTabViews(tab.id);
  return "miss";
}

/** Puts a tab's detached layers back into the mounted view; true when they were usable. */
export function restoreDetachedTabView(tab: EditorTab): boolean {
  const view = detachedTabViews.get(tab.id);
  if (!view) {
    setAreaData("tabRenderCacheReason", "missing");
    return false;
  }
  detachedTabViews.delete(tab.id);
  const reason = baseStaleReason(view, tab);
  if (reason) {
    setAreaData("tabRenderCacheReason", reason);
    return false;
  }
  hideEditingLine();
  hideInputLineEditor();
  const targets = viewState.targets!;
  targets.highlightLayer.replaceChildren(view.highlightFragment);
  targets.lineNumbers.replaceChildren(view.lineNumberFragment);
  targets.minimapContent.replaceChildren(view.minimapFragment);
  forgetGutterMarks(targets.lineNumbers);
  // The space around the drawn rows and the gutter's first number follow the restored rows.
  const restored = drawnRangeOf(targets.highlightLayer);
  if (restored) {
    applyDrawnPadding(restored, view.rows);
    drawGutterRows(restored, view.rows);
  }
  const minimapRows = drawnRangeOf(targets.minimapContent);
  if (minimapRows) drawMinimapRows(tab.text, minimapRows);
  viewState.renderedRowCount = view.rows;
  viewState.renderedSelectedMatchQuery = view.renderedSelectedMatchQuery;
  viewState.transientDecorationRows = view.transientDecorationRows;
  viewState.wrappedLineNumberMetricsApplied = view.wrappedLineNumberMetricsApplied;
  applyHighlightLayerWidth();
  updateLineNumberMarks(tab.text);
  markMinimapSearchRows(tab.text);
  setAreaData("tabRenderCacheReason", "");
  // Marks drawn before the view was detached may be stale: the refresh redraws their rows.
  scheduleTransientDecorationRefresh();
  if (view.highlightPending) resumeDeferredHighlight(tab);
  return true;
}

/**
 * Keeps the leaving tab's mounted layers as its persistent view; false when
 * its state forbids it. A refused view stays mounted so that its rows can
 * still be detached; the caller drops it afterwards.
 */
export function keepPersistentTabView(tab: EditorTab): boolean {
  const forbidden =
    tab.lightweightMode ||
    editorHooks.isCompareViewOpen() ||
    tabRows(tab) < persistentViewMinimumRows ||
    tab.selectionStart !== tab.selectionEnd ||
    multiCaretRanges().length > 0 ||
    editorHooks.getSearchMatches().length > 0 ||
    viewState.transientDecorationRows.size > 0 ||
    getMarkedSelectionText() !== "";
  if (forbidden) return false;
  let view = persistentTabViews.get(tab.id);
  if (!view || !isMounted(view)) {
    if (view) dropPersistentTabView(tab.id);
    const mounted = viewState.targets!;
    view = newRecord(tab, mounted, true);
    persistentTabViews.set(tab.id, view);
    if (sharedTabView && sharedTabView.highlightLayer === mounted.highlightLayer) sharedTabView = createTabViewElements();
  }
  stampTabView(tab, view);
  evictPersistentTabViews(tab.id);
  detachedTabViews.delete(tab.id);
  return true;
}

function canDetachTabView(tab: EditorTab): boolean {
  return (
    editorState.activeTabId === tab.id &&
    !tab.lightweightMode &&
    !editorHooks.isCompareViewOpen() &&
    tabRows(tab) >= detachedViewMinimumRows &&
    tab.selectionStart === tab.selectionEnd &&
    multiCaretRanges().length === 0 &&
    editorHooks.getSearchMatches().length === 0 &&
    getMarkedSelectionText() === ""
  );
}

/** Moves an element's children into a fragment, last first (CSS counters stay linear to remove, see `removeChildrenFromEnd`). */
function takeChildren(element: HTMLElement): DocumentFragment {
  const fragment = document.createDocumentFragment();
  while (element.lastChild) fragment.prepend(element.lastChild);
  return fragment;
}

/** Moves the mounted layers' rows out into fragments for the tab's return; true when the view is kept. */
export function detachTabView(tab: EditorTab): boolean {
  detachedTabViews.delete(tab.id);
  if (!canDetachTabView(tab)) return false;
  const rows = tabRows(tab);
  const targets = viewState.targets!;
  const drawn = drawnRangeOf(targets.highlightLayer);
  const numbers = drawnRangeOf(targets.lineNumbers);
  const complete =
    viewState.renderedRowCount === rows &&
    drawn !== null &&
    numbers !== null &&
    drawn.last <= rows &&
    drawn.first === numbers.first &&
    drawn.last === numbers.last &&
    (!editorState.minimapVisible || (drawnRangeOf(targets.minimapContent)?.last ?? rows + 1) <= rows);
  if (!complete) return false;
  detachedTabViews.set(tab.id, {
    text: tab.text,
    settingsSignature: tabViewSettingsSignature(tab),
    diagnostics: editorHooks.getTabDiagnostics(tab.id),
    rows,
    renderedSelectedMatchQuery: viewState.renderedSelectedMatchQuery,
    wrappedLineNumberMetricsApplied: viewState.wrappedLineNumberMetricsApplied,
    transientDecorationRows: new Set(viewState.transientDecorationRows),
    highlightPending: isDeferredHighlightActive(tab.id),
    highlightFragment: takeChildren(targets.highlightLayer),
    lineNumberFragment: takeChildren(targets.lineNumbers),
    minimapFragment: takeChildren(targets.minimapContent),
  });
  const sizes = [...detachedTabViews].map(([tabId, view]) => ({ tabId, rows: view.rows }));
  for (const tabId of detachedViewsToEvict(sizes, { maximumEntries: detachedViewMaximumEntries, maximumRows: detachedViewMaximumRows })) {
    detachedTabViews.delete(tabId);
  }
  return detachedTabViews.has(tab.id);
}

export function dropDetachedTabView(tabId: string): void {
  detachedTabViews.delete(tabId);
}

export function hasDetachedTabView(tabId: string): boolean {
  return detachedTabViews.has(tabId);
}

export function persistentViewCount(): number {
  return persistentTabViews.size;
}

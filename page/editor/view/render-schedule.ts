// The one debounced entry for whole renders, and the delayed caret-line
// render. A newer request merges with a pending one: the stronger reason
// wins, the minimap flags are OR-ed and the earlier due time is kept.
import { renderCaretLineNow } from "./input-line";
import { tellViewUpdate } from "../hooks";
import { mergeRenderRequests, type RenderReason, type RenderRequest } from "../model/render-diff";
import { editorState, getActiveTab } from "../state";
import type { EditorTab } from "../tab-record";
import { renderDocument } from "./document-render";
import { renderCaretLine } from "./editing-line";
import { renderLineNumbers } from "./line-numbers";
import { syncEditorScroll, syncLineNumberScroll } from "./scroll-sync";

let pendingRender: RenderRequest | null = null;
let renderTimer: ReturnType<typeof setTimeout> | null = null;
let caretLineTimer: ReturnType<typeof setTimeout> | null = null;

function runRender(request: RenderRequest): void {
  const tab = getActiveTab();
  if (!tab) return;
  const text = tab.text;
  switch (request.reason) {
    case "theme-change":
      tellViewUpdate("restyled", tab);
      return;
    case "metrics-change":
      renderDocument(text, false);
      renderCaretLine(text);
      syncLineNumberScroll();
      syncEditorScroll();
      return;
    case "document-change":
      renderLineNumbers(text);
      renderDocument(text, request.rebuildMinimap);
      tellViewUpdate("redrawn", tab);
  }
}

export function scheduleRender(delay = 120, rebuildMinimap = true, reason: RenderReason = "document-change"): void {
  const now = performance.now();
  pendingRender = mergeRenderRequests(pendingRender, { dueAt: now + Math.max(0, delay), rebuildMinimap, reason });
  if (renderTimer !== null) clearTimeout(renderTimer);
  renderTimer = setTimeout(() => {
    const request = pendingRender;
    renderTimer = null;
    pendingRender = null;
    if (request) runRender(request);
  }, Math.max(0, pendingRender.dueAt - now));
}

export function cancelScheduledRender(): void {
  if (renderTimer !== null) clearTimeout(renderTimer);
  renderTimer = null;
  pendingRender = null;
}

/** The reason of the pending render, or null (for tests and inspection). */
export function pendingRenderReason(): RenderReason | null {
  return pendingRender?.reason ?? null;
}

/** Redraws the caret line after a delay, when its tab is still the active one. */
export function scheduleCaretLineRender(tab: EditorTab, delay = 160): void {
  cancelDeferredLineRender();
  caretLineTimer = setTimeout(() => {
    caretLineTimer = null;
    if (editorState.activeTabId === tab.id) renderCaretLineNow(tab.text);
  }, delay);
}

export function cancelDeferredLineRender(): void {
  if (caretLineTimer !== null) clearTimeout(caretLineTimer);
  caretLineTimer = null;
}

// Reordering tabs by dragging them along the bar. A press becomes a drag
// after 6 px; a drag that ends outside the page leaves the window instead.
import { el } from "../ui";
import { editorState, setTabOrder } from "../editor";
import { nearestDropTarget, reorderIds, type TabExtent } from "./drop-target";
import { closeDragPreviewWindow, dropTabOutside, showDragPreviewWindow } from "./tab-transfer";
import { documentsState } from "./state";
import { hasPassedDragThreshold, isOutsideViewport } from "./transfer";
import { renderTabBar } from "./tab-bar";
import { fillTabFace } from "./tab-face";
import { hideTabContextMenu } from "./tab-menu-view";

function tabButtons(): HTMLElement[] {
  return [...el("tab-list").querySelectorAll<HTMLElement>("button.tab")];
}

/** The direct child of the list that holds the button (its Markdown wrapper, if any). */
function listItemOf(button: HTMLElement): HTMLElement {
  const list = el("tab-list");
  let item: HTMLElement = button;
  while (item.parentElement && item.parentElement !== list) item = item.parentElement;
  return item;
}

function isOutsidePage(x: number, y: number): boolean {
  return isOutsideViewport({ x, y }, { width: window.innerWidth, height: window.innerHeight });
}

export function reorderTab(tabId: string, targetId: string, after: boolean): void {
  const order = reorderIds(
    editorState.openTabs.map((tab) => tab.id),
    tabId,
    targetId,
    after,
  );
  if (!order) return;
  setTabOrder(order);
  renderTabBar();
}

function hideDragGhost(): void {
  const ghost = el("tab-drag-preview");
  ghost.hidden = true;
  ghost.replaceChildren();
}

function clearDropMarks(): void {
  for (const button of tabButtons()) {
    delete button.dataset.dragging;
    delete button.dataset.dropPosition;
  }
  documentsState.tabDropPlaceholder?.remove();
  delete el("tab-list").dataset.dragOutside;
}

function clearDropPosition(): void {
  for (const button of tabButtons()) delete button.dataset.dropPosition;
  documentsState.tabDropPlaceholder?.remove();
}

function showDropMarker(target: HTMLElement, after: boolean): void {
  for (const button of tabButtons()) {
    if (button === target) button.dataset.dropPosition = after ? "after" : "before";
    else delete button.dataset.dropPosition;
  }
  const placeholder = documentsState.tabDropPlaceholder;
  if (placeholder) {
    const item = listItemOf(target);
    if (after) item.after(placeholder);
    else item.before(placeholder);
  }
  delete el("tab-list").dataset.dragOutside;
}

function updateTabDragVisual(tabId: string, x: number, y: number): void {
  const tab = editorState.openTabs.find((candidate) => candidate.id === tabId);
  const drag = documentsState.tabDrag;
  if (!tab || !drag) return;
  const ghost = el("tab-drag-preview");
  if (isOutsidePage(x, y)) {
    ghost.hidden = true;
    showDragPreviewWindow(tab);
    return;
  }
  closeDragPreviewWindow();
  fillTabFace(ghost, tab);
  ghost.dataset.outside = "false";
  ghost.hidden = false;
  ghost.style.left = `${x - drag.offsetX}px`;
  ghost.style.top = `${y - drag.offsetY}px`;
}

function findTargetButton(x: number, y: number, draggedId: string): HTMLElement | null {
  const hit = document.elementFromPoint(x, y);
  const item = hit instanceof Element ? hit.closest<HTMLElement>("button.tab, .markdown-tab-shell") : null;
  const button = item?.matches("button.tab") ? item : item?.querySelector<HTMLElement>("button.tab") ?? null;
  if (button && button.dataset.tabId !== draggedId) return button;
  const candidates = tabButtons().filter((candidate) => candidate.dataset.dragging !== "true");
  const extents: TabExtent[] = candidates.map((candidate) => {
    const rect = candidate.getBoundingClientRect();
    return { id: candidate.dataset.tabId ?? "", left: rect.left, right: rect.right };
  });
  const nearest = nearestDropTarget(extents, x);
  return nearest ? candidates[extents.indexOf(nearest)] : null;
}

function onPointerMove(button: HTMLElement, tabId: string, event: PointerEvent): void {
  const drag = documentsState.tabDrag;
  if (!drag || drag.id !== tabId || drag.pointerId !== event.pointerId) return;
  if (!drag.moved && !hasPassedDragThreshold({ x: drag.startX, y: drag.startY }, { x: event.clientX, y: event.clientY })) return;
  drag.moved = true;
  documentsState.suppressTabClick = true;
  button.dataset.dragging = "true";
  updateTabDragVisual(tabId, event.clientX, event.clientY);
  event.preventDefault();
  if (isOutsidePage(event.clientX, event.clientY)) {
    drag.targetId = null;
    clearDropPosition();
    el("tab-list").dataset.dragOutside = "true";
    return;
  }
  const target = findTargetButton(event.clientX, event.clientY, tabId);
  if (!target || target.dataset.tabId === tabId) {
    drag.targetId = null;
    clearDropPosition();
    return;
  }
  const rect = target.getBoundingClientRect();
  drag.targetId = target.dataset.tabId ?? null;
  drag.after = event.clientX > rect.left + rect.width / 2;
  showDropMarker(target, drag.after);
}

function endDrag(button: HTMLElement, event: PointerEvent, act: boolean): void {
  const drag = documentsState.tabDrag;
  if (!drag || drag.pointerId !== event.pointerId || button.dataset.tabId !== drag.id) return;
  documentsState.tabDrag = null;
  if (button.hasPointerCapture?.(event.pointerId)) button.releasePointerCapture(event.pointerId);
  clearDropMarks();
  hideDragGhost();
  closeDragPreviewWindow();
  if (act && drag.moved) {
    if (isOutsidePage(event.clientX, event.clientY)) void dropTabOutside(drag.id);
    else if (drag.targetId !== null) reorderTab(drag.id, drag.targetId, drag.after);
  }
  setTimeout(() => (documentsState.suppressTabClick = false), 0);
}

export function wireTabDrag(button: HTMLElement, tabId: string): void {
  button.addEventListener("pointerdown", (event) => {
    if (event.button !== 0) return;
    if (event.target instanceof Element && event.target.closest(".tab-close")) return;
    hideTabContextMenu();
    const rect = button.getBoundingClientRect();
    documentsState.tabDrag = {
      id: tabId,
      pointerId: event.pointerId,
      startX: event.clientX,
      startY: event.clientY,
      offsetX: event.clientX - rect.left,
      offsetY: event.clientY - rect.top,
      targetId: null,
      after: false,
      moved: false,
    };
    button.setPointerCapture?.(event.pointerId);
  });
  button.addEventListener("pointermove", (event) => onPointerMove(button, tabId, event));
  button.addEventListener("pointerup", (event) => endDrag(button, event, true));
  button.addEventListener("pointercancel", (event) => endDrag(button, event, false));
}

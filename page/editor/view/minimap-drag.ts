// Dragging on the minimap: the pointer's place in the track scrolls the
// document, and near the track's ends the track scrolls on by itself.
import { el } from "../../ui";
import { editorState } from "../state";
import { documentScroller } from "../dom";
import { minimapAutoScrollStep } from "./minimap-geometry";
import { layoutMinimap } from "./minimap";
import { syncEditorScroll, syncLineNumberScroll } from "./scroll-sync";
import { viewState } from "./view-state";

const drag = {
  active: false,
  lastY: null as number | null,
  frame: 0,
};

/** The point's fraction of the minimap content becomes the document's scroll fraction. */
function scrollEditorToMinimapPoint(y: number): void {
  const track = el("minimap-track");
  const box = track.getBoundingClientRect();
  const point = Math.min(Math.max(y, box.top), box.bottom) - box.top + track.scrollTop;
  const scroller = documentScroller();
  const range = Math.max(0, scroller.scrollHeight - scroller.clientHeight);
  const stored = Number(track.dataset.contentHeight);
  const contentHeight = stored > 0 ? stored : track.clientHeight;
  scroller.scrollTop = range <= 0 ? 0 : Math.min(Math.max(point / Math.max(1, contentHeight), 0), 1) * range;
  syncLineNumberScroll();
  syncEditorScroll();
}

function autoScrollFrame(): void {
  drag.frame = 0;
  if (!drag.active || drag.lastY === null) return;
  const track = el("minimap-track");
  const box = track.getBoundingClientRect();
  const step = minimapAutoScrollStep(drag.lastY, box.top, box.bottom);
  if (step === 0) return;
  const before = track.scrollTop;
  track.scrollTop = Math.min(Math.max(before + step, 0), Math.max(0, track.scrollHeight - track.clientHeight));
  scrollEditorToMinimapPoint(drag.lastY);
  if (track.scrollTop !== before) drag.frame = requestAnimationFrame(autoScrollFrame);
}

function dragMinimapTo(y: number): void {
  drag.lastY = y;
  scrollEditorToMinimapPoint(y);
  if (drag.frame !== 0) return;
  const box = el("minimap-track").getBoundingClientRect();
  if (minimapAutoScrollStep(y, box.top, box.bottom) !== 0) drag.frame = requestAnimationFrame(autoScrollFrame);
}

export function startMinimapDrag(event: PointerEvent): void {
  if (event.button !== 0 || !editorState.minimapVisible) return;
  drag.active = true;
  viewState.minimapDragging = true;
  (event.currentTarget as HTMLElement).setPointerCapture?.(event.pointerId);
  dragMinimapTo(event.clientY);
}

export function moveMinimapDrag(event: PointerEvent): void {
  const target = event.currentTarget as HTMLElement;
  if (!drag.active || !target.hasPointerCapture?.(event.pointerId)) return;
  dragMinimapTo(event.clientY);
}

export function endMinimapDrag(event: PointerEvent): void {
  drag.active = false;
  viewState.minimapDragging = false;
  drag.lastY = null;
  if (drag.frame !== 0) cancelAnimationFrame(drag.frame);
  drag.frame = 0;
  const target = event.currentTarget as HTMLElement;
  if (target.hasPointerCapture?.(event.pointerId)) target.releasePointerCapture(event.pointerId);
  layoutMinimap();
}

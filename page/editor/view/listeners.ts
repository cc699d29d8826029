// The viewport's listeners: the text area's scroll and wheel, the gutter,
// the own horizontal scroll bar, the minimap drag and the input line's
// view (input-line-listeners.ts), registered once with
// the editing core's; the pane and window size handlers are wired with the
// page's other listeners.
import { el } from "../../ui";
import { selectLine } from "../editing/caret";
import { syncInputLineEditor, syncHorizontalOverlays } from "./input-line";
import { forgetSavedEditorFocus, rememberEditorFocus } from "./focus-memory";
import { tellViewUpdate } from "../hooks";
import { isEditingLineShown, renderCaretLine } from "./editing-line";
import { applyHighlightLayerWidth } from "./layer-width";
import { layoutMinimap } from "./minimap";
import { moveMinimapDrag, startMinimapDrag } from "./minimap-drag";
import { lineOfElement } from "./row-window";
import { scheduleRender } from "./render-schedule";
import { clampEditorScrollLeft, forgetHorizontalMeasure, setHorizontalScroll, sizeHorizontalScrollbar, syncEditorScroll, syncLineNumberScroll } from "./scroll-sync";
import { getHorizontalScroll } from "../layout/horizontal-scroll";
import { scheduleTransientDecorationRefresh } from "./transient";
import { scheduleWrapMetricsRender } from "./wrap";
import { isWrapMode } from "../settings-access";
import { lineNumbersList, viewState } from "./view-state";
import { editorState, getActiveTab } from "../state";
import { followScreenWithArea } from "../editing/mirror";
import { documentScroller } from "../dom";
import { settleAreaScroll } from "../editing/area-place";
import { catchUpArea } from "../editing/area-window";
import { afterPaint } from "./after-paint";
import { registerInputLineListeners } from "./input-line-listeners";
import { drawnColumnWindow, redrawRowWindows } from "./column-redraw";

function editor(): HTMLTextAreaElement {
  return el<HTMLTextAreaElement>("editor");
}

function currentText(): string {
  return getActiveTab()?.text ?? "";
}

/**
 * The overlays that sit on the caret line follow a scroll; what sits above
 * the editor follows "scrolled", told after. After a sideways scroll
 * (`sideways`) an editing line drawn by a window of its columns is left as
 * it is: `syncHorizontalOverlays` placed it and drew it again if the screen
 * left its window, and drawing it once more laid out its window again at
 * every key typed at the end of a long line.
 */
function followScrollWithOverlays(sideways = false): void {
  const text = currentText();
  if (isEditingLineShown() && !(sideways && drawnColumnWindow(el("editing-line-layer")))) renderCaretLine(text);
  if (!el("input-line-editor").hidden) syncInputLineEditor(text);
}

/**
 * Without wrapping, `#editor` takes the lines of the new screen after the
 * scroll's frame is painted (writing it lays out every line it holds): the
 * drawn rows show the text meanwhile. A pointer over the text brings it at once.
 */
const areaFollow = afterPaint(followScreenWithArea);

function onEditorScroll(): void {
  if (editorState.tabSwitchInProgress) {
    syncLineNumberScroll();
    syncEditorScroll();
    return;
  }
  // Wrap mode draws the lines #editor holds: it takes them at once.
  if (isWrapMode()) {
    followScreenWithArea();
    redrawRowWindows(currentText());
  } else {
    areaFollow.request();
  }
  const tab = getActiveTab();
  if (tab) {
    tab.scrollTop = documentScroller().scrollTop;
    tab.scrollLeft = getHorizontalScroll();
  }
  syncEditorScroll();
  followScrollWithOverlays();
  if (tab) tellViewUpdate("scrolled");
  scheduleTransientDecorationRefresh();
}

/** Wheel distance in px; Shift turns a vertical wheel into a horizontal one. */
function horizontalWheelDistance(event: WheelEvent): number {
  const scale = event.deltaMode === WheelEvent.DOM_DELTA_LINE ? 16 : event.deltaMode === WheelEvent.DOM_DELTA_PAGE ? editor().clientWidth : 1;
  const deltaX = event.deltaX === 0 && event.shiftKey ? event.deltaY : event.deltaX;
  return deltaX * scale;
}

function onEditorWheel(event: WheelEvent): void {
  if (isWrapMode() || el("editor-horizontal-scrollbar").hidden) return;
  const distance = horizontalWheelDistance(event);
  if (distance === 0) return;
  setHorizontalScroll(getHorizontalScroll() + distance);
  syncHorizontalOverlays();
  const vertical = event.shiftKey && event.deltaX === 0 ? 0 : event.deltaY;
  if (Math.abs(distance) >= Math.abs(vertical)) event.preventDefault();
}

function onOwnScrollbarScroll(): void {
  clampEditorScrollLeft();
  const tab = getActiveTab();
  const told = tab !== null && !editorState.tabSwitchInProgress;
  if (told) tab.scrollLeft = getHorizontalScroll();
  syncHorizontalOverlays();
  followScrollWithOverlays(true);
  if (told) tellViewUpdate("scrolled");
}

/** The editor pane changed size. */
export function onPaneResize(): void {
  forgetHorizontalMeasure();
  sizeHorizontalScrollbar();
  syncHorizontalOverlays();
  if (isWrapMode()) scheduleWrapMetricsRender();
}

/** The window changed size. */
export function onWindowResize(): void {
  rememberEditorFocus();
  layoutMinimap();
  if (isWrapMode()) {
    applyHighlightLayerWidth();
    scheduleRender(80, false, "metrics-change");
  }
}

/** A click on a row of the mounted line-number list selects that line. */
function onLineNumberClick(event: MouseEvent): void {
  const target = event.target instanceof Element ? event.target.closest(".line-number") : null;
  const list = lineNumbersList();
  if (!target || target.parentElement !== list) return;
  event.preventDefault();
  const line = lineOfElement(target);
  if (line !== null) selectLine(line);
}

export function registerViewportListeners(): void {
  const area = editor();
  documentScroller().addEventListener("scroll", onEditorScroll);
  // The text area scrolls itself sideways (a caret moving past its edge); a
  // scroll inside it downward (it outgrew its place) goes to the scroller.
  area.addEventListener("scroll", () => {
    settleAreaScroll();
    onEditorScroll();
  });
  area.addEventListener("wheel", onEditorWheel, { passive: false });
  el("line-number-stack").addEventListener("click", onLineNumberClick);
  const bar = el("editor-horizontal-scrollbar");
  // Using the bar does not hand the focus back to the editor afterwards.
  bar.addEventListener("pointerdown", () => forgetSavedEditorFocus());
  bar.addEventListener("scroll", onOwnScrollbarScroll);
  // Before a press picks its place in #editor, #editor holds the screen's lines.
  documentScroller().addEventListener("pointermove", () => areaFollow.flush(), { passive: true });
  documentScroller().addEventListener(
    "pointerdown",
    () => {
      catchUpArea();
      areaFollow.flush();
    },
    { capture: true },
  );
  const content = el("minimap-scroll-content");
  content.addEventListener("pointerdown", startMinimapDrag);
  content.addEventListener("pointermove", moveMinimapDrag);
  registerInputLineListeners();
}

// The outline and sidebar resizers and the toolbar's scrolling.
import { applySidebarLayout, saveWorkspaceState, sidebarState } from "../../explorer";
import { endOutlineResize, markdownState, setOutlineWidth } from "../../markdown";
import { el, part, writeStoredText } from "../../ui";
import { repositionOpenPopovers } from "../popovers";
import { scrollHorizontallyByWheel, scrollToolbarBy, updateToolbarScrollButtons } from "../toolbar-scroll";
import { on } from "./listen";

/** The outline width a resizer key asks for, or null for keys that keep their default. */
function outlineWidthForKey(key: string, width: number): number | null {
  switch (key) {
    case "ArrowLeft":
      return width - 16;
    case "ArrowRight":
      return width + 16;
    case "Home":
      return 140;
    case "End":
      return 520;
    default:
      return null;
  }
}

function wireOutlineResizerKeys(): void {
  const resizer = el("markdown-outline-resizer");
  for (const type of ["pointerup", "pointercancel"] as const) {
    resizer.addEventListener(type, (event) => endOutlineResize(event));
  }
  resizer.addEventListener("keydown", (event) => {
    const width = outlineWidthForKey(event.key, markdownState.outlineWidth);
    if (width === null) return;
    event.preventDefault();
    setOutlineWidth(width);
    writeStoredText("editor.markdownOutlineWidth", String(markdownState.outlineWidth));
  });
}

/** Ends a sidebar drag: the pointer is released and the width stored. */
function endSidebarResize(resizer: HTMLElement, event: PointerEvent): void {
  if (resizer.hasPointerCapture(event.pointerId)) resizer.releasePointerCapture(event.pointerId);
  if (!sidebarState.sidebarResizeDrag) return;
  sidebarState.sidebarResizeDrag = null;
  saveWorkspaceState();
}

function wireSidebarResizer(): void {
  const resizer = el("sidebar-resizer");
  resizer.addEventListener("pointerdown", (event) => {
    event.preventDefault();
    sidebarState.sidebarResizeDrag = { pointerX: event.clientX, width: sidebarState.sidebarWidth };
    resizer.setPointerCapture(event.pointerId);
  });
  resizer.addEventListener("pointermove", (event) => {
    const drag = sidebarState.sidebarResizeDrag;
    if (!drag || !resizer.hasPointerCapture(event.pointerId)) return;
    sidebarState.sidebarWidth = drag.width + event.clientX - drag.pointerX;
    applySidebarLayout();
  });
  resizer.addEventListener("pointerup", (event) => endSidebarResize(resizer, event));
  // A drag the system takes away must end too, or the next move would still resize.
  resizer.addEventListener("pointercancel", (event) => endSidebarResize(resizer, event));
  resizer.addEventListener("lostpointercapture", (event) => endSidebarResize(resizer, event));
}

export function registerResizerAndToolbarListeners(): void {
  wireOutlineResizerKeys();
  wireSidebarResizer();
  on("toolbar-scroll-left", "click", () => scrollToolbarBy(-1));
  on("toolbar-scroll-right", "click", () => scrollToolbarBy(1));
  const frame = part("toolbar-frame");
  frame.addEventListener("wheel", (event) => scrollHorizontallyByWheel(frame, event), { passive: false });
  frame.addEventListener("scroll", () => {
    updateToolbarScrollButtons();
    repositionOpenPopovers();
  });
  const tabbar = part("tabbar");
  tabbar.addEventListener("wheel", (event) => scrollHorizontallyByWheel(tabbar, event), { passive: false });
}

// Size changes of the bars and the editor pane, the window's resize, the
// first layout and the page's keys.
import { updateTabBarOverflow } from "../../documents";
import { el, part } from "../../ui";
import { handleGlobalKeydown } from "../global-keys";
import { repositionOpenPopovers } from "../popovers";
import { updateToolbarScrollButtons } from "../toolbar-scroll";
import { onPaneResize } from "../../editor";

function refreshBarLayout(): void {
  updateToolbarScrollButtons();
  updateTabBarOverflow();
  repositionOpenPopovers();
}

/** One observer for the bars: a burst of size changes costs one update in the next frame. */
function observeBars(): void {
  let frameRequest = 0;
  const observer = new ResizeObserver(() => {
    cancelAnimationFrame(frameRequest);
    frameRequest = requestAnimationFrame(refreshBarLayout);
  });
  for (const name of ["topbar", "toolbar-frame", "toolbar", "tabbar"] as const) observer.observe(part(name));
  observer.observe(el("tab-list"));
}

function observeEditorPane(): void {
  const pane = el("editor").parentElement;
  if (pane) new ResizeObserver(onPaneResize).observe(pane);
}

export function registerLayoutListeners(): void {
  if (typeof ResizeObserver !== "undefined") {
    observeBars();
    observeEditorPane();
  }
  window.addEventListener("resize", refreshBarLayout);
  window.setTimeout(() => {
    updateToolbarScrollButtons();
    updateTabBarOverflow();
  }, 0);
  document.addEventListener("keydown", handleGlobalKeydown, { capture: true });
}

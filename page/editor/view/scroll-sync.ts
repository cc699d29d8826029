// Keeping the drawn layers on the text area's scroll position, and the
// editor's own horizontal scroll bar in no-wrap mode: the text area hides its
// horizontal overflow, and the bar may scroll a buffer past the longest line.
import { el, setAttr, setHidden } from "../../ui";
import { layoutMinimap } from "./minimap";
import { refreshDrawnWindow } from "./window-render";
import { isWrapMode } from "../settings-access";
import { highlightLayer, lineNumbersList } from "./view-state";
import { cssNumber } from "../css-number";
import { documentScroller } from "../dom";
import { getHorizontalScroll, ownScrollbar, usesOwnScrollbar } from "../layout/horizontal-scroll";
import { getActiveTab } from "../state";
import { linesOf } from "../model/editor-model";
import { columnWindowMinLength } from "../layout/column-window";
import { lineCells } from "../layout/wrap-heights";
import { measureCharWidth } from "../layout/measure";
import { cellTabSize } from "../layout/column-screen";

const horizontalMeasure = { text: null as string | null, key: "" };

function editor(): HTMLTextAreaElement {
  return el<HTMLTextAreaElement>("editor");
}

/** The text area never scrolls past its own content, even when the bar stands in the buffer beyond it. */
export function clampEditorScrollLeft(): void {
  const area = editor();
  area.scrollLeft = Math.min(getHorizontalScroll(), Math.max(0, area.scrollWidth - area.clientWidth));
}

export function setHorizontalScroll(x: number): void {
  const target = Math.max(0, x);
  if (!usesOwnScrollbar()) {
    editor().scrollLeft = target;
    return;
  }
  const bar = ownScrollbar();
  bar.scrollLeft = Math.min(target, Math.max(0, bar.scrollWidth - bar.clientWidth));
  clampEditorScrollLeft();
}

/** Makes the next `sizeHorizontalScrollbar` measure again (the pane changed size). */
export function forgetHorizontalMeasure(): void {
  horizontalMeasure.key = "";
}

/**
 * The width on the cell grid of the active document's longest line when it
 * is drawn by a window of its columns (0 otherwise): the scroll range takes
 * it whole whether or not `#editor` holds all of it yet.
 */
function columnWindowedWidth(style: CSSStyleDeclaration, textPadding: number): number {
  const text = getActiveTab()?.text;
  if (!text || text.length <= columnWindowMinLength) return 0;
  const lines = linesOf(text);
  const longest = lines.longestLine();
  const start = lines.lineStart(longest);
  const end = lines.lineEnd(longest);
  if (end - start <= columnWindowMinLength) return 0;
  return Math.ceil(cssNumber(style.paddingLeft, 0) + lineCells(text, start, end, cellTabSize(style)) * measureCharWidth(style) + textPadding);
}

/** Measures the text width and shows the own scroll bar only when the text overflows; skipped when nothing it depends on changed. */
export function sizeHorizontalScrollbar(): void {
  const area = editor();
  const style = getComputedStyle(area);
  const sentinel = el("editor-horizontal-sizing-sentinel");
  const buffer = getComputedStyle(sentinel).paddingRight;
  const textPadding = cssNumber(getComputedStyle(document.documentElement).getPropertyValue("--editor-text-padding"), 20);
  const wrap = isWrapMode();
  const windowed = wrap ? 0 : columnWindowedWidth(style, textPadding);
  const key = [wrap, area.clientWidth, style.fontFamily, style.fontSize, style.fontWeight, style.letterSpacing, style.tabSize, textPadding, buffer, windowed].join("|");
  const text = area.value;
  if (text === horizontalMeasure.text && key === horizontalMeasure.key) return;
  const remembered = getHorizontalScroll();
  if (area.style.paddingRight !== `${textPadding}px`) area.style.paddingRight = `${textPadding}px`;
  const bar = ownScrollbar();
  if (wrap) {
    setHidden(bar, true);
    setHidden(sentinel, true);
    sentinel.style.removeProperty("width");
    delete sentinel.dataset.measuredWidth;
    delete sentinel.dataset.targetWidth;
    delete sentinel.dataset.bufferWidth;
  } else {
    setHidden(sentinel, false);
    const measured = Math.max(area.scrollWidth, windowed);
    const overflowing = measured > area.clientWidth + 0.5;
    const bufferWidth = overflowing ? cssNumber(buffer, 0) : 0;
    sentinel.style.width = `${measured}px`;
    // Measured again whenever #editor's text changes (every key typed in it): mostly the same figures.
    setAttr(sentinel, "data-measured-width", String(measured));
    setAttr(sentinel, "data-target-width", String(Math.ceil(measured + bufferWidth)));
    setAttr(sentinel, "data-buffer-width", String(bufferWidth));
    setHidden(bar, !overflowing);
  }
  setHorizontalScroll(remembered);
  horizontalMeasure.text = text;
  horizontalMeasure.key = key;
}

/** The line numbers follow the text area's vertical scroll. */
export function syncLineNumberScroll(top: number = documentScroller().scrollTop): void {
  const bar = ownScrollbar();
  const barHeight = `${bar.hidden ? 0 : bar.offsetHeight}px`;
  // Written where it is read (the gutter), and only when it changes: on the
  // root it would restyle every drawn row of every tab view.
  const gutter = el("line-number-stack").style;
  if (gutter.getPropertyValue("--editor-horizontal-scrollbar-height") !== barHeight) {
    gutter.setProperty("--editor-horizontal-scrollbar-height", barHeight);
  }
  lineNumbersList().scrollTop = top;
}

/** Moves the drawn layers to the text area's scroll position (by transforms, never by drawing). */
export function syncEditorScroll(layoutMinimapToo = true): void {
  sizeHorizontalScrollbar();
  // Moving the drawn rows can move the scroll position (wrap mode keeps the line on screen in place).
  refreshDrawnWindow();
  syncLineNumberScroll();
  const h = getHorizontalScroll();
  const v = documentScroller().scrollTop;
  highlightLayer().style.transform = `translate(${-h}px, ${-v}px)`;
  el("line-highlight-layer").style.transform = `translateY(${-v}px)`;
  if (layoutMinimapToo) layoutMinimap();
}

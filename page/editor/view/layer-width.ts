// In wrap mode the highlight layer wraps at exactly the text area's inner
// width, so both break lines at the same places.
import { el } from "../../ui";
import { isWrapMode } from "../settings-access";
import { highlightLayer } from "./view-state";

/** Applies the layer's wrap width; true when its inline width changed. */
export function applyHighlightLayerWidth(): boolean {
  const layer = highlightLayer();
  const previous = layer.style.width;
  const width = isWrapMode() ? el<HTMLTextAreaElement>("editor").clientWidth : 0;
  if (width <= 0) {
    if (previous === "") return false;
    layer.style.removeProperty("width");
    return true;
  }
  const next = `${width}px`;
  if (previous === next) return false;
  layer.style.width = next;
  return true;
}

// The loader that covers the editor area while a document is rendered.
// Tokens settle races: only the holder of the newest token may hide it.
import { el, part, uiText } from "../ui";
import { editorState } from "./state";

export function showRenderLoading(): number {
  editorState.renderLoaderToken += 1;
  el("editor-render-loader-text").textContent = uiText("loading");
  const loader = el("editor-render-loader");
  loader.dataset.visible = "true";
  loader.setAttribute("aria-hidden", "false");
  part("editor-area").dataset.renderLoading = "true";
  return editorState.renderLoaderToken;
}

export function hideRenderLoading(token: number = editorState.renderLoaderToken): void {
  if (token !== editorState.renderLoaderToken) return;
  const loader = el("editor-render-loader");
  loader.dataset.visible = "false";
  loader.setAttribute("aria-hidden", "true");
  delete part("editor-area").dataset.renderLoading;
}

/** Hides the loader and makes every token handed out so far stale. */
export function cancelRenderLoading(): void {
  editorState.renderLoaderToken += 1;
  hideRenderLoading(editorState.renderLoaderToken);
}

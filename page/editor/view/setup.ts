// Setting up the viewport once while the page loads: the token colours of
// the drawn layers, the shared tab view made from the template's layers and
// the view's subscriptions to the dispatches it follows.
import { el } from "../../ui";
import { buildSyntaxLayerCss } from "../highlight";
import type { TabViewTargets } from "./tab-views";
import { hideEditingLine } from "./editing-line";
import { followMultiCaretDispatches } from "./multi-caret-view";
import { followSelectionDispatch } from "./selection-follow";
import { initSharedTabView as mountSharedTabView } from "./tab-views";

const syntaxStyleId = "syntax-layer-style";

/** The highlight.js class colours inside the drawn layers, written once. */
export function installSyntaxLayerStyle(): void {
  if (document.getElementById(syntaxStyleId)) return;
  const style = document.createElement("style");
  style.id = syntaxStyleId;
  style.textContent = buildSyntaxLayerCss([".highlight-layer-view", "#editing-line-layer"]);
  document.head.append(style);
}

export function initSharedTabView(targets: TabViewTargets): void {
  installSyntaxLayerStyle();
  mountSharedTabView(targets);
  hideEditingLine();
  el("line-highlight-layer").replaceChildren();
  followMultiCaretDispatches();
  followSelectionDispatch();
}

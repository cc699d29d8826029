// Setting up the viewport once while the page loads: the token colours of
// the drawn layers, the shared tab view made from the template's layers, the
// view's subscriptions to the dispatches it follows and its answers to the
// hit test.
import { el } from "../../ui";
import { buildSyntaxLayerCss } from "../highlight";
import type { TabViewTargets } from "./tab-views";
import { hideEditingLine } from "./editing-line";
import { answerHitTests } from "../tools/hit-test-dom";
import { findTextPosition } from "../layout/measure";
import { lineOfElement, rowElement } from "./row-window";
import { getHorizontalScroll } from "../layout/horizontal-scroll";
import { drawnColumnWindow } from "./column-redraw";
import { highlightLayer } from "./view-state";
import { installViewUpdate } from "./update";
import { initSharedTabView as mountSharedTabView } from "./tab-views";

const syntaxStyleId = "syntax-layer-style";

/** The highlight.js class colours inside the drawn layers, written once. */
function installSyntaxLayerStyle(): void {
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
  installViewUpdate();
  answerHitTests({
    layer: highlightLayer,
    row: rowElement,
    lineOf: lineOfElement,
    textPosition: findTextPosition,
    horizontalScroll: getHorizontalScroll,
    columnWindow: drawnColumnWindow,
  });
}

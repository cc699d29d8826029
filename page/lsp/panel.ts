// `#lsp-panel`: one row per tool with its state, Enable or Disable, and
// Uninstall for a tool whose server is there.
import { el, uiText } from "../ui";
import { getActiveTab } from "../editor";
import { disableLspTool, enableLspTool, uninstallLspTool } from "./flows";
import { lspState } from "./state";
import { lspEnableText, lspMessageText } from "./texts";
import { getLspToolForTab, lspToolIds, lspToolInfo, lspToolLabels, type LspToolId, type LspToolState } from "./tools";

function lspStatusLabel(state: LspToolState): string {
  if (state === "enabled") return uiText("lspStatusEnabled");
  return uiText(state === "installed" ? "lspStatusInstalled" : "lspStatusNotInstalled");
}

function div(className: string, text?: string): HTMLDivElement {
  const element = document.createElement("div");
  element.className = className;
  if (text !== undefined) element.textContent = text;
  return element;
}

/** A button that stays disabled while its flow runs, whatever the outcome. */
function flowButton(className: string, label: string, flow: () => Promise<void>): HTMLButtonElement {
  const button = document.createElement("button");
  button.type = "button";
  button.className = className;
  button.textContent = label;
  button.addEventListener("click", () => {
    button.disabled = true;
    void flow().finally(() => {
      button.disabled = false;
    });
  });
  return button;
}

function toolRow(toolId: LspToolId): HTMLDivElement {
  const state = lspState.settings[toolId];
  const row = div("lsp-item");
  row.dataset.state = state;
  row.dataset.toolId = toolId;
  const body = div("lsp-item-body");
  body.append(
    div("lsp-item-title", lspToolLabels[toolId]),
    div("lsp-item-details", `${uiText("lspExtensions")}: ${lspToolInfo[toolId].extensions}`),
    div("lsp-item-note", lspToolInfo[toolId].note),
  );
  const controls = div("lsp-item-controls");
  const status = document.createElement("span");
  status.className = "lsp-status";
  status.dataset.state = state;
  status.textContent = lspStatusLabel(state);
  controls.append(status);
  if (state === "enabled") {
    const disable = document.createElement("button");
    disable.type = "button";
    disable.className = "text-button lsp-action";
    disable.textContent = uiText("lspDisable");
    disable.addEventListener("click", () => disableLspTool(toolId));
    controls.append(disable);
  } else {
    controls.append(flowButton("text-button lsp-action", lspEnableText(), () => enableLspTool(toolId)));
  }
  if (state !== "notInstalled") {
    controls.append(flowButton("text-button lsp-action is-danger", lspMessageText("uninstall"), () => uninstallLspTool(toolId)));
  }
  row.append(body, controls);
  return row;
}

/** Rebuilds the panel's texts and rows in the interface language. */
export function renderLspPanel(): void {
  el("lsp-title").textContent = uiText("lspTitle");
  el("lsp-description").textContent = uiText("lspDescription");
  el("lsp-notice").textContent = uiText("lspStoreSafeNotice");
  el("lsp-list").replaceChildren(...lspToolIds.map(toolRow));
}

/** Shows the panel and brings the tool's row (by default the active tab's tool) to the focus. */
export function openLspPanel(toolId: string | null = getLspToolForTab(getActiveTab())): void {
  el("lsp-panel").hidden = false;
  renderLspPanel();
  if (!toolId) return;
  const row = [...el("lsp-list").querySelectorAll<HTMLElement>(".lsp-item")].find((item) => item.dataset.toolId === toolId);
  if (!row) return;
  // jsdom has no scrolling.
  row.scrollIntoView?.({ block: "nearest" });
  row.querySelector<HTMLButtonElement>(".lsp-action")?.focus();
}

// Enabling a tool (installing its pack first when no server is there),
// disabling it and removing its pack, each through the dialog.
import { followFindingsChange, getActiveTab } from "../editor";
import { invoke } from "../shell";
import {
  confirmLspInstall,
  confirmLspUninstall,
  releaseLspModal,
  showLspFailure,
  showLspInstalled,
  showLspInstalling,
  showLspUninstalled,
  showLspUninstalling,
} from "./dialog";
import { clearActiveDiagnostics, clearAllDiagnostics } from "./diagnostics";
import { lspPageHooks } from "./page-hooks";
import { saveLspSettings } from "./settings";
import { lspState } from "./state";
import { lspInstallErrorText, lspMessageText } from "./texts";
import { getLspToolForTab, type LspToolId, type LspToolState } from "./tools";

type LspPackStatus = { toolId: string; lspInstalled: boolean; nodeRequired: boolean; nodeInstalled: boolean };
type LspToolAvailability = { toolId: string; available: boolean; commands: string[] };

/** The panel redraws itself after a change of state; set by the panel. */
export const lspFlowHooks = { renderLspPanel: (): void => {} };

function setToolState(toolId: LspToolId, state: LspToolState): void {
  lspState.settings[toolId] = state;
  saveLspSettings(lspState.settings);
}

/** A ready pack counts only with its runtime, when it needs one. */
function packUsable(status: LspPackStatus): boolean {
  return status.lspInstalled && !(status.nodeRequired && !status.nodeInstalled);
}

/** True when a server for the tool can be used, after installing its pack when the user agrees. */
export async function ensureLspTool(toolId: LspToolId): Promise<boolean> {
  try {
    if (packUsable(await invoke<LspPackStatus>("lsp_pack_status", { toolId }))) return true;
    if ((await invoke<LspToolAvailability>("lsp_tool_status", { toolId })).available) return true;
    if (!(await confirmLspInstall(toolId))) return false;
    showLspInstalling(toolId);
    const status = await invoke<LspPackStatus>("install_lsp_pack", { toolId });
    const installed = packUsable(status);
    if (installed) await showLspInstalled(toolId);
    else await showLspFailure(lspMessageText("installNotFinished"));
    return installed;
  } catch (error) {
    console.warn("Failed to install language support.", error);
    await showLspFailure(lspInstallErrorText(error));
    return false;
  } finally {
    releaseLspModal(toolId);
  }
}

export async function enableLspTool(toolId: LspToolId): Promise<void> {
  if (!(await ensureLspTool(toolId))) return;
  setToolState(toolId, "enabled");
  lspFlowHooks.renderLspPanel();
  lspPageHooks.refreshStatusBar();
}

/** Checks stop for the tool; the active tab's findings go when they came from it. */
export function disableLspTool(toolId: LspToolId): void {
  setToolState(toolId, "installed");
  lspFlowHooks.renderLspPanel();
  if (getLspToolForTab(getActiveTab()) === toolId) clearActiveDiagnostics();
  lspPageHooks.refreshStatusBar();
}

async function serverOnPath(toolId: LspToolId): Promise<boolean> {
  try {
    return (await invoke<LspToolAvailability>("lsp_tool_status", { toolId })).available === true;
  } catch {
    return false;
  }
}

/** Asks, removes the pack, and sets "installed" when a server remains, else "notInstalled". */
export async function uninstallLspTool(toolId: LspToolId): Promise<void> {
  try {
    if (!(await confirmLspUninstall(toolId))) return;
    showLspUninstalling(toolId);
    let status: LspPackStatus;
    try {
      status = await invoke<LspPackStatus>("uninstall_lsp_pack", { toolId });
    } catch (error) {
      console.warn("Failed to uninstall language support.", error);
        await showLspFailure(lspMessageText("uninstallError", { error: String(error) }));
      return;
    }
    const remains = status.lspInstalled || (await serverOnPath(toolId));
    setToolState(toolId, remains ? "installed" : "notInstalled");
    clearAllDiagnostics();
    lspFlowHooks.renderLspPanel();
    followFindingsChange();
    lspPageHooks.refreshStatusBar();
    await showLspUninstalled(toolId);
  } finally {
    releaseLspModal(toolId);
  }
}

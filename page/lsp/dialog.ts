// `#lsp-install-modal`: questions and outcomes that wait for the user, and
// progress states that nothing can dismiss (installing, uninstalling,
// checking). One answer is pending at a time; a new question answers the
// one before it with false.
import { el } from "../ui";
import { lspPageHooks } from "./page-hooks";
import { lspState } from "./state";
import { lspMessageText, type LspMessageKey } from "./texts";
import { isLspToolId, lspToolLabels } from "./tools";

type DialogContent = {
  title: string;
  message: string;
  progress: boolean;
  /** The Cancel button's text, or null to hide it. */
  cancel: string | null;
  /** The confirm button's text, or null to hide it. */
  confirm: string | null;
};

function labelOf(toolId: string): string {
  return isLspToolId(toolId) ? lspToolLabels[toolId] : toolId;
}

function text(key: LspMessageKey, toolId: string): string {
  return lspMessageText(key, { label: labelOf(toolId) });
}

function showContent(content: DialogContent, busy: boolean): void {
  el("lsp-install-title").textContent = content.title;
  el("lsp-install-message").textContent = content.message;
  el("lsp-install-progress").hidden = !content.progress;
  const cancel = el<HTMLButtonElement>("lsp-install-cancel");
  const confirm = el<HTMLButtonElement>("lsp-install-confirm");
  cancel.hidden = content.cancel === null;
  cancel.textContent = content.cancel ?? "";
  confirm.hidden = content.confirm === null;
  confirm.textContent = content.confirm ?? "";
  confirm.disabled = false;
  const modal = el("lsp-install-modal");
  modal.setAttribute("aria-busy", String(busy));
  modal.hidden = false;
}

function focusNextFrame(button: HTMLButtonElement): void {
  requestAnimationFrame(() => {
    if (!button.hidden) button.focus();
  });
}

/** Shows a state that waits: resolves to the user's answer. */
function showWaiting(content: DialogContent, toolId: string | null, focus: "confirm" | "cancel"): Promise<boolean> {
  const previous = lspState.modalResolve;
  lspState.modalResolve = null;
  previous?.(false);
  lspState.modalBusy = false;
  lspState.modalToolId = toolId;
  showContent(content, false);
  focusNextFrame(el<HTMLButtonElement>(focus === "confirm" ? "lsp-install-confirm" : "lsp-install-cancel"));
  return new Promise((resolve) => {
    lspState.modalResolve = resolve;
  });
}

/** Shows a progress state: nothing can dismiss it and nothing is answered. */
function showProgress(content: DialogContent, toolId: string | null): void {
  lspState.modalResolve = null;
  lspState.modalToolId = toolId;
  lspState.modalBusy = true;
  showContent(content, true);
}

/** Closes the waiting dialog with the answer; nothing while busy or when nothing waits. */
export function resolveLspInstallModal(answer: boolean): void {
  const resolve = lspState.modalResolve;
  if (lspState.modalBusy || !resolve) return;
  lspState.modalResolve = null;
  lspState.modalToolId = null;
  el("lsp-install-modal").hidden = true;
  resolve(answer);
}

export function confirmLspInstall(toolId: string): Promise<boolean> {
  const message = text(toolId === "java" ? "installMessageJava" : "installMessage", toolId);
  const [cancel, confirm] = [lspMessageText("cancel"), lspMessageText("install")];
  return showWaiting({ title: text("installTitle", toolId), message, progress: false, cancel, confirm }, toolId, "confirm");
}

export function confirmLspUninstall(toolId: string): Promise<boolean> {
  const [cancel, confirm] = [lspMessageText("cancel"), lspMessageText("uninstall")];
  const content = { title: text("uninstallTitle", toolId), message: text("uninstallMessage", toolId), progress: false, cancel, confirm };
  return showWaiting(content, toolId, "confirm");
}

export function showLspInstalling(toolId: string): void {
  const content = { title: text("installingTitle", toolId), message: text("installingMessage", toolId), progress: true, cancel: null, confirm: null };
  showProgress(content, toolId);
}

export function showLspUninstalling(toolId: string): void {
  const content = { title: text("uninstallingTitle", toolId), message: text("uninstallingMessage", toolId), progress: true, cancel: null, confirm: null };
  showProgress(content, toolId);
}

function showOutcome(title: string, message: string, toolId: string | null): Promise<boolean> {
  return showWaiting({ title, message, progress: false, cancel: lspMessageText("close"), confirm: null }, toolId, "cancel");
}

export function showLspInstalled(toolId: string): Promise<boolean> {
  return showOutcome(text("installedTitle", toolId), text("installedMessage", toolId), toolId);
}

export function showLspUninstalled(toolId: string): Promise<boolean> {
  return showOutcome(text("uninstalledTitle", toolId), text("uninstalledMessage", toolId), toolId);
}

export function showLspFailure(message: string): Promise<boolean> {
  return showOutcome(lspMessageText("failureTitle"), message, null);
}

/**
 * The end of every install or removal flow: the dialog is released and,
 * when it still asks about this tool, answered with false, which closes it.
 */
export function releaseLspModal(toolId: string): void {
  lspState.modalBusy = false;
  el<HTMLButtonElement>("lsp-install-confirm").disabled = false;
  if (lspState.modalToolId === toolId && lspState.modalResolve) resolveLspInstallModal(false);
}

/** The dialog says that a check runs; a question still waiting is refused first. */
export function showCheckingProgress(): void {
  if (lspState.modalResolve) resolveLspInstallModal(false);
  lspState.checkingProgressShown = true;
  const content = { title: lspPageHooks.statusText("checkingTitle"), message: lspPageHooks.statusText("checkingFile"), progress: true, cancel: null, confirm: null };
  showProgress(content, null);
}

export function hideCheckingProgress(): void {
  if (!lspState.checkingProgressShown) return;
  lspState.checkingProgressShown = false;
  lspState.modalBusy = false;
  const modal = el("lsp-install-modal");
  modal.setAttribute("aria-busy", "false");
  modal.hidden = true;
}

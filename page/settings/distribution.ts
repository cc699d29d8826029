// The edition prompt: offered once when the store edition is found beside
// this one, remembered per edition once the user answered it.
import { el, readStoredText, writeStoredText } from "../ui";
import { editorState } from "../editor";
import { APP_VERSION, invoke } from "../shell";
import { getDistributionText } from "./distribution-texts";

export type DistributionStatus = {
  channel: string;
  msiInstalled: boolean;
  storeInstalled: boolean;
  msiExecutable: string | null;
  storePackageFamilyName: string | null;
};

/** What the distribution check found; null until an answer arrived. */
export const distributionState = { distributionStatus: null as DistributionStatus | null };

const OWN_CHANNEL = "web";

export function distributionDismissalKey(status: DistributionStatus): string {
  const edition = `store-${status.storePackageFamilyName ?? APP_VERSION}`;
  return `editor.distributionPromptDismissed.${OWN_CHANNEL}.${edition}`;
}

function setButtonsEnabled(enabled: boolean): void {
  el<HTMLButtonElement>("distribution-migration-later").disabled = !enabled;
  el<HTMLButtonElement>("distribution-migration-primary").disabled = !enabled;
}

function setStatusLine(text: string): void {
  el("distribution-migration-status").textContent = text;
}

export function showDistributionPrompt(status: DistributionStatus): void {
  distributionState.distributionStatus = status;
  el("distribution-migration-title").textContent = getDistributionText("webTitle");
  el("distribution-migration-message").textContent = getDistributionText("webMessage");
  el("distribution-migration-later").textContent = getDistributionText("later");
  el("distribution-migration-primary").textContent = getDistributionText("webPrimary");
  setStatusLine("");
  el("distribution-migration-modal").hidden = false;
  el("distribution-migration-later").focus();
}

export function hideDistributionPrompt(remember = false): void {
  const status = distributionState.distributionStatus;
  if (remember && status) writeStoredText(distributionDismissalKey(status), "true");
  el("distribution-migration-modal").hidden = true;
  setStatusLine("");
  setButtonsEnabled(true);
}

/** The primary button: dismissed for good first, then the system's page for removing applications. */
export async function startEditionMigration(): Promise<void> {
  const status = distributionState.distributionStatus;
  if (!status) return;
  setButtonsEnabled(false);
  setStatusLine(getDistributionText("working"));
  writeStoredText(distributionDismissalKey(status), "true");
  try {
    await invoke("open_installed_apps_settings");
    hideDistributionPrompt();
  } catch (error) {
    console.warn("Failed to start edition migration.", error);
    setStatusLine(getDistributionText("failed"));
    setButtonsEnabled(true);
  }
}

function isDistributionStatus(value: unknown): value is DistributionStatus {
  return typeof value === "object" && value !== null && typeof (value as DistributionStatus).storeInstalled === "boolean";
}

/** Asks which editions are installed and offers the prompt when the store edition is there and not dismissed. */
export async function checkDistribution(): Promise<void> {
  if (editorState.isDetachedWindow) return;
  let reply: unknown;
  try {
    reply = await invoke("distribution_status");
  } catch {
    return;
  }
  if (!isDistributionStatus(reply)) return;
  distributionState.distributionStatus = reply;
  if (reply.storeInstalled && readStoredText(distributionDismissalKey(reply)) !== "true") showDistributionPrompt(reply);
}

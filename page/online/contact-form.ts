// The contact form: asks whether the maker takes messages, checks what the
// user typed and sends it through the native side, which signs it.
import { invoke } from "../shell";
import { applySettingsMenuTexts, getSettingsText } from "../settings";
import { el } from "../ui";
import { isValidReplyEmail, messageWidth, minimumMessageWidth } from "./contact-rules";

/** How long "Sent." shows before the dialog closes itself. */
const sentCloseDelay = 900;

/** Each opening and closing counts one up: an answer for an earlier opening is dropped. */
export const contactState = { contactRequestId: 0 };

type Tone = "normal" | "error";

function showStatus(text: string, tone: Tone = "normal"): void {
  const status = el("contact-status");
  status.textContent = text;
  status.dataset.tone = tone;
}

function setButtonsEnabled(enabled: boolean): void {
  el<HTMLButtonElement>("contact-cancel").disabled = !enabled;
  el<HTMLButtonElement>("contact-send").disabled = !enabled;
}

function isContactFormShown(): boolean {
  return !el("contact-modal").hidden;
}

export async function openContactForm(): Promise<void> {
  el("app-settings-menu").hidden = true;
  applySettingsMenuTexts();
  const requestId = ++contactState.contactRequestId;
  el("contact-modal").hidden = false;
  showStatus("");
  el("contact-form-fields").hidden = true;
  el("contact-email-fallback").hidden = true;
  el("contact-progress").hidden = false;
  el("contact-actions").hidden = false;
  el("contact-send").hidden = true;
  setButtonsEnabled(true);

  let open = false;
  try {
    open = (await invoke("check_contact_access")) === true;
  } catch {
    open = false; // an unreachable site counts as a closed form
  }
  if (requestId !== contactState.contactRequestId || !isContactFormShown()) return;
  el("contact-progress").hidden = true;
  el("contact-form-fields").hidden = !open;
  el("contact-send").hidden = !open;
  el("contact-email-fallback").hidden = open;
  el(open ? "contact-message" : "contact-cancel").focus();
}

export function closeContactForm(): void {
  contactState.contactRequestId += 1;
  el("contact-modal").hidden = true;
  el<HTMLFormElement>("contact-dialog").reset();
  showStatus("");
  el("contact-progress").hidden = true;
  el("contact-email-fallback").hidden = true;
  el("contact-form-fields").hidden = false;
  el("contact-actions").hidden = false;
  el("contact-send").hidden = false;
  setButtonsEnabled(true);
}

/** Shows the first problem of the trimmed fields and focuses its field; true when there is none. */
function validateContactForm(message: string, replyEmail: string): boolean {
  if (messageWidth(message) < minimumMessageWidth) {
    showStatus(getSettingsText("messageTooShort"), "error");
    el("contact-message").focus();
    return false;
  }
  if (!isValidReplyEmail(replyEmail)) {
    showStatus(getSettingsText("emailInvalid"), "error");
    el("contact-email").focus();
    return false;
  }
  showStatus("");
  return true;
}

export async function sendContactForm(): Promise<void> {
  if (el("contact-form-fields").hidden) return;
  const message = el<HTMLTextAreaElement>("contact-message").value.trim();
  const replyEmail = el<HTMLInputElement>("contact-email").value.trim();
  if (!validateContactForm(message, replyEmail)) return;
  // Closing the dialog while the message is on its way makes the answer
  // belong to an opening that is gone: it is dropped, and a later opening
  // keeps what the user typed there.
  const requestId = contactState.contactRequestId;
  setButtonsEnabled(false);
  el("contact-progress").hidden = false;
  showStatus(getSettingsText("sending"));
  try {
    await invoke("send_contact_message", { message, replyEmail });
    if (requestId !== contactState.contactRequestId) return;
    el("contact-progress").hidden = true;
    showStatus(getSettingsText("sent"));
    setTimeout(() => {
      if (requestId === contactState.contactRequestId) closeContactForm();
    }, sentCloseDelay);
  } catch (error) {
    if (requestId !== contactState.contactRequestId) return;
    el("contact-progress").hidden = true;
    showStatus(`${getSettingsText("sendFailed")}\n${String(error)}`, "error");
    setButtonsEnabled(true);
  }
}

// The warning before a proportional font is applied, with its answers.
import { el } from "../../ui";
import { getSettingsText } from "../settings-texts";
import { selectCurrentFont } from "./font-choices";
import { setFontFamily } from "./view-apply";

const warning = { pending: null as string | null };

export function applyNonMonospaceFontTexts(): void {
  el("non-monospace-font-title").textContent = getSettingsText("nonMonospaceFontTitle");
  el("non-monospace-font-message").textContent = getSettingsText("nonMonospaceFontMessage");
  el("non-monospace-font-cancel").textContent = getSettingsText("cancel");
  el("non-monospace-font-apply").textContent = getSettingsText("apply");
}

/** The font list goes back to the family in effect while the question shows. */
export function askNonMonospaceFont(value: string): void {
  warning.pending = value;
  applyNonMonospaceFontTexts();
  selectCurrentFont();
  el("non-monospace-font-modal").hidden = false;
}

/** Cancel, a click on the backdrop or Escape: the family in effect stays. */
export function cancelNonMonospaceFont(): void {
  warning.pending = null;
  el("non-monospace-font-modal").hidden = true;
  selectCurrentFont();
}

export function applyNonMonospaceFont(): void {
  const value = warning.pending;
  warning.pending = null;
  el("non-monospace-font-modal").hidden = true;
  if (value !== null) setFontFamily(value);
  else selectCurrentFont();
}

// A button that stays pressed while its work runs.

/** Marks a button busy or releases it. */
export function setButtonBusy(button: HTMLButtonElement, busy: boolean): void {
  button.disabled = busy;
  button.dataset.loading = String(busy);
  button.setAttribute("aria-busy", String(busy));
}

// Online services (update check and contact): the page surface. Everything
// here is a placeholder that does nothing until the online work replaces it.

/** Not built yet. */
export async function startUpdateChecks(): Promise<void> {}
/** Not built yet. */
export function closeUpdateModal(): void {}
/** Not built yet. */
export function closeContactForm(): void {}
/** Not built yet. */
export function openUpdateModal(): void {}
/** Not built yet. */
export function dismissUpdateVersion(): void {}
/** Not built yet: the key itself. */
export function formatUpdateText(key: string, _values: Record<string, string> = {}): string {
  return key;
}
/** Not built yet. */
export async function openContactForm(): Promise<void> {}
/** Not built yet. */
export async function sendContactForm(): Promise<void> {}

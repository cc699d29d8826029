// Online services (update check and contact): the page surface. Everything
// here is a placeholder that does nothing until the online work replaces it.

/** Not built yet. */
export async function startUpdateChecks(): Promise<void> {}
/** Not built yet. */
export function closeUpdateModal(): void {}
/** Not built yet. */
export function closeContactForm(): void {}

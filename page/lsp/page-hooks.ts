// What the language servers ask of the status bar around them: to show the
// active tab again, to count its findings again, and its texts for the
// checking state. Connected when the page starts.

export const lspPageHooks = {
  refreshStatusBar: (): void => {},
  refreshErrorCount: (): void => {},
  statusText: (key: "checkingTitle" | "checkingFile"): string => key,
};

export function connectLspToPage(hooks: Partial<typeof lspPageHooks>): void {
  Object.assign(lspPageHooks, hooks);
}

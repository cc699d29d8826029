// What the settings code asks of the Markdown view above it. The page
// connects it when it starts; until then there is no preview panel to close.
export const settingsPageHooks = {
  /** Closes the Markdown preview's theme panel, which shares the theme button. */
  closePreviewThemePanel: (): void => {},
};

export function connectSettingsToPage(hooks: Partial<typeof settingsPageHooks>): void {
  Object.assign(settingsPageHooks, hooks);
}

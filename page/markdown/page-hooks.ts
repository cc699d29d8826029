// What the Markdown view asks of the settings and the page shell, which sit
// above it: placing a toolbar panel, the syntax theme panel and the tooltip.
// The page connects them when it starts.

export const markdownPageHooks = {
  /** Places a fixed panel under its toolbar button. */
  placePopoverBelow: (_button: HTMLElement, _panel: HTMLElement): void => {},
  /** The syntax theme panel closes. */
  closeThemePanel: (): void => {},
  /** The page's tooltip hides. */
  hideTooltip: (): void => {},
  /** A tooltip text in the interface language. */
  getTooltipText: (key: string): string => key,
};

export function connectMarkdownToPage(hooks: Partial<typeof markdownPageHooks>): void {
  Object.assign(markdownPageHooks, hooks);
}

// What the tool panels ask of the page around them: placing a panel
// under its toolbar button. The page connects it when it starts.

export const toolsPageHooks = {
  /** Places a fixed panel under its toolbar button. */
  placePopoverBelow: (_button: HTMLElement, _panel: HTMLElement): void => {},
};

export function connectToolsToPage(hooks: Partial<typeof toolsPageHooks>): void {
  Object.assign(toolsPageHooks, hooks);
}

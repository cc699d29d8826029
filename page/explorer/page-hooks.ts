// What the explorer's panels ask of the page around them: placing a panel
// under its toolbar button. The page connects it when it starts.

export const explorerPageHooks = {
  /** Places a fixed panel under its toolbar button. */
  placePopoverBelow: (_button: HTMLElement, _panel: HTMLElement): void => {},
};

export function connectExplorerToPage(hooks: Partial<typeof explorerPageHooks>): void {
  Object.assign(explorerPageHooks, hooks);
}

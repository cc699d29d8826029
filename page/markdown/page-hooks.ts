// What the Markdown view asks of the documents, the settings and the page
// shell, which sit above it: switching tabs, tab titles, the editor view kept
// while the preview shows, placing a toolbar panel, the syntax theme panel
// and the tooltip. The page connects them
// when it starts.
import type { EditorTab, MarkdownEditorView } from "../editor";

export const markdownPageHooks = {
  /** Makes the tab the active one now. */
  activateTab: (_tabId: string): void => {},
  /** A deferred tab switch, if one waits, happens now. */
  finishPendingTabSwitch: (): void => {},
  /** The title the tab bar shows for the tab. */
  getTabTitle: (tab: EditorTab): string => tab.title,
  /** The source editor's scroll, selection and focus target. */
  captureEditorView: (): MarkdownEditorView => ({
    scrollTop: 0,
    scrollLeft: 0,
    selectionStart: 0,
    selectionEnd: 0,
    selectionDirection: "none",
    focusTarget: "editor",
  }),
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

// How the Markdown view follows the editor and the documents: a tab shown
// gets its Markdown view state, a `.md` tab's button gets its preview
// toggle, and the preview follows the text, the tab bar and the compare view.
import { connectEditorHooks, type EditorTab, getFileExtension } from "../editor";
import { connectShownTabs, onShownTabsChange } from "../documents";
import { getGuideTitle } from "./guide-tab";
import { ensureMarkdownView, updateMarkdownPreview } from "./markdown-view";
import { addMarkdownTabToggle } from "./tab-toggle";

/** A `.md` tab's button with its preview toggle; any other tab loses a Markdown view it no longer has a file for. */
function markdownTabBarItem(tab: EditorTab, button: HTMLElement): HTMLElement {
  ensureMarkdownView(tab);
  if (tab.path !== null && getFileExtension(tab.path) === "md") return addMarkdownTabToggle(tab, button);
  if (!tab.markdownGuide) delete tab.markdownView;
  return button;
}

export function connectMarkdownToEditor(): void {
  connectEditorHooks({ updateMarkdownPreview, ensureMarkdownView });
  connectShownTabs({ tabBarItem: markdownTabBarItem, guideTabTitle: getGuideTitle });
  onShownTabsChange(() => updateMarkdownPreview());
}

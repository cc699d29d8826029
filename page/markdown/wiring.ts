// How the Markdown view follows the editor and the documents: a tab shown
// gets its Markdown view state, a `.md` tab's button gets its preview
// toggle, and the preview follows the text, the tab shown, the tab bar and
// the compare view.
import { connectEditorHooks, type EditorTab, focusQuietly, getFileExtension, onDocumentEdit, onViewUpdate } from "../editor";
import { connectShownTabs, onShownTabsChange } from "../documents";
import { el } from "../ui";
import { getGuideTitle } from "./guide-tab";
import { ensureMarkdownView, updateMarkdownPreview } from "./markdown-view";
import { addMarkdownTabToggle } from "./tab-toggle";

/** The editor asks for the Markdown view of a tab it shows: a `.md` tab gets one the first time. */
function markdownViewOf(tab: EditorTab): EditorTab["markdownView"] {
  ensureMarkdownView(tab);
  return tab.markdownView;
}

/** A `.md` tab's button with its preview toggle; any other tab loses a Markdown view it no longer has a file for. */
function markdownTabBarItem(tab: EditorTab, button: HTMLElement): HTMLElement {
  ensureMarkdownView(tab);
  if (tab.path !== null && getFileExtension(tab.path) === "md") return addMarkdownTabToggle(tab, button);
  if (!tab.markdownGuide) delete tab.markdownView;
  return button;
}

/** An edit of the active tab while its preview shows (a task box ticked, a reload): the preview follows, keeping the focus it had. */
function followEditInPreview(tab: EditorTab, active: boolean): void {
  if (!active || !tab.markdownView?.preview) return;
  const focused = document.activeElement;
  const focusInPreview = focused !== null && el("markdown-preview").contains(focused);
  updateMarkdownPreview();
  if (focusInPreview) focusQuietly(el("markdown-document"));
}

export function connectMarkdownToEditor(): void {
  connectEditorHooks({ markdownViewOf });
  connectShownTabs({ tabBarItem: markdownTabBarItem, guideTabTitle: getGuideTitle });
  onDocumentEdit((tab, _delta, notice) => followEditInPreview(tab, notice.active));
  onViewUpdate((update) => {
    if (update === "shown") updateMarkdownPreview();
  });
  onShownTabsChange(() => updateMarkdownPreview());
}

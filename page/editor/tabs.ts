// The window's open tabs: accessors and the creation of untitled tabs.
import { parkActiveTabView, showTabInEditor } from "./view/show-tab";
import { editorState } from "./state";
import { insertOpenTab } from "./tab-list";
import { guideInsertIndex, makeUntitledTab, type EditorTab } from "./tab-record";

export { type EditorTab } from "./tab-record";

/**
 * Creates, inserts, activates and shows a new empty tab. With the guide flag
 * the tab becomes the built-in Markdown guide, placed after the active tab.
 */
export function createUntitledTab(guide = false): EditorTab {
  const tab = makeUntitledTab(crypto.randomUUID());
  parkActiveTabView();
  if (guide) {
    tab.markdownGuide = { scrollTop: 0, sourceTabId: editorState.activeTabId };
    insertOpenTab(tab, guideInsertIndex(editorState.openTabs, editorState.activeTabId));
  } else {
    insertOpenTab(tab);
  }
  showTabInEditor(tab);
  return tab;
}

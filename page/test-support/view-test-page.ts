// Test helper: the page template mounted with the shared tab view, the view
// caches and state emptied, and tabs made and shown.
import { settingsState, el } from "../ui";
import { editorState } from "../editor/state";
import { makeUntitledTab, type EditorTab } from "../editor/tab-record";
import { mountTestPage } from "./test-page";
import { initSharedTabView } from "../editor/view/setup";
import { clearTabViewCaches } from "../editor/view/tab-views";
import { viewState } from "../editor/view/view-state";
import { showTabInEditor } from "../editor/view/show-tab";
import { vi } from "vitest";

export function mountViewTestPage(): HTMLElement {
  const app = mountTestPage();
  viewState.targets = null;
  clearTabViewCaches();
  initSharedTabView({
    highlightLayer: el("highlight-layer"),
    lineNumbers: el("line-numbers"),
    minimapContent: el("minimap-content"),
  });
  viewState.renderedRowCount = 0;
  viewState.renderedSelectedMatchQuery = "";
  viewState.transientDecorationRows = new Set();
  viewState.wrappedLineNumberMetricsApplied = false;
  viewState.minimapSearchRows = [];
  editorState.tabSwitchInProgress = false;
  editorState.minimapVisible = true;
  settingsState.behaviorSettings.lineWrap = "scroll";
  return app;
}

/** A tab in `openTabs` (not shown). */
export function addTab(text: string, change: Partial<EditorTab> = {}): EditorTab {
  const tab: EditorTab = { ...makeUntitledTab(crypto.randomUUID()), text, savedText: text, ...change };
  editorState.openTabs.push(tab);
  return tab;
}

/** Numbered lines "line 1" … "line n". */
export function numberedLines(count: number): string {
  return Array.from({ length: count }, (_, index) => `line ${index + 1}`).join("\n");
}

/** Makes the tab active and shows it as a switch does, its two frames passed, with `#editor` focused (fake timers). */
export async function showSettled(tab: EditorTab): Promise<void> {
  editorState.activeTabId = tab.id;
  showTabInEditor(tab);
  await vi.advanceTimersToNextFrame();
  await vi.advanceTimersToNextFrame();
  el("editor").focus();
}

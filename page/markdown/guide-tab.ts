// The built-in guide's tab: one per window, read-only, opened after the
// tab it was asked from.
import { el } from "../ui";
import { editorState, type EditorTab, focusQuietly } from "../editor";
import { activateTab, openUntitledTab } from "../documents";
import { getMarkdownGuideLabel } from "./guide-document";

/** The guide tab's title in the interface language. */
export function getGuideTitle(): string {
  return getMarkdownGuideLabel("title");
}

export function openMarkdownGuide(source: EditorTab): void {
  const guide = editorState.openTabs.find((tab) => tab.markdownGuide);
  if (guide?.markdownGuide) {
    guide.markdownGuide.sourceTabId = source.id;
    activateTab(guide.id);
  } else {
    openUntitledTab(true);
  }
  focusQuietly(el("markdown-document"));
}

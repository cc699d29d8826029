// The Markdown view's texts in the interface language.
import { el, settingsState } from "../ui";
import { editorState } from "../editor";
import { getTabTitle } from "../documents";
import { updateMarkdownPreview } from "./markdown-view";
import { setMarkdownToggleState } from "./tab-toggle";
import { imageDialogText, markdownViewText } from "./view-texts";

function tabButton(tabId: string): HTMLElement | null {
  return [...el("tab-list").querySelectorAll<HTMLElement>("button.tab")].find((button) => button.dataset.tabId === tabId) ?? null;
}

function applyGuideTitle(): void {
  const guide = editorState.openTabs.find((tab) => tab.markdownGuide);
  const button = guide ? tabButton(guide.id) : null;
  if (!guide || !button) return;
  const title = getTabTitle(guide);
  const face = button.querySelector(".tab-title");
  if (face) face.textContent = title;
  button.title = title;
}

function applyToggleStates(): void {
  for (const toggle of el("tab-list").querySelectorAll<HTMLElement>(".markdown-preview-button")) {
    const tabId = toggle.parentElement?.querySelector<HTMLElement>("button.tab")?.dataset.tabId;
    const tab = editorState.openTabs.find((candidate) => candidate.id === tabId);
    if (tab) setMarkdownToggleState(toggle, tab.markdownView?.preview === true);
  }
}

export function applyMarkdownTexts(): void {
  const language = settingsState.uiLanguage;
  el("markdown-preview").setAttribute("aria-label", markdownViewText(language, "preview"));
  el("markdown-outline-title").textContent = markdownViewText(language, "outline");
  el("markdown-outline-resizer").setAttribute("aria-label", markdownViewText(language, "outline"));
  applyGuideTitle();
  updateMarkdownPreview();
  el("markdown-image-title").textContent = imageDialogText(language, "title");
  el("markdown-image-question").textContent = imageDialogText(language, "question");
  el("markdown-image-no").textContent = imageDialogText(language, "no");
  el("markdown-image-yes").textContent = imageDialogText(language, "yes");
  applyToggleStates();
}

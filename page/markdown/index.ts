// Markdown preview: the page surface.
export { markdownState } from "./state";
export { getGuideDocument, getMarkdownGuideLabel } from "./guide-document";
export { getGuideTitle, openMarkdownGuide } from "./guide-tab";
export { wireImageConsentDialog } from "./image-consent";
export { ensureMarkdownView, updateMarkdownPreview } from "./markdown-view";
export { endOutlineResize, setOutlineWidth, wireOutlineResizer } from "./outline-width";
export { connectMarkdownToPage } from "./page-hooks";
export { createPreviewThemePanel, placePreviewThemePanel } from "./theme-panel";
export { PREVIEW_THEME_TOOLTIP_KEY, previewThemeTooltipText, setThemeButtonMode } from "./theme-button";
export { addMarkdownTabToggle } from "./tab-toggle";
export { applyMarkdownTexts } from "./texts";
export { loadOutlineWidth, readOutlineWidth } from "./stored-width";
export { connectMarkdownToEditor } from "./wiring";

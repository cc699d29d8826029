// Markdown preview: the page surface.
export { markdownState } from "./state";
export { getGuideDocument, getMarkdownGuideLabel } from "./guide-document";
export { openMarkdownGuide } from "./guide-tab";
export { wireImageConsentDialog } from "./image-consent";
export { endOutlineResize, setOutlineWidth, wireOutlineResizer } from "./outline-width";
export { connectMarkdownToPage } from "./page-hooks";
export { createPreviewThemePanel, placePreviewThemePanel } from "./theme-panel";
export { PREVIEW_THEME_TOOLTIP_KEY, previewThemeTooltipText, setThemeButtonMode } from "./theme-button";
export { applyMarkdownTexts } from "./texts";
export { loadOutlineWidth, readOutlineWidth } from "./stored-width";
export { connectMarkdownToEditor } from "./wiring";

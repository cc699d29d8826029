// Markdown preview: the page surface.
//
// Built here: reading the stored outline width, the guide's text and labels.
// Everything marked "not built yet" is a placeholder that does nothing until
// the preview work replaces it.
import { readStoredText } from "../editor/storage";
import { settingsState } from "../editor/settings-state";
import { guideDocumentFor, markdownGuideLabels, type MarkdownGuideLabelKey } from "./guide/guide-texts";

export type { MarkdownGuide, MarkdownView } from "../editor/tab-record";

export type PreviewThemePanel = {
  panel: HTMLElement;
  toggle(): void;
  close(): void;
  refreshLabels(): void;
};

export const markdownState = {
  /** Width of the contents tree in pixels. */
  outlineWidth: 224,
  previewThemePanel: null as PreviewThemePanel | null,
  /** True while the theme button serves the preview theme. */
  previewThemeMode: false,
};

/** A finite stored width of at least 140 is clamped to 140..520; else 224. */
export function readOutlineWidth(stored: string | null): number {
  const width = stored === null || stored.trim() === "" ? Number.NaN : Number(stored);
  if (!Number.isFinite(width) || width < 140) return 224;
  return Math.min(520, width);
}

export function loadOutlineWidth(): number {
  return readOutlineWidth(readStoredText("editor.markdownOutlineWidth"));
}

/** Not built yet: there is no preview theme panel. */
export function createPreviewThemePanel(_options: { preview: HTMLElement; button: HTMLElement }): PreviewThemePanel | null {
  return null;
}

/** Not built yet. */
export function placePreviewThemePanel(): void {}
/** Not built yet. */
export function applyMarkdownTexts(): void {}
/** Not built yet. */
export function setThemeButtonMode(_previewShown: boolean): void {}

/** Not built yet: the remote image consent dialog's buttons. */
export function wireImageConsentDialog(): void {}
/** Not built yet: the press and move of the outline resizer. */
export function wireOutlineResizer(): void {}
/** Not built yet. */
export function endOutlineResize(_event: PointerEvent): void {}
/** Not built yet. */
export function setOutlineWidth(_width: number): void {}
/** Not built yet. */
export function openMarkdownGuide(_fromTab: unknown): void {}

/** The built-in guide's text in the interface language. */
export function getGuideDocument(): string {
  return guideDocumentFor(settingsState.uiLanguage);
}

/** A label of the guide in the interface language. */
export function getMarkdownGuideLabel(key: MarkdownGuideLabelKey): string {
  return (markdownGuideLabels[settingsState.uiLanguage] ?? markdownGuideLabels.en)[key];
}

/** Not built yet: renders the active tab's preview when it shows one. */
export function updateMarkdownPreview(): void {}
/** Not built yet: gives a `.md` tab its Markdown view state. */
export function ensureMarkdownView(_tab: unknown): void {}

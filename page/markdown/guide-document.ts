// The built-in guide in the interface language, and its labels.
import { settingsState } from "../ui";
import { guideDocumentFor, markdownGuideLabels, type MarkdownGuideLabelKey } from "./guide/guide-texts";

/** The built-in guide's text in the interface language. */
export function getGuideDocument(): string {
  return guideDocumentFor(settingsState.uiLanguage);
}

/** A label of the guide in the interface language. */
export function getMarkdownGuideLabel(key: MarkdownGuideLabelKey): string {
  return (markdownGuideLabels[settingsState.uiLanguage] ?? markdownGuideLabels.en)[key];
}

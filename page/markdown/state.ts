// The Markdown view's state, written only by this folder's modules.
import type { EditorTab } from "../editor";

export type PreviewThemePanel = {
  panel: HTMLElement;
  /** Whether a newly shown tab's contents tree starts expanded. */
  readonly autoExpandOutline: boolean;
  apply(): void;
  toggle(): void;
  close(focusButton?: boolean): void;
  refreshLabels(): void;
};

/** Folds and scroll of one tab's contents tree. */
export type PreviewOutlineState = { collapsed: Set<string>; scrollTop: number };
/** The answer to the remote-image question for one path and set of addresses. */
export type ImageConsent = { urls: string; approved: boolean };

export const markdownState = {
  /** Width of the contents tree in pixels. */
  outlineWidth: 224,
  outlineResizeDrag: null as { pointerX: number; width: number } | null,
  previewThemePanel: null as PreviewThemePanel | null,
  /** True while the theme button serves the preview theme. */
  previewThemeMode: false,
  /** The tab whose content the preview shows, and the text of its last render. */
  previewedTab: null as EditorTab | null,
  previewedText: null as string | null,
  /** The render still putting `previewedText` in place, or null once it is shown. */
  previewRun: null as { cancel: () => void; tab: EditorTab; autoExpand: boolean | undefined } | null,
  /** Receives the answer of the open image question. */
  pendingImageConsent: null as ((approved: boolean) => void) | null,
  imageLoadController: null as AbortController | null,
};

export const outlineStateByTab = new WeakMap<EditorTab, PreviewOutlineState>();
export const imageConsentByTab = new WeakMap<EditorTab, ImageConsent>();
/** The native side's answers for the remote images of each tab's document, by address: each is fetched once. */
export const imageRepliesByTab = new WeakMap<EditorTab, Map<string, Promise<unknown>>>();

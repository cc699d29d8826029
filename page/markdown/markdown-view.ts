// The Markdown view: for the active tab, whether the preview covers the
// editor, its render, task boxes that edit the source, and the positions
// kept per tab.
import { applyTextEdit, continueCoveredHighlight, type EditorTab, getActiveTab, getFileExtension } from "../editor";
import { documentsState, getTabTitle } from "../documents";
import { hideSuggestions } from "../tools";
import { el, part } from "../ui";
import { getGuideDocument } from "./guide-document";
import { askImageConsent, dropImageQuestion, loadShownImages, type ImageLoader } from "./image-consent";
import { setOutlineWidth } from "./outline-width";
import { loadPreviewChunk } from "./preview-chunk";
import { imageRepliesByTab, markdownState, outlineStateByTab } from "./state";
import { setThemeButtonMode } from "./theme-button";

const TASK_MARKS = new Set([" ", "x", "X", "\u00a0"]);

/** Gives a `.md` tab without a view one that starts in the preview. */
export function ensureMarkdownView(tab: EditorTab): void {
  if (tab.markdownView || getFileExtension(tab.path) !== "md") return;
  tab.markdownView = {
    preview: true,
    scrollTop: 0,
    editorView: {
      scrollTop: tab.scrollTop,
      scrollLeft: tab.scrollLeft,
      selectionStart: tab.selectionStart,
      selectionEnd: tab.selectionEnd,
      selectionDirection: "none",
      focusTarget: "editor",
    },
  };
}

/** The active tab when the preview is to show it. */
function tabToPreview(): EditorTab | null {
  const tab = getActiveTab();
  if (!tab || documentsState.compareViewOpen) return null;
  if (tab.markdownGuide) return tab;
  return tab.markdownView?.preview === true && getFileExtension(tab.path) === "md" ? tab : null;
}

function focusedTaskOffset(): string | null {
  const focused = document.activeElement;
  if (!(focused instanceof HTMLInputElement) || !el("markdown-document").contains(focused)) return null;
  return focused.getAttribute("data-markdown-task-offset");
}

function savePositions(tab: EditorTab | null): void {
  if (!tab) return;
  const scrollTop = el("markdown-document").scrollTop;
  if (tab.markdownView) tab.markdownView.scrollTop = scrollTop;
  if (tab.markdownGuide) tab.markdownGuide.scrollTop = scrollTop;
  const outline = outlineStateByTab.get(tab);
  if (outline) outline.scrollTop = el("markdown-outline").scrollTop;
}

/** The tree shows again once the new render has a heading; the same tab's tree stays meanwhile. */
function showSection(previewing: boolean, newTab: boolean): void {
  const workspace = part("editor-workspace");
  if (previewing) workspace.setAttribute("data-markdown-preview", "");
  else workspace.removeAttribute("data-markdown-preview");
  part("editor-area").inert = previewing;
  el("markdown-preview").hidden = !previewing;
  if (!newTab && previewing) return;
  el("markdown-outline").hidden = true;
  el("markdown-outline-resizer").hidden = true;
}

function isCurrent(tab: EditorTab, text: string): boolean {
  return markdownState.previewedTab === tab && markdownState.previewedText === text;
}

/** A tick of a task box: one undoable edit of the mark between its brackets. */
function toggleTask(tab: EditorTab, rendered: string, offset: number, checked: boolean): void {
  const view = tab.markdownView;
  if (getActiveTab() !== tab || tab.text !== rendered || view?.preview !== true) return;
  const mark = tab.text[offset];
  if (tab.text[offset - 1] !== "[" || tab.text[offset + 1] !== "]" || mark === undefined || !TASK_MARKS.has(mark)) return;
  const next = checked ? "x" : " ";
  if (mark === next) return;
  applyTextEdit(offset, offset + 1, next, view.editorView.selectionStart, view.editorView.selectionEnd);
}

function outlineStateOf(tab: EditorTab) {
  let state = outlineStateByTab.get(tab);
  if (!state) {
    state = { collapsed: new Set<string>(), scrollTop: 0 };
    outlineStateByTab.set(tab, state);
  }
  return state;
}

/** The tab's image loader: each address is fetched once for the document's life. */
function imageLoader(tab: EditorTab, chunk: Awaited<ReturnType<typeof loadPreviewChunk>>): ImageLoader {
  let replies = imageRepliesByTab.get(tab);
  if (!replies) {
    replies = new Map();
    imageRepliesByTab.set(tab, replies);
  }
  const kept = replies;
  return (images, signal) => chunk.loadMarkdownRemoteImages(images, signal, kept);
}

function showRawText(text: string, error: unknown): void {
  console.error("Failed to render Markdown preview.", error);
  const pre = document.createElement("pre");
  pre.textContent = text;
  el("markdown-document").replaceChildren(pre);
}

let widthFrame = 0;

/**
 * The tree shows from its first row on, so that its rows are laid out as
 * they come. Its width is fitted to the section at the next frame, whose
 * layout the section's width is read from: read now, it would lay out the
 * page once more in the middle of a build's slice.
 */
function showOutline(shown: boolean): void {
  el("markdown-outline").hidden = !shown;
  el("markdown-outline-resizer").hidden = !shown;
  if (typeof requestAnimationFrame === "undefined") return setOutlineWidth(markdownState.outlineWidth);
  if (widthFrame !== 0) return;
  widthFrame = requestAnimationFrame(() => {
    widthFrame = 0;
    setOutlineWidth(markdownState.outlineWidth);
  });
}

async function renderPreview(tab: EditorTab, text: string, autoExpand: boolean | undefined, focusOffset: string | null): Promise<void> {
  try {
    const chunk = await loadPreviewChunk();
    if (!isCurrent(tab, text)) return;
    const outline = outlineStateOf(tab);
    const loadImages = imageLoader(tab, chunk);
    const documentElement = el("markdown-document");
    const startScroll = documentElement.scrollTop;
    const run = chunk.startMarkdownPreview(text, {
      documentElement,
      outlineContainer: el("markdown-outline-items"),
      outlineView: el("markdown-outline"),
      folds: outline.collapsed,
      title: getTabTitle(tab),
      onToggleTask: tab.markdownGuide ? undefined : (offset, checked) => toggleTask(tab, text, offset, checked),
      autoExpandOutline: autoExpand,
      onOutlineShown: () => showOutline(true),
      onImagesPlaced: (images) => {
        if (isCurrent(tab, text)) loadShownImages(tab, images, loadImages);
      },
    });
    markdownState.previewRun = { cancel: run.cancel, tab, autoExpand };
    const result = await run.result;
    if (!result || !isCurrent(tab, text)) return;
    markdownState.previewRun = null;
    documentElement.removeAttribute("aria-busy");
    showOutline(result.hasOutline);
    el("markdown-outline").scrollTop = outline.scrollTop;
    // A long document shows while it is built: one the user scrolled meanwhile stays where it is.
    if (documentElement.scrollTop === startScroll) documentElement.scrollTop = (tab.markdownGuide ?? tab.markdownView)?.scrollTop ?? 0;
    if (focusOffset !== null) {
      const box = documentElement.querySelector<HTMLElement>(`input[data-markdown-task-offset="${focusOffset}"]`);
      box?.focus({ preventScroll: true });
    }
    askImageConsent(tab, result.images, loadImages);
  } catch (error) {
    if (isCurrent(tab, text)) {
      markdownState.previewRun = null;
      el("markdown-document").removeAttribute("aria-busy");
      showRawText(text, error);
    }
  }
}

/** Stops an unfinished render; answers the outline's auto-expand flag it was given, when it was for the tab. */
function cancelPreviewRun(tab: EditorTab | null): boolean | undefined {
  const running = markdownState.previewRun;
  markdownState.previewRun = null;
  running?.cancel();
  return running && running.tab === tab ? running.autoExpand : undefined;
}

/** Shows, renders again or hides the preview for the active tab. */
export function updateMarkdownPreview(): void {
  const tab = tabToPreview();
  const text = tab ? (tab.markdownGuide ? getGuideDocument() : tab.text) : null;
  setThemeButtonMode(tab !== null);
  if (tab === markdownState.previewedTab && text === markdownState.previewedText) return;
  const newTab = tab !== markdownState.previewedTab;
  // A newer text replaces an unfinished render, which may not have set the tab's folds yet.
  const unfinishedAutoExpand = cancelPreviewRun(tab);
  const focusOffset = focusedTaskOffset();
  dropImageQuestion();
  savePositions(markdownState.previewedTab);
  markdownState.previewedTab = tab;
  markdownState.previewedText = text;
  showSection(tab !== null, newTab);
  // The source's highlighting waited while the preview covered it.
  if (!tab) continueCoveredHighlight();
  // The same tab keeps its document, so the new render only replaces the blocks that changed.
  if (newTab || tab === null) {
    el("markdown-document").replaceChildren();
    el("markdown-outline-items").replaceChildren();
  }
  if (!tab || text === null) {
    el("markdown-document").removeAttribute("aria-busy");
    return;
  }
  // Until the render is in place: a long document shows block by block.
  el("markdown-document").setAttribute("aria-busy", "true");
  hideSuggestions();
  const autoExpand = newTab ? (markdownState.previewThemePanel?.autoExpandOutline ?? true) : unfinishedAutoExpand;
  void renderPreview(tab, text, autoExpand, focusOffset);
}

// The preview/source toggle beside every `.md` tab, and switching between
// the two with the source editor's view kept and put back.
import {
  captureTabViewState,
  commitEditorToTab,
  documentScroller,
  type EditorTab,
  editorState,
  getActiveTab,
  type MarkdownEditorView,
  setDocumentSelection,
  setHorizontalScroll,
  syncEditorScroll,
  syncLineNumberScroll,
  wrapTopOf,
} from "../editor";
import { activateTab, captureEditorView, finishPendingTabSwitch } from "../documents";
import { BookOpen, Pencil, createElement } from "lucide";
import { el, settingsState } from "../ui";
import { updateMarkdownPreview } from "./markdown-view";
import { markdownViewText } from "./view-texts";

export function setMarkdownToggleState(button: HTMLElement, previewShowing: boolean): void {
  const label = markdownViewText(settingsState.uiLanguage, previewShowing ? "edit" : "preview");
  button.title = label;
  button.setAttribute("aria-label", label);
  button.setAttribute("aria-pressed", String(previewShowing));
  const [node, name] = previewShowing ? [Pencil, "pencil"] : [BookOpen, "book-open"];
  button.replaceChildren(createElement(node, { class: `lucide lucide-${name}`, "aria-hidden": "true", focusable: "false" }));
}

/** The tab's own scroll and selection, as the source view to go back to. */
function recordedView(tab: EditorTab): MarkdownEditorView {
  return {
    scrollTop: tab.scrollTop,
    scrollLeft: tab.scrollLeft,
    selectionStart: tab.selectionStart,
    selectionEnd: tab.selectionEnd,
    selectionDirection: "none",
    focusTarget: "editor",
  };
}

function showSource(tab: EditorTab, view: MarkdownEditorView): void {
  // The hidden source kept the tab's scroll and, in wrap mode, the line at
  // its top; the rows above that line may have been drawn anew since, with
  // other heights, so a wrapped tab goes back to that line, not to the offset.
  const wrapTop = wrapTopOf(tab);
  if (wrapTop === null) tab.scrollTop = view.scrollTop;
  tab.scrollLeft = view.scrollLeft;
  el<HTMLTextAreaElement>("editor").focus({ preventScroll: true });
  documentScroller().scrollTop = wrapTop ?? view.scrollTop;
  setHorizontalScroll(view.scrollLeft);
  syncEditorScroll();
  syncLineNumberScroll();
  // The kept selection comes back through the selection dispatch; the view lays the input line over it, which takes the
  // focus from #editor. A tab show still under way puts the selection and the focus back itself once its rows are drawn.
  setDocumentSelection(view.selectionStart, view.selectionEnd, view.selectionDirection, editorState.tabSwitchInProgress ? undefined : "show");
}

function toggleMarkdownPreview(tab: EditorTab, button: HTMLElement): void {
  const active = getActiveTab() === tab;
  if (active) finishPendingTabSwitch();
  const view = tab.markdownView;
  if (!view) return;
  const show = (): void => {
    if (active) updateMarkdownPreview();
    else activateTab(tab.id);
  };
  if (view.preview) {
    view.preview = false;
    show();
    setMarkdownToggleState(button, false);
    showSource(tab, view.editorView);
    return;
  }
  // The tab's record, and the line at the top of a wrapped view, stay as the source is left.
  if (active) captureTabViewState();
  const editorView = active ? captureEditorView() : recordedView(tab);
  tab.markdownView = { preview: true, scrollTop: view.scrollTop, editorView };
  if (active) commitEditorToTab();
  show();
  setMarkdownToggleState(button, true);
  button.focus({ preventScroll: true });
}

/** Wraps a `.md` tab's button with its toggle; answers the element to insert. */
export function addMarkdownTabToggle(tab: EditorTab, button: HTMLElement): HTMLElement {
  const shell = document.createElement("div");
  shell.className = "markdown-tab-shell";
  button.classList.add("tab-with-markdown-preview");
  const toggle = document.createElement("button");
  toggle.type = "button";
  toggle.className = "markdown-preview-button";
  toggle.setAttribute("aria-controls", "markdown-preview");
  toggle.addEventListener("mousedown", (event) => {
    if (event.button === 0) event.preventDefault();
  });
  toggle.addEventListener("click", (event) => {
    event.stopPropagation();
    toggleMarkdownPreview(tab, toggle);
  });
  setMarkdownToggleState(toggle, tab.markdownView?.preview === true);
  shell.append(button, toggle);
  return shell;
}

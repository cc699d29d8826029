// The suggestion list under the caret: computed after each trigger input,
// driven by its keys, and accepted through the editor's one edit path (one
// undo step). Labels reach the page as text. It follows the editor's events
// (see `followEditorInSuggestions`).
import {
  applyTextEdit,
  clamp,
  cssNumber,
  documentScroller,
  type EditorTab,
  findTextPosition,
  getActiveTab,
  getEditorSelection,
  getFileExtension,
  getHorizontalScroll,
  getLineNumberAt,
  getLineStartOffset,
  isEditorComposing,
  isEditorFocused,
  isWrapMode,
  measureCharWidth,
  modelOf,
  multiCaretRanges,
  onDocumentEdit,
  onSelectionDispatch,
  onViewUpdate,
  type SelectionRange,
  type TextReplacement,
  type TypedInput,
} from "../../editor";
import { el, setHidden, settingsState } from "../../ui";
import { buildClosingTag, findOpenTag } from "./closing-tag";
import { suggestionKindLabels } from "./kind-labels";
import { isMarkupExtension, suggestionItemsAt, type SuggestionItem } from "./word-suggestions";

const suggestState = {
  suggestionItems: [] as SuggestionItem[],
  activeSuggestionIndex: 0,
  suggestionGeneration: 0,
  /** An update is on its way (a trigger was typed and the list is not worked out yet). */
  suggestionPending: false,
  /** The caret the shown list was worked out at; -1 while none is shown. */
  suggestionCaret: -1,
};

const panel = (): HTMLElement => el("suggest-panel");

const TRIGGER = /^[A-Za-z0-9_-]$/;

/** Whether a typed input opens suggestions: one word character or "/" typed, outside a composition. */
function isSuggestTrigger(input: TypedInput): boolean {
  if (input.composing || input.inputType !== "insertText") return false;
  const data = input.data ?? "";
  return data === "/" || TRIGGER.test(data);
}

/**
 * The list follows the editor: every input typed into the active tab opens
 * it (a trigger) or closes it (anything else, a paste too); a caret the user
 * moved closes it once the selection synchronisation finds it away from
 * where the list was worked out (the typed trigger's own caret keeps it,
 * however late the synchronisation comes), or at once while find
 * holds the input line off a match; a scroll takes it along with the caret;
 * a tab shown closes it. Its keys (arrows, Enter, Tab, Escape) it takes
 * itself on their way to the text areas.
 */
export function followEditorInSuggestions(): () => void {
  const stopEdits = onDocumentEdit((_tab, _delta, notice) => {
    if (!notice.active || !notice.input) return;
    if (isSuggestTrigger(notice.input)) scheduleSuggestions();
    else hideSuggestions();
  });
  const stopMoves = onSelectionDispatch((_tab, update) => {
    if (update.view === "hide") hideSuggestions();
    else if (update.view === "sync" && !suggestState.suggestionPending && movedFromList(update.primary ?? getEditorSelection())) {
      hideSuggestions();
    }
  });
  const stopViews = onViewUpdate((update) => {
    if (update === "scrolled" && !panel().hidden) positionSuggestPanel(getEditorSelection());
    else if (update === "shown") hideSuggestions();
  });
  // Captured on the way to either text area (the page may not be built yet): the list takes its keys before the
  // editor's key rules see them.
  document.addEventListener("keydown", takeListKey, true);
  return () => {
    stopEdits();
    stopMoves();
    stopViews();
    document.removeEventListener("keydown", takeListKey, true);
  };
}

/** A key on its way to `#editor` or the input line that the open list takes goes no further. */
function takeListKey(event: KeyboardEvent): void {
  const id = (event.target as Element | null)?.id;
  // Keys an input method takes (key code 229 in WebKitGTK) are the composition's.
  if ((id !== "editor" && id !== "input-line-editor") || event.isComposing || event.keyCode === 229) return;
  if (handleSuggestionKey(event)) event.stopPropagation();
}

function computeSuggestions(tab: EditorTab, selection: SelectionRange): SuggestionItem[] {
  if (settingsState.behaviorSettings.suggestMode === "none" || multiCaretRanges().length >= 2) return [];
  if (selection.start !== selection.end) return [];
  // Read through the tab's buffer: the words around the caret, never the whole text.
  return suggestionItemsAt(modelOf(tab).buffer, selection.end, getFileExtension(tab.path));
}

/** Whether `selection` is not the caret the shown list was worked out at. */
function movedFromList(selection: SelectionRange): boolean {
  return selection.start !== selection.end || selection.end !== suggestState.suggestionCaret;
}

export function hideSuggestions(): void {
  suggestState.suggestionGeneration += 1;
  suggestState.suggestionPending = false;
  suggestState.suggestionCaret = -1;
  suggestState.suggestionItems = [];
  suggestState.activeSuggestionIndex = 0;
  const list = panel();
  setHidden(list, true);
  if (list.firstChild) list.replaceChildren();
}

function scheduleSuggestions(): void {
  suggestState.suggestionPending = true;
  const generation = ++suggestState.suggestionGeneration;
  setTimeout(() => updateSuggestions(generation), 0);
}

function updateSuggestions(generation: number): void {
  if (suggestState.suggestionGeneration !== generation) return;
  suggestState.suggestionPending = false;
  const tab = getActiveTab();
  if (!tab || !isEditorFocused() || isEditorComposing()) {
    hideSuggestions();
    return;
  }
  const selection = getEditorSelection();
  const items = computeSuggestions(tab, selection);
  if (items.length === 0) {
    hideSuggestions();
    return;
  }
  suggestState.suggestionItems = items;
  suggestState.suggestionCaret = selection.end;
  suggestState.activeSuggestionIndex = clamp(suggestState.activeSuggestionIndex, 0, items.length - 1);
  renderSuggestions();
  panel().hidden = false;
  positionSuggestPanel(selection);
}

function renderSuggestions(): void {
  const labels = suggestionKindLabels[settingsState.uiLanguage];
  const buttons = suggestState.suggestionItems.map((item, index) => {
    const button = document.createElement("button");
    button.type = "button";
    button.className = "suggest-item";
    button.setAttribute("role", "option");
    button.dataset.index = String(index);
    const active = String(index === suggestState.activeSuggestionIndex);
    button.dataset.active = active;
    button.setAttribute("aria-selected", active);
    const label = document.createElement("span");
    label.className = "suggest-label";
    label.textContent = item.label;
    const kind = document.createElement("small");
    kind.className = "suggest-kind";
    kind.textContent = labels[item.kind];
    button.append(label, kind);
    button.addEventListener("mousedown", (event) => {
      event.preventDefault();
      acceptSuggestion(index);
    });
    return button;
  });
  panel().replaceChildren(...buttons);
}

function moveSuggestion(step: number): void {
  const count = suggestState.suggestionItems.length;
  suggestState.activeSuggestionIndex = (suggestState.activeSuggestionIndex + step + count) % count;
  for (const button of panel().querySelectorAll<HTMLElement>(".suggest-item")) {
    const active = String(Number(button.dataset.index) === suggestState.activeSuggestionIndex);
    button.dataset.active = active;
    button.setAttribute("aria-selected", active);
    if (active === "true") button.scrollIntoView?.({ block: "nearest" });
  }
}

function acceptSuggestion(index: number): void {
  const item = suggestState.suggestionItems[index];
  if (!item || !getActiveTab()) return;
  hideSuggestions();
  const caret = item.replaceStart + item.insertText.length;
  applyTextEdit(item.replaceStart, item.replaceEnd, item.insertText, caret, caret);
}

/** The list's keys, true when it took this one (its default prevented). */
function handleSuggestionKey(event: KeyboardEvent): boolean {
  const count = suggestState.suggestionItems.length;
  if (panel().hidden || count === 0) return false;
  if (event.key === "ArrowDown") moveSuggestion(1);
  else if (event.key === "ArrowUp") moveSuggestion(-1);
  else if (event.key === "Enter") acceptSuggestion(suggestState.activeSuggestionIndex);
  else if (event.key === "Tab" && count === 1 && !event.shiftKey) acceptSuggestion(0);
  else if (event.key === "Tab") moveSuggestion(event.shiftKey ? -1 : 1);
  else if (event.key === "Escape") hideSuggestions();
  else return false;
  event.preventDefault();
  return true;
}

/**
 * In mode "auto-close-tag", "/" typed at the caret right after "<" completes
 * the closing tag of the open element: the replacement of [start, caret), or
 * null. The editor writes it.
 */
export function closingTagAt(tab: EditorTab, caret: number): TextReplacement | null {
  if (settingsState.behaviorSettings.suggestMode !== "auto-close-tag") return null;
  if (caret === 0 || !isMarkupExtension(getFileExtension(tab.path)) || tab.text[caret - 1] !== "<") return null;
  const tag = findOpenTag(tab.text.slice(0, caret - 1));
  if (!tag) return null;
  const closing = buildClosingTag(tab.text, caret - 1, tag);
  return { start: closing.replaceStart, end: caret, text: closing.text };
}

/** The x and bottom of the character before the caret in a wrapped row, or null when it cannot be measured. */
function measureWrappedCaret(line: number, column: number): { x: number; bottom: number } | null {
  const row = el("highlight-layer").querySelector(`[data-line="${line}"]`);
  if (!row) return null;
  const range = document.createRange();
  const at = findTextPosition(row, Math.max(0, column - 1));
  const to = findTextPosition(row, column === 0 ? 1 : column);
  range.setStart(at.node, at.offset);
  range.setEnd(to.node, to.offset);
  const box = range.getBoundingClientRect();
  if (!box.height) return null;
  return { x: column === 0 ? box.left : box.right, bottom: box.bottom };
}

function positionSuggestPanel(selection: SelectionRange): void {
  const tab = getActiveTab();
  if (!tab) return;
  const list = panel();
  const caret = selection.end;
  const line = getLineNumberAt(tab.text, caret);
  const column = caret - getLineStartOffset(tab.text, line);
  const { innerWidth, innerHeight } = window;
  if (isWrapMode()) {
    const point = measureWrappedCaret(line, column);
    if (point) {
      list.style.left = `${clamp(point.x, 8, Math.max(8, innerWidth - list.offsetWidth - 8))}px`;
      list.style.top = `${clamp(point.bottom, 8, Math.max(8, innerHeight - list.offsetHeight - 8))}px`;
      return;
    }
  }
  const editor = el<HTMLTextAreaElement>("editor");
  const style = getComputedStyle(editor);
  const scroller = documentScroller();
  const box = scroller.getBoundingClientRect();
  const lineHeight = cssNumber(style.lineHeight, 24);
  const left = box.left + cssNumber(style.paddingLeft, 0) + column * measureCharWidth(style) - getHorizontalScroll();
  const top = box.top + cssNumber(style.paddingTop, 0) + line * lineHeight - scroller.scrollTop;
  list.style.left = `${clamp(left, 8, innerWidth - 240)}px`;
  list.style.top = `${clamp(top, 8, innerHeight - 220)}px`;
}

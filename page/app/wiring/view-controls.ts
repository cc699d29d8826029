// Focus and selection, the font and line controls, the line tools and the
// toolbar popovers of snippets, symbols and colours.
import {
  editSnippet,
  deleteSnippet,
  renderSymbolsPanel,
  saveSnippetForm,
  showSnippetList,
  toggleSymbolsPanel,
  toolsState,
} from "../../tools";
import {
  applyNonMonospaceFont,
  askNonMonospaceFont,
  cancelNonMonospaceFont,
  changeFontScale,
  changeLetterSpacing,
  changeLineHeight,
  isMonospaceFont,
  loadFontChoices,
  renderColorPicker,
  revealSelectedFont,
  setFontFamily,
  setFontWeight,
  setPickedColor,
} from "../../settings";
import { settingsState, el } from "../../ui";
import {
  alignSelectedOperators,
  convertSelectionIndentation,
  endMinimapDrag,
  isEditorFocused,
  onWindowResize,
  scheduleSelectionSync,
} from "../../editor";
import { on, onBackdrop, popover, stopping } from "./listen";

/** The colour code typed into the colour field, or null while it is not a full code. */
function parseTypedColor(value: string): string | null {
  const code = value.trim().toUpperCase();
  return /^#[0-9a-fA-F]{6}$/.test(code) ? code : null;
}

function onFontFamilyChange(select: HTMLSelectElement): void {
  const family = select.value;
  if (family === "" || family === settingsState.fontFamily) return;
  if (isMonospaceFont(family)) setFontFamily(family);
  else askNonMonospaceFont(family);
}

function wireFontControls(): void {
  on("font-decrease", "click", () => changeFontScale(-5));
  on("font-increase", "click", () => changeFontScale(5));
  popover("line-height-button", "line-height-panel");
  on("line-height-decrease", "click", stopping(() => changeLineHeight(-0.05)));
  on("line-height-increase", "click", stopping(() => changeLineHeight(0.05)));
  on("align-selection-button", "click", () => alignSelectedOperators());
  popover("font-settings-button", "font-settings-panel", () => void loadFontChoices());
  const family = el<HTMLSelectElement>("font-family-select");
  family.addEventListener("change", () => onFontFamilyChange(family));
  family.addEventListener("pointerdown", () => revealSelectedFont());
  family.addEventListener("focus", () => revealSelectedFont());
  on("non-monospace-font-cancel", "click", () => cancelNonMonospaceFont());
  on("non-monospace-font-apply", "click", () => applyNonMonospaceFont());
  onBackdrop("non-monospace-font-modal", cancelNonMonospaceFont);
  on("font-weight-select", "change", (event) => setFontWeight(Number((event.target as HTMLSelectElement).value)));
  on("letter-spacing-decrease", "click", stopping(() => changeLetterSpacing(-0.1)));
  on("letter-spacing-increase", "click", stopping(() => changeLetterSpacing(0.1)));
}

function wireToolPopovers(): void {
  popover("color-button", "color-panel", renderColorPicker);
  popover("snippets-button", "snippets-panel", showSnippetList);
  on("snippet-register", "click", () => editSnippet(null));
  on("snippet-save", "click", () => saveSnippetForm());
  on("snippet-delete", "click", () => deleteSnippet());
  on("snippet-cancel", "click", () => showSnippetList());
  on("symbols-button", "click", stopping(() => toggleSymbolsPanel()));
  on("symbols-search", "input", (event) => {
    toolsState.symbolsFilter = (event.target as HTMLInputElement).value;
    renderSymbolsPanel();
  });
  popover("indent-convert-button", "indent-convert-panel");
  on("indent-convert-to-tabs", "click", () => convertSelectionIndentation("tabs"));
  on("indent-convert-to-spaces", "click", () => convertSelectionIndentation("spaces"));
  on("color-value", "input", (event) => {
    const color = parseTypedColor((event.target as HTMLInputElement).value);
    if (color) setPickedColor(color);
  });
}

/** Runs where the focus memory registers its document and window focus listeners. */
export function registerViewControlListeners(registerFocusListeners: () => void): void {
  const minimap = el("minimap-scroll-content");
  minimap.addEventListener("pointerup", endMinimapDrag);
  minimap.addEventListener("pointercancel", endMinimapDrag);
  registerFocusListeners();
  window.addEventListener("resize", onWindowResize);
  on("editor", "select", () => scheduleSelectionSync());
  document.addEventListener("selectionchange", () => {
    if (isEditorFocused()) scheduleSelectionSync();
  });
  wireFontControls();
  wireToolPopovers();
}

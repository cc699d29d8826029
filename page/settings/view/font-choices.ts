// The font list of the font panel: filled once per page life from the preset
// and installed fonts, the proportional ones in a group of their own, and
// always showing the family in effect.
import { el, settingsState } from "../../ui";
import { editorState } from "../../editor";
import { invoke } from "../../shell";
import { getSettingsText } from "../settings-texts";
import { buildFontChoices, initialFontChoices, type FontChoice, type FontGroupPart } from "./font-choices-list";
import { isMonospaceFamily } from "./font-family";

const fontList = { loaded: false, loading: null as Promise<void> | null };

const groupTexts: Readonly<Partial<Record<FontGroupPart, "nonMonospaceFonts" | "nonMonospaceFontGroupNote">>> = {
  header: "nonMonospaceFonts",
  note: "nonMonospaceFontGroupNote",
};

function fontSelect(): HTMLSelectElement {
  return el<HTMLSelectElement>("font-family-select");
}

/** Measured in the editor's canvas context; by name when there is none. */
export function isMonospaceFont(value: string): boolean {
  return isMonospaceFamily(value, editorState.measureContext);
}

function choiceOption(choice: FontChoice): HTMLOptionElement {
  const option = document.createElement("option");
  option.value = choice.value;
  option.textContent = choice.label;
  if (choice.group) {
    option.disabled = true;
    option.dataset.fontGroup = choice.group;
  }
  return option;
}

function showChoices(choices: readonly FontChoice[]): void {
  fontSelect().replaceChildren(...choices.map(choiceOption));
  refreshFontGroupTexts();
}

function shownChoices(): FontChoice[] {
  return [...fontSelect().options].map((option) => {
    const group = option.dataset.fontGroup as FontGroupPart | undefined;
    return group ? { label: option.textContent ?? "", value: option.value, group } : { label: option.textContent ?? "", value: option.value };
  });
}

/** The header and note of the proportional group in the interface language. */
export function refreshFontGroupTexts(): void {
  for (const option of fontSelect().querySelectorAll<HTMLOptionElement>("option[data-font-group]")) {
    const key = groupTexts[option.dataset.fontGroup as FontGroupPart];
    if (key) option.textContent = getSettingsText(key);
  }
}

/** Selects the choice of the family in effect, adding "Current: " and the family when none has it. */
export function selectCurrentFont(): void {
  const select = fontSelect();
  if (select.options.length === 0) showChoices(initialFontChoices);
  const family = settingsState.fontFamily;
  let option = [...select.options].find((candidate) => !candidate.disabled && candidate.value === family);
  if (!option) {
    option = choiceOption({ label: `Current: ${family}`, value: family });
    select.append(option);
  }
  option.selected = true;
}

/** Shows the family in effect, then scrolls its choice to the top of the list. */
export function revealSelectedFont(): void {
  selectCurrentFont();
  requestAnimationFrame(() => {
    const select = fontSelect();
    const option = select.options[select.selectedIndex];
    if (option) select.scrollTop = option.offsetTop;
  });
}

async function fillFontChoices(): Promise<void> {
  const previous = shownChoices();
  try {
    const installed = await invoke<unknown>("installed_font_families");
    if (!Array.isArray(installed)) throw new TypeError("installed_font_families answered no list.");
    const names = installed.filter((name): name is string => typeof name === "string");
    showChoices(buildFontChoices(names, isMonospaceFont, settingsState.fontFamily));
    fontList.loaded = true;
  } catch (error) {
    console.warn("Failed to load installed fonts.", error);
    showChoices(previous);
  } finally {
    fontList.loading = null;
    selectCurrentFont();
  }
}

/** Once per page life after a success; an opening during a load waits for that load. */
export function loadFontChoices(): Promise<void> {
  if (fontList.loaded) return Promise.resolve();
  fontList.loading ??= fillFontChoices();
  return fontList.loading;
}

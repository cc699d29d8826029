// The preview theme panel: colours, sizes and spacing of the preview, its
// code blocks and its contents tree, applied at once and stored.
import { el, readStoredText, settingsState } from "../ui";
import { markdownPageHooks } from "./page-hooks";
import {
  PREVIEW_THEME_STORAGE_KEY,
  isStepDisabled,
  normalizeColor,
  normalizePreviewTheme,
  previewNumberRanges,
  previewThemeSections,
  previewThemeVariables,
  sectionKeys,
  stepThemeNumber,
  type MarkdownPreviewTheme,
  type PreviewColorKey,
  type PreviewNumberKey,
  type PreviewThemeSection,
} from "./preview-theme";
import { getPreviewThemeLabels, type PreviewThemeLabels } from "./preview-theme-labels";
import { markdownState, type PreviewThemePanel } from "./state";

type PanelParts = { preview: HTMLElement; button: HTMLElement };

function storeTheme(theme: MarkdownPreviewTheme): void {
  try {
    window.localStorage.setItem(PREVIEW_THEME_STORAGE_KEY, JSON.stringify(theme));
  } catch (error) {
    console.warn("Failed to save Markdown preview settings.", error);
  }
}

function element<K extends keyof HTMLElementTagNameMap>(tag: K, className?: string, text?: string): HTMLElementTagNameMap[K] {
  const node = document.createElement(tag);
  if (className) node.className = className;
  if (text !== undefined) node.textContent = text;
  return node;
}

export function createPreviewThemePanel({ preview, button }: PanelParts): PreviewThemePanel {
  const panel = element("div");
  panel.id = "markdown-theme-panel";
  panel.setAttribute("role", "dialog");
  panel.setAttribute("aria-labelledby", "markdown-theme-title");
  panel.hidden = true;
  let loaded: MarkdownPreviewTheme | null = null;

  /** Read once, on first use, and written back complete at once. */
  const theme = (): MarkdownPreviewTheme => {
    if (!loaded) {
      loaded = normalizePreviewTheme(readStoredText(PREVIEW_THEME_STORAGE_KEY));
      storeTheme(loaded);
    }
    return loaded;
  };
  const labels = (): PreviewThemeLabels => getPreviewThemeLabels(settingsState.uiLanguage);
  const apply = (): void => {
    for (const [name, value] of previewThemeVariables(theme())) preview.style.setProperty(name, value);
  };
  const changed = (): void => {
    storeTheme(theme());
    apply();
  };

  function colorRow(section: PreviewThemeSection, key: PreviewColorKey): HTMLElement {
    const record = theme()[section] as Record<string, string | number>;
    const row = element("div", "markdown-theme-color-row");
    row.dataset.mdField = key;
    const name = `${labels()[section]} ${labels()[key]}`;
    const picker = element("input");
    picker.type = "color";
    picker.setAttribute("aria-label", name);
    const field = element("input");
    field.type = "text";
    field.maxLength = 7;
    field.spellcheck = false;
    field.setAttribute("aria-label", `${name} HEX`);
    const show = (): void => {
      picker.value = String(record[key]).toLowerCase();
      field.value = String(record[key]);
    };
    const commit = (value: string): void => {
      const color = normalizeColor(value);
      if (color !== null) {
        record[key] = color;
        changed();
      }
      show();
    };
    picker.addEventListener("input", () => commit(picker.value));
    field.addEventListener("change", () => commit(field.value));
    show();
    row.append(element("span", "markdown-theme-label", labels()[key]), picker, field);
    return row;
  }

  function metricRow(section: PreviewThemeSection, key: PreviewNumberKey): HTMLElement {
    const record = theme()[section] as Record<string, string | number>;
    const row = element("div", "markdown-theme-metric-row");
    row.dataset.mdField = key;
    const name = `${labels()[section]} ${labels()[key]}`;
    const down = element("button", "markdown-theme-step", "−");
    const up = element("button", "markdown-theme-step", "+");
    down.type = up.type = "button";
    down.setAttribute("aria-label", `${name} ${labels().decrease}`);
    up.setAttribute("aria-label", `${name} ${labels().increase}`);
    const value = element("span", "markdown-theme-value");
    const show = (): void => {
      const current = Number(record[key]);
      value.textContent = `${current}${previewNumberRanges[key].unit}`;
      down.disabled = isStepDisabled(key, current, -1);
      up.disabled = isStepDisabled(key, current, 1);
    };
    const step = (direction: -1 | 1): void => {
      record[key] = stepThemeNumber(key, Number(record[key]), direction);
      changed();
      show();
    };
    down.addEventListener("click", () => step(-1));
    up.addEventListener("click", () => step(1));
    show();
    row.append(element("span", "markdown-theme-label", labels()[key]), down, value, up);
    return row;
  }

  function build(): void {
    const header = element("div", "markdown-theme-header");
    const title = element("h2", "markdown-theme-title", labels().title);
    title.id = "markdown-theme-title";
    const closeButton = element("button", "markdown-theme-close", "×");
    closeButton.type = "button";
    closeButton.setAttribute("aria-label", labels().close);
    closeButton.addEventListener("click", () => close(true));
    header.append(title, closeButton);
    const sets = previewThemeSections.map((section) => {
      const set = element("fieldset", "markdown-theme-section");
      set.dataset.mdSection = section;
      set.append(element("legend", undefined, labels()[section]));
      const { colors, numbers } = sectionKeys(section);
      for (const key of colors) set.append(colorRow(section, key));
      for (const key of numbers) set.append(metricRow(section, key));
      return set;
    });
    const checkboxRow = element("label", "markdown-theme-checkbox");
    const box = element("input");
    box.type = "checkbox";
    box.checked = theme().autoExpandOutline;
    box.addEventListener("change", () => {
      theme().autoExpandOutline = box.checked;
      storeTheme(theme());
    });
    checkboxRow.append(box, element("span", undefined, labels().autoExpandOutline));
    panel.replaceChildren(header, ...sets, checkboxRow, element("p", "markdown-theme-note", labels().saved));
  }

  function close(focusButton = false): void {
    panel.hidden = true;
    if (focusButton) button.focus({ preventScroll: true });
  }

  document.addEventListener("click", (event) => {
    const target = event.target instanceof Node ? event.target : null;
    if (!panel.hidden && target && !panel.contains(target) && !button.contains(target)) close();
  });
  document.addEventListener(
    "keydown",
    (event) => {
      if (panel.hidden || event.key !== "Escape") return;
      event.preventDefault();
      event.stopImmediatePropagation();
      close(true);
    },
    { capture: true },
  );

  return {
    panel,
    get autoExpandOutline() {
      return theme().autoExpandOutline;
    },
    apply,
    close,
    refreshLabels: () => {
      if (!panel.hidden) build();
    },
    toggle: () => {
      if (!panel.hidden) {
        close();
        return;
      }
      apply();
      build();
      panel.hidden = false;
    },
  };
}

/** Places the open panel under the theme button, no taller than the window allows. */
export function placePreviewThemePanel(): void {
  const panel = markdownState.previewThemePanel?.panel;
  if (!panel) return;
  markdownPageHooks.placePopoverBelow(el("syntax-theme-button"), panel);
  const top = panel.getBoundingClientRect().top;
  panel.style.maxHeight = `${Math.max(80, window.innerHeight - top - 8)}px`;
}

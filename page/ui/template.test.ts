import { beforeEach, describe, expect, it } from "vitest";
import layerCss from "../styles/editor-layers.css?raw";
import { pageIcons, replaceIconPlaceholders } from "./icons";
import { ADDRESSED_IDS } from "../test-support/template-ids.fixture";
import { mountTestPage } from "../test-support/test-page";

const TOOLTIP_KEYS: ReadonlyArray<[string, string]> = [
  ["new-file", "newFile"],
  ["open-file", "openFile"],
  ["open-folder", "openFolder"],
  ["save-file", "saveFile"],
  ["save-file-as", "saveFileAs"],
  ["diff-button", "fileCompare"],
  ["font-decrease", "decreaseFontSize"],
  ["font-increase", "increaseFontSize"],
  ["line-height-button", "lineHeight"],
  ["line-height-decrease", "decreaseLineHeight"],
  ["line-height-increase", "increaseLineHeight"],
  ["align-selection-button", "alignSelection"],
  ["font-settings-button", "fontSettings"],
  ["color-button", "insertColor"],
  ["syntax-theme-button", "syntaxTheme"],
  ["lsp-button", "lspTools"],
  ["snippets-button", "snippets"],
  ["symbols-button", "symbols"],
  ["indent-convert-button", "indentConvert"],
  ["shortcuts-button", "shortcuts"],
  ["app-settings-button", "settings"],
  ["language-button", "language"],
  ["refresh-folder-tree", "refreshFolderTree"],
  ["toggle-ignored-folders", "showIgnoredFolders"],
  ["close-folder", "closeFolder"],
  ["refresh-minimap", "refreshMinimap"],
  ["minimap-close", "minimapClose"],
  ["minimap-open", "minimapOpen"],
];

const HIDDEN_AT_START = [
  "toolbar-scroll-left",
  "toolbar-scroll-right",
  "language-menu",
  "suggest-panel",
  "input-line-selection-surface",
  "input-line-editor",
  "input-line-whitespace-layer",
  "editor-horizontal-scrollbar",
  "markdown-preview",
  "diff-area",
  "syntax-error-count",
  "format-panel",
  "replace-panel",
  "large-file-modal",
  "lsp-install-modal",
  "non-monospace-font-modal",
  "contact-modal",
  "app-update-modal",
  "distribution-migration-modal",
  "distribution-settings-success-modal",
  "external-change-modal",
  "diff-no-difference-modal",
  "path-entry-modal",
  "app-tooltip",
  "tab-drag-preview",
];

let app: HTMLElement;
beforeEach(() => {
  app = mountTestPage();
});

describe("page template", () => {
  it("holds every addressed element exactly once", () => {
    const missing = ADDRESSED_IDS.filter((id) => app.querySelectorAll(`[id="${id}"]`).length !== 1);
    expect(missing).toEqual([]);
  });

  it("has no duplicate ids at all", () => {
    const ids = [...app.querySelectorAll("[id]")].map((element) => element.id);
    expect(ids.length).toBe(new Set(ids).size);
  });

  it.each(TOOLTIP_KEYS)("#%s carries tooltip key %s", (id, key) => {
    expect(document.getElementById(id)?.dataset.tooltipKey).toBe(key);
  });

  it.each(HIDDEN_AT_START)("#%s starts hidden", (id) => {
    expect(document.getElementById(id)?.hidden).toBe(true);
  });

  it("puts the regions in order under one main element", () => {
    const shell = app.firstElementChild as HTMLElement;
    expect(shell.tagName).toBe("MAIN");
    expect(shell.className).toBe("editor-shell");
    const order = [".topbar", ".workspace-shell", "#drop-overlay", "#markdown-image-dialog", ".statusbar", "#replace-panel", "#large-file-modal", "#path-entry-modal", "#folder-context-menu", "#tab-context-menu", "#app-tooltip", "#tab-drag-preview"];
    const positions = order.map((selector) => [...shell.children].indexOf(shell.querySelector(`:scope > ${selector}`) as Element));
    expect(positions.every((position) => position >= 0)).toBe(true);
    expect([...positions].sort((a, b) => a - b)).toEqual(positions);
  });

  it("orders the editor layers lowest to highest", () => {
    const pane = app.querySelector(".editor-pane") as HTMLElement;
    expect([...pane.children].map((child) => child.id)).toEqual([
      "line-highlight-layer",
      "highlight-layer",
      "editing-line-layer",
      "input-line-selection-surface",
      "input-line-editor",
      "input-line-whitespace-layer",
      "editor-scroller",
      "editor-horizontal-scrollbar",
    ]);
    // The text area sits in the scroller after the spacer that gives the document its height.
    expect([...document.getElementById("editor-scroller")!.children].map((child) => child.id)).toEqual(["editor-scroll-spacer", "editor"]);
  });

  it("lists the context menu actions with dividers", () => {
    const actionsOf = (id: string) =>
      [...(document.getElementById(id) as HTMLElement).children].map((child) =>
        child.tagName === "HR" ? "|" : (child as HTMLElement).dataset.action,
      );
    expect(actionsOf("folder-context-menu")).toEqual(["new-file", "new-folder", "|", "rename", "delete", "|", "reveal", "copy-path"]);
    expect(actionsOf("tab-context-menu")).toEqual(["save", "save-as", "|", "open-new-window", "close"]);
  });

  it("names only registered icons and uses all of them", () => {
    const names = new Set([...app.querySelectorAll<HTMLElement>("i[data-lucide]")].map((icon) => icon.dataset.lucide));
    const unknown = [...names].filter((name) => !(name! in pageIcons));
    expect(unknown).toEqual([]);
    expect(Object.keys(pageIcons)).toHaveLength(28);
  });

  it("offers the five font weights from light to bold", () => {
    const options = [...(document.getElementById("font-weight-select") as HTMLSelectElement).options];
    expect(options.map((option) => [option.value, option.textContent])).toEqual([
      ["300", "300 Light"],
      ["400", "400 Regular"],
      ["500", "500 Medium"],
      ["600", "600 Semi Bold"],
      ["700", "700 Bold"],
    ]);
  });

  it.each([
    ["color-field", "Color saturation and brightness"],
    ["hue-strip", "Hue"],
  ])("#%s is a named slider that takes the keyboard focus", (id, name) => {
    const surface = document.getElementById(id)!;
    expect([surface.getAttribute("role"), surface.getAttribute("aria-label"), surface.tabIndex]).toEqual(["slider", name, 0]);
  });

  it("replaces every icon placeholder with an inline image", () => {
    replaceIconPlaceholders(app);
    expect(app.querySelectorAll("i[data-lucide]")).toHaveLength(0);
    expect(app.querySelector("#new-file svg.lucide-file-plus")).not.toBeNull();
  });
});

describe("stylesheet", () => {
  const css = layerCss.replace(/\/\*[\s\S]*?\*\//g, "");

  it("gives the eight layered elements one shared text-metric rule", () => {
    const rule = css.match(/([^{}]+)\{[^}]*font-size: calc\(15px \* var\(--editor-font-scale\)\)[^}]*\}/);
    expect(rule).not.toBeNull();
    const selectors = rule![1].split(",").map((selector: string) => selector.trim()).filter(Boolean);
    expect(selectors.sort()).toEqual(
      [
        "#line-number-stack",
        ".line-numbers-view",
        "#editor",
        "#input-line-editor",
        "#input-line-whitespace-layer",
        "#line-highlight-layer",
        ".highlight-layer-view",
        "#editing-line-layer",
      ].sort(),
    );
  });
});

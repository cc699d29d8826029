// The page's fixed listeners on the real template: each control reaches the
// operation it stands for, with the right argument, once.
import { beforeAll, beforeEach, describe, expect, it, vi } from "vitest";

const { mocksNamed, withStubs } = await vi.hoisted(() => import("../../test-support/test-mocks"));

vi.mock(
  "../../explorer",
  withStubs(
    mocksNamed(
      [
        "chooseWorkspaceFolder",
        "closeWorkspaceFolder",
        "refreshFolderTree",
        "reloadFolderTree",
        "applyIgnoredFoldersToggle",
        "searchFolderDebounced",
        "searchFolderNow",
        "showFolderContextMenu",
        "runFolderAction",
        "saveWorkspaceState",
        "resolvePathEntry",
      ],
      () => vi.fn(async () => undefined),
    ),
  ),
);
vi.mock(
  "../../tools",
  withStubs(
    mocksNamed(
      [
        "clearSearchMatches",
        "hideSuggestions",
        "editSnippet",
        "saveSnippetForm",
        "deleteSnippet",
        "showSnippetList",
        "toggleSymbolsPanel",
        "renderSymbolsPanel",
        "closeReplacePanel",
        "findOrReplaceNext",
        "replaceNext",
        "replaceAll",
      ],
      () => vi.fn(async () => undefined),
    ),
  ),
);
vi.mock("../../settings", withStubs(mocksNamed(["closeDistributionSuccessModal"])));
vi.mock("../../settings/distribution", withStubs({ hideDistributionPrompt: vi.fn() }));
vi.mock("../../settings/behavior-settings", withStubs({ saveBehaviorSettings: vi.fn() }));
vi.mock(
  "../../settings/view/view-apply",
  withStubs(mocksNamed(["changeFontScale", "changeLineHeight", "changeLetterSpacing", "setFontFamily", "setFontWeight"])),
);
vi.mock(
  "../../settings/view/proportional-warning",
  withStubs({
    askNonMonospaceFont: vi.fn(),
    cancelNonMonospaceFont: vi.fn(),
    applyNonMonospaceFont: vi.fn(),
  }),
);
vi.mock("../../settings/view/font-choices", withStubs({ isMonospaceFont: vi.fn((family: string) => family !== "Serif Sans") }));
vi.mock("../../settings/picker/color-picker", withStubs({ setPickedColor: vi.fn() }));
vi.mock("../../settings/theme/theme-panel", withStubs({ applyThemePreset: vi.fn() }));
vi.mock("../../settings/theme/theme-presets", withStubs({ isThemePreset: vi.fn((value: string) => value === "dawn") }));
vi.mock(
  "../../online",
  withStubs({
    closeUpdateModal: vi.fn(),
    closeContactForm: vi.fn(),
    openAppUpdatePage: vi.fn(async () => undefined),
    sendContactForm: vi.fn(async () => undefined),
  }),
);
vi.mock("../../lsp", withStubs({ resolveLspInstallModal: vi.fn() }));
vi.mock("../../markdown", withStubs({ setOutlineWidth: vi.fn() }));
vi.mock("../../shell/bridge", withStubs({ invoke: vi.fn() }));
vi.mock("../../editor/view/wrap", withStubs({ applyLineWrapMode: vi.fn() }));

import * as explorer from "../../explorer";
import * as tools from "../../tools";
import * as lsp from "../../lsp";
import * as markdown from "../../markdown";
import * as online from "../../online";
import * as settings from "../../settings";
import { hideDistributionPrompt } from "../../settings/distribution";
import { saveBehaviorSettings } from "../../settings/behavior-settings";
import * as picker from "../../settings/picker/color-picker";
import * as themePanel from "../../settings/theme/theme-panel";
import * as fontWarning from "../../settings/view/proportional-warning";
import * as viewApply from "../../settings/view/view-apply";
import { settingsState, el } from "../../ui";
import { invoke } from "../../shell/bridge";
import { mountTestPage } from "../../test-support/test-page";
import * as wrap from "../../editor/view/wrap";
import { registerPageListeners } from "./index";

function click(id: string): MouseEvent {
  const event = new MouseEvent("click", { bubbles: true, cancelable: true });
  el(id).dispatchEvent(event);
  return event;
}

function change(id: string, value: string | boolean): void {
  const control = el<HTMLInputElement>(id);
  if (typeof value === "boolean") control.checked = value;
  else control.value = value;
  control.dispatchEvent(new Event("change", { bubbles: true }));
}

function type(id: string, value: string): void {
  const field = el<HTMLInputElement>(id);
  field.value = value;
  field.dispatchEvent(new Event("input", { bubbles: true }));
}

function key(id: string, name: string): KeyboardEvent {
  const event = new KeyboardEvent("keydown", { key: name, bubbles: true, cancelable: true });
  el(id).dispatchEvent(event);
  return event;
}

beforeAll(() => {
  mountTestPage();
  registerPageListeners();
});

beforeEach(() => {
  vi.clearAllMocks();
  vi.mocked(invoke).mockResolvedValue(null);
});

describe("buttons and fields reach their operation", () => {
  it.each([
    ["open-folder", explorer.chooseWorkspaceFolder, []],
    ["close-folder", explorer.closeWorkspaceFolder, []],
    ["refresh-folder-tree", explorer.refreshFolderTree, []],
    ["font-decrease", viewApply.changeFontScale, [-5]],
    ["font-increase", viewApply.changeFontScale, [5]],
    ["line-height-decrease", viewApply.changeLineHeight, [-0.05]],
    ["line-height-increase", viewApply.changeLineHeight, [0.05]],
    ["letter-spacing-decrease", viewApply.changeLetterSpacing, [-0.1]],
    ["letter-spacing-increase", viewApply.changeLetterSpacing, [0.1]],
    ["snippet-register", tools.editSnippet, [null]],
    ["snippet-save", tools.saveSnippetForm, []],
    ["snippet-delete", tools.deleteSnippet, []],
    ["snippet-cancel", tools.showSnippetList, []],
    ["symbols-button", tools.toggleSymbolsPanel, []],
    ["syntax-theme-reset", themePanel.applyThemePreset, ["midnight"]],
    ["distribution-migration-later", hideDistributionPrompt, [true]],
    ["distribution-settings-success-ok", settings.closeDistributionSuccessModal, []],
    ["contact-cancel", online.closeContactForm, []],
    ["app-update-open", online.openAppUpdatePage, []],
    ["path-entry-cancel", explorer.resolvePathEntry, [null]],
    ["replace-close", tools.closeReplacePanel, []],
    ["replace-next", tools.findOrReplaceNext, []],
    ["replace-all", tools.replaceAll, []],
    ["lsp-install-cancel", lsp.resolveLspInstallModal, [false]],
    ["lsp-install-confirm", lsp.resolveLspInstallModal, [true]],
    ["non-monospace-font-cancel", fontWarning.cancelNonMonospaceFont, []],
    ["non-monospace-font-apply", fontWarning.applyNonMonospaceFont, []],
  ] as const)("#%s", (id, operation, args) => {
    click(id);
    expect(operation).toHaveBeenCalledTimes(1);
    expect(operation).toHaveBeenCalledWith(...args);
  });

  it("buttons inside popovers keep the click from the outside-click closing", () => {
    for (const id of ["line-height-decrease", "letter-spacing-increase", "symbols-button", "syntax-theme-reset", "refresh-minimap"]) {
      const outside = vi.fn();
      document.addEventListener("click", outside);
      click(id);
      document.removeEventListener("click", outside);
      expect(outside, id).not.toHaveBeenCalled();
    }
  });

  it("the ignored-folders toggle inverts the setting, then stores it and reloads the tree", () => {
    const before = explorer.explorerState.showIgnoredFolders;
    click("toggle-ignored-folders");
    expect(explorer.explorerState.showIgnoredFolders).toBe(!before);
    expect(explorer.applyIgnoredFoldersToggle).toHaveBeenCalledOnce();
    expect(explorer.reloadFolderTree).toHaveBeenCalledOnce();
  });

  it("the folder search searches as it is typed and at once on Enter only", () => {
    type("folder-search-input", "main");
    expect(explorer.searchFolderDebounced).toHaveBeenCalledWith("main");
    expect(key("folder-search-input", "a").defaultPrevented).toBe(false);
    expect(explorer.searchFolderNow).not.toHaveBeenCalled();
    expect(key("folder-search-input", "Enter").defaultPrevented).toBe(true);
    expect(explorer.searchFolderNow).toHaveBeenCalledWith("main");
  });

  it("Enter in the replace fields finds or replaces; typing a find text forgets the matches", () => {
    key("replace-find", "Enter");
    expect(tools.findOrReplaceNext).toHaveBeenCalledOnce();
    key("replace-with", "Enter");
    expect(tools.replaceNext).toHaveBeenCalledOnce();
    type("replace-find", "x");
    expect(tools.clearSearchMatches).toHaveBeenCalledOnce();
  });

  it("a right click on the empty tree opens the root folder's menu only while a folder is open", () => {
    el("folder-tree").dispatchEvent(new MouseEvent("contextmenu", { bubbles: true }));
    expect(explorer.showFolderContextMenu).not.toHaveBeenCalled();
    explorer.explorerState.workspacePath = "/home/ada/project/";
    el("folder-tree").dispatchEvent(new MouseEvent("contextmenu", { bubbles: true }));
    expect(explorer.showFolderContextMenu).toHaveBeenCalledWith(expect.any(MouseEvent), {
      path: "/home/ada/project/",
      name: "project",
      isDirectory: true,
    });
    explorer.explorerState.workspacePath = null;
  });

  it("the folder menu runs the action of the clicked button", () => {
    const button = el("folder-context-menu").querySelector<HTMLElement>('button[data-action="rename"]');
    button?.dispatchEvent(new MouseEvent("click", { bubbles: true }));
    expect(explorer.runFolderAction).toHaveBeenCalledWith("rename");
  });
});

describe("settings controls", () => {
  it.each([
    ["auto-indent-toggle", false, "autoIndent", false],
    ["indent-style-select", "tabs", "indentStyle", "tabs"],
    ["indent-style-select", "other", "indentStyle", "spaces"],
    ["line-wrap-select", "wrap", "lineWrap", "wrap"],
    ["line-wrap-select", "other", "lineWrap", "scroll"],
    ["brace-pair-select", "same-line", "bracePairMode", "same-line"],
    ["brace-pair-select", "other", "bracePairMode", "block"],
    ["quote-pair-select", "none", "quotePairMode", "none"],
    ["quote-pair-select", "other", "quotePairMode", "same-line"],
    ["suggest-select", "auto-close-tag", "suggestMode", "auto-close-tag"],
    ["suggest-select", "other", "suggestMode", "suggest"],
  ] as const)("#%s = %s sets %s to %s and stores it", (id, value, setting, expected) => {
    const select = el<HTMLSelectElement>(id);
    // A select takes only values it offers; add the unknown one for the fallback case.
    if (select instanceof HTMLSelectElement && typeof value === "string" && ![...select.options].some((o) => o.value === value)) {
      select.add(new Option(value, value));
    }
    change(id, value);
    expect(settingsState.behaviorSettings[setting]).toBe(expected);
    expect(saveBehaviorSettings).toHaveBeenCalledOnce();
  });

  it("the wrap select applies the mode and the suggestion select hides the list", () => {
    change("line-wrap-select", "wrap");
    expect(wrap.applyLineWrapMode).toHaveBeenCalledOnce();
    change("suggest-select", "none");
    expect(tools.hideSuggestions).toHaveBeenCalledOnce();
  });

  it.each([
    ["Mono One", "setFontFamily"],
    ["Serif Sans", "askNonMonospaceFont"],
  ] as const)("choosing font %s calls %s; the current font or none calls nothing", (family, operation) => {
    const select = el<HTMLSelectElement>("font-family-select");
    select.add(new Option(family, family));
    change("font-family-select", family);
    expect(operation === "setFontFamily" ? viewApply.setFontFamily : fontWarning.askNonMonospaceFont).toHaveBeenCalledWith(family);
    vi.clearAllMocks();
    select.add(new Option("", ""));
    change("font-family-select", "");
    settingsState.fontFamily = "Mono One";
    select.add(new Option("Mono One", "Mono One"));
    change("font-family-select", "Mono One");
    expect(viewApply.setFontFamily).not.toHaveBeenCalled();
    expect(fontWarning.askNonMonospaceFont).not.toHaveBeenCalled();
  });

  it("the weight select passes a number; the preset select only known presets", () => {
    const weight = el<HTMLSelectElement>("font-weight-select");
    weight.add(new Option("600", "600"));
    change("font-weight-select", "600");
    expect(viewApply.setFontWeight).toHaveBeenCalledWith(600);
    const preset = el<HTMLSelectElement>("syntax-theme-preset-select");
    for (const name of ["dawn", "bogus"]) preset.add(new Option(name, name));
    change("syntax-theme-preset-select", "bogus");
    expect(themePanel.applyThemePreset).not.toHaveBeenCalled();
    change("syntax-theme-preset-select", "dawn");
    expect(themePanel.applyThemePreset).toHaveBeenCalledWith("dawn");
  });

  it.each([
    ["#a1b2c3", "#A1B2C3"],
    ["  #00ff00 ", "#00FF00"],
    ["#a1b2c", null],
    ["a1b2c3", null],
  ])("the colour field takes %j as %j", (typed, expected) => {
    type("color-value", typed);
    if (expected === null) expect(picker.setPickedColor).not.toHaveBeenCalled();
    else expect(picker.setPickedColor).toHaveBeenCalledWith(expected);
  });
});

describe("modals and resizers", () => {
  it("a backdrop click closes, a click inside the dialog does not", () => {
    el("lsp-install-modal").querySelector<HTMLElement>("#lsp-install-confirm")?.parentElement?.dispatchEvent(
      new MouseEvent("click", { bubbles: true }),
    );
    expect(lsp.resolveLspInstallModal).not.toHaveBeenCalled();
    click("lsp-install-modal");
    expect(lsp.resolveLspInstallModal).toHaveBeenCalledWith(false);
    click("contact-modal");
    expect(online.closeContactForm).toHaveBeenCalledOnce();
    click("path-entry-modal");
    expect(explorer.resolvePathEntry).toHaveBeenCalledWith(null);
  });

  it("the path entry answers the trimmed name and stays open on an empty one", () => {
    const input = el<HTMLInputElement>("path-entry-input");
    input.value = "   ";
    el("path-entry-dialog").dispatchEvent(new Event("submit", { cancelable: true }));
    expect(explorer.resolvePathEntry).not.toHaveBeenCalled();
    input.value = "  notes.txt ";
    const submit = new Event("submit", { cancelable: true });
    el("path-entry-dialog").dispatchEvent(submit);
    expect(submit.defaultPrevented).toBe(true);
    expect(explorer.resolvePathEntry).toHaveBeenCalledWith("notes.txt");
  });

  it("the contact form is sent by script, not submitted by the web view", () => {
    const submit = new Event("submit", { cancelable: true });
    el("contact-dialog").dispatchEvent(submit);
    expect(submit.defaultPrevented).toBe(true);
    expect(online.sendContactForm).toHaveBeenCalledOnce();
  });

  it.each([
    ["ArrowLeft", 208],
    ["ArrowRight", 240],
    ["Home", 140],
    ["End", 520],
  ])("outline resizer %s sets the width to %i and stores it", (name, width) => {
    markdown.markdownState.outlineWidth = 224;
    const event = key("markdown-outline-resizer", name);
    expect(event.defaultPrevented).toBe(true);
    expect(markdown.setOutlineWidth).toHaveBeenCalledWith(width);
  });

  it("outline resizer keeps other keys", () => {
    expect(key("markdown-outline-resizer", "Tab").defaultPrevented).toBe(false);
    expect(markdown.setOutlineWidth).not.toHaveBeenCalled();
  });

  it("the sidebar drag ends, and the width is stored once, also when the system cancels it", () => {
    const resizer = el("sidebar-resizer");
    let captured = false;
    resizer.setPointerCapture = () => void (captured = true);
    resizer.hasPointerCapture = () => captured;
    resizer.releasePointerCapture = () => void (captured = false);
    const pointer = (type: string, clientX: number) => {
      const event = new MouseEvent(type, { clientX, bubbles: true, cancelable: true });
      Object.defineProperty(event, "pointerId", { value: 1 });
      resizer.dispatchEvent(event);
    };
    explorer.sidebarState.sidebarWidth = 260;
    pointer("pointerdown", 300);
    pointer("pointermove", 340);
    expect(explorer.sidebarState.sidebarWidth).toBe(300);
    pointer("pointercancel", 340);
    expect(explorer.sidebarState.sidebarResizeDrag).toBeNull();
    pointer("pointermove", 400);
    expect(explorer.sidebarState.sidebarWidth).toBe(300);
    pointer("lostpointercapture", 400);
    expect(explorer.saveWorkspaceState).toHaveBeenCalledOnce();
  });
});

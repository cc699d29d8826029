import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { el } from "../ui";
import { closePopovers, closePopoversOnOutsideClick, togglePopover } from "./popovers";
import { mountTestPage } from "../test-support/test-page";
import { lspState, openLspPanel } from "../lsp";
import { connectLspToEditor } from "../lsp/wiring";

function clickOn(id: string): void {
  const event = new MouseEvent("click", { bubbles: true });
  Object.defineProperty(event, "target", { value: el(id) });
  closePopoversOnOutsideClick(event);
}

beforeEach(() => {
  mountTestPage();
});

afterEach(() => {
  document.removeEventListener("click", closePopoversOnOutsideClick);
});

describe("popovers", () => {
  it("toggling one leaves another open and places the shown panel", () => {
    const lineHeight = el("line-height-panel");
    const shortcuts = el("shortcuts-panel");
    togglePopover(new MouseEvent("click"), el("line-height-button"), lineHeight);
    togglePopover(new MouseEvent("click"), el("shortcuts-button"), shortcuts);
    expect([lineHeight.hidden, shortcuts.hidden]).toEqual([false, false]);
    expect(shortcuts.style.left).toMatch(/px$/);
    expect(shortcuts.style.top).toMatch(/px$/);
    togglePopover(new MouseEvent("click"), el("shortcuts-button"), shortcuts);
    expect(shortcuts.hidden).toBe(true);
  });

  it("an outside click closes the open panels and the colour panel", () => {
    for (const id of ["line-height-panel", "snippets-panel", "app-settings-menu", "color-panel", "format-panel"]) el(id).hidden = false;
    clickOn("editor");
    for (const id of ["line-height-panel", "snippets-panel", "app-settings-menu", "color-panel", "format-panel"]) {
      expect(el(id).hidden, id).toBe(true);
    }
  });

  it("a click inside an earlier panel leaves the later ones open", () => {
    el("line-height-panel").hidden = false;
    el("shortcuts-panel").hidden = false;
    clickOn("line-height-label");
    expect(el("line-height-panel").hidden).toBe(false);
    expect(el("shortcuts-panel").hidden).toBe(false);
  });

  it("closes the language menu only outside it and its button", () => {
    el("language-menu").hidden = false;
    el("language-button").dataset.active = "true";
    clickOn("language-label");
    expect(el("language-menu").hidden).toBe(false);
    clickOn("editor");
    expect(el("language-menu").hidden).toBe(true);
    expect(el("language-button").dataset.active).toBe("false");
  });

  it("closePopovers keeps the language-server panel, settings and language menus", () => {
    const kept = ["lsp-panel", "app-settings-menu", "language-menu", "tab-context-menu"];
    const closed = ["line-height-panel", "font-settings-panel", "color-panel", "syntax-theme-panel", "snippets-panel", "symbols-panel", "indent-convert-panel", "shortcuts-panel", "format-panel", "folder-context-menu", "app-tooltip"];
    for (const id of [...kept, ...closed]) el(id).hidden = false;
    closePopovers();
    for (const id of kept) expect(el(id).hidden, id).toBe(false);
    for (const id of closed) expect(el(id).hidden, id).toBe(true);
  });

  it("a click on a control that the panel's redraw removes is no outside click", () => {
    document.addEventListener("click", closePopoversOnOutsideClick);
    connectLspToEditor();
    lspState.settings = { ...lspState.settings, go: "enabled" };
    openLspPanel("go");
    const disable = el("lsp-list").querySelector<HTMLButtonElement>('[data-tool-id="go"] .lsp-action')!;
    disable.click();
    expect(disable.isConnected).toBe(false);
    expect(lspState.settings.go).toBe("installed");
    expect(el("lsp-panel").hidden).toBe(false);
    el("editor").click();
    expect(el("lsp-panel").hidden).toBe(true);
  });
});

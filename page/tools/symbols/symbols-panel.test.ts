// The symbols panel on the real template in jsdom.
import { beforeEach, describe, expect, it, vi } from "vitest";
import { extractSymbols, followEditsInSymbolsPanel, jumpToSymbol, renderSymbolsPanel, toggleSymbolsPanel } from "./symbols-panel";
import { dispatchEdit } from "../../editor/model/dispatch";
import { tellViewUpdate } from "../../editor/hooks";
import * as extract from "./extract-symbols";
import { documentScroller } from "../../editor/dom";
import { el, settingsState } from "../../ui";
import { editorState } from "../../editor/state";
import type { EditorTab } from "../../editor/tab-record";
import { addTab, mountViewTestPage } from "../../test-support/view-test-page";
import { toolsState } from "../state";

function activeFile(path: string | null, text: string, change: Partial<EditorTab> = {}): EditorTab {
  const tab = addTab(text, { path, ...change });
  editorState.activeTabId = tab.id;
  el<HTMLTextAreaElement>("editor").value = text;
  return tab;
}

const rows = (): string[] => [...el("symbols-list").querySelectorAll(".symbol-row")].map((row) => row.textContent ?? "");

beforeEach(() => {
  mountViewTestPage();
  toolsState.symbolsFilter = "";
  settingsState.uiLanguage = "en";
});

describe("renderSymbolsPanel", () => {
  it("lists each symbol with its kind badge, detail line and line number, names as text", () => {
    activeFile("/p/a.html", '<div id="main">\n<h1>Top</h1>');
    renderSymbolsPanel();
    const badges = [...el("symbols-list").querySelectorAll(".symbol-kind")].map((badge) => badge.className);
    expect(badges).toEqual(["symbol-kind symbol-kind-selector", "symbol-kind symbol-kind-section"]);
    expect([...el("symbols-list").querySelectorAll(".symbol-detail")].map((detail) => detail.textContent)).toEqual([
      "<div> / line 1",
      "line 2",
    ]);
    expect(el("symbols-count").textContent).toBe("2 symbols");
  });

  it("shows a name with markup as text", () => {
    activeFile("/p/a.md", "# <img src=x onerror=alert(1)>");
    renderSymbolsPanel();
    expect(el("symbols-list").querySelector("img")).toBeNull();
    expect(el("symbols-list").querySelector(".symbol-name")?.textContent).toBe("<img src=x onerror=alert(1)>");
  });

  it.each([
    ["no tab", null, "Open a file to see its symbols."],
    ["a file without symbols", "nothing here", "No symbols found in this file."],
  ])("%s shows its line", (_name, text, line) => {
    if (text !== null) activeFile("/p/a.ts", text);
    renderSymbolsPanel();
    expect(el("symbols-list").querySelector(".symbols-empty")?.textContent).toBe(line);
    expect(el("symbols-count").textContent).toBe("0 symbols");
  });

  it("filters over name, kind and detail", () => {
    activeFile("/p/a.md", "# One\n## Two\ntext");
    toolsState.symbolsFilter = " SECTION ";
    renderSymbolsPanel();
    expect(rows()).toHaveLength(2);
    toolsState.symbolsFilter = "##";
    renderSymbolsPanel();
    expect(rows()).toHaveLength(1);
  });

  it("800 symbol lines give 700 rows and the count says so", () => {
    activeFile("/p/a.py", Array.from({ length: 800 }, (_, index) => `def f${index}():`).join("\n"));
    renderSymbolsPanel();
    expect(rows()).toHaveLength(700);
    expect(el("symbols-count").textContent).toBe("700 symbols");
  });

  it("labels kinds in the interface language", () => {
    settingsState.uiLanguage = "ja";
    activeFile("/p/a.py", "class A:");
    renderSymbolsPanel();
    expect(el("symbols-list").querySelector(".symbol-kind")?.textContent).toBe("クラス");
  });
});

describe("extractSymbols", () => {
  it("scans again only when the tab, its text or its extension changed, and never a lightweight tab", () => {
    const scan = vi.spyOn(extract, "extractTextSymbols");
    const tab = activeFile("/p/a.ts", "function a() {}");
    extractSymbols(tab);
    extractSymbols(tab);
    expect(scan).toHaveBeenCalledTimes(1);
    tab.text = "function b() {}";
    expect(extractSymbols(tab).map((symbol) => symbol.name)).toEqual(["b"]);
    tab.path = "/p/a.py";
    expect(extractSymbols(tab)).toEqual([]);
    expect(scan).toHaveBeenCalledTimes(3);
    expect(extractSymbols({ ...tab, lightweightMode: true, path: "/p/b.ts" })).toEqual([]);
    expect(scan).toHaveBeenCalledTimes(3);
    scan.mockRestore();
  });

  it("an untitled tab reads the extension of its title", () => {
    const tab = activeFile(null, "## Head", { title: "notes.md" });
    expect(extractSymbols(tab)).toEqual([{ name: "Head", kind: "section", line: 1, detail: "##" }]);
  });
});

describe("toggle and jump", () => {
  it("opens with the filter focused, and a click jumps to the line and hides the panel", () => {
    const text = Array.from({ length: 100 }, (_, index) => (index === 59 ? "function target() {" : `x${index}`)).join("\n");
    const tab = activeFile("/p/a.js", text);
    const editor = el<HTMLTextAreaElement>("editor");
    Object.defineProperty(documentScroller(), "clientHeight", { value: 400, configurable: true });
    toggleSymbolsPanel();
    expect(el("symbols-panel").hidden).toBe(false);
    expect(document.activeElement).toBe(el("symbols-search"));
    el<HTMLButtonElement>("symbols-list").querySelector<HTMLButtonElement>(".symbol-row")!.click();
    expect(el("symbols-panel").hidden).toBe(true);
    const offset = text.indexOf("function target");
    expect([tab.selectionStart, tab.selectionEnd]).toEqual([offset, offset]);
    const lineHeight = parseFloat(getComputedStyle(editor).lineHeight) || 24;
    const paddingTop = parseFloat(getComputedStyle(editor).paddingTop) || 0;
    expect(documentScroller().scrollTop).toBe(Math.max(0, 59 * lineHeight - paddingTop - 100));
  });

  it("does nothing without a tab", () => {
    jumpToSymbol({ name: "a", kind: "function", line: 3 });
    expect(el<HTMLTextAreaElement>("editor").selectionStart).toBe(0);
  });
});

describe("following edits", () => {
  const typeAtEnd = (tab: EditorTab, text: string): void => {
    const end = tab.text.length;
    dispatchEdit(tab, { changes: [{ start: end, end, text }], selection: [{ start: end + text.length, end: end + text.length }], cause: "input" }, { undo: "none" });
  };

  it("rebuilds the open panel once, 120 ms after edits of the active tab, and leaves a hidden panel alone", () => {
    vi.useFakeTimers();
    const stop = followEditsInSymbolsPanel();
    try {
      const tab = activeFile("/p/a.js", "let a = 1;\n");
      el("symbols-panel").hidden = false;
      renderSymbolsPanel();
      expect(el("symbols-count").textContent).toBe("0 symbols");
      typeAtEnd(tab, "function typed() {}\n");
      typeAtEnd(tab, "class Later {}\n");
      vi.advanceTimersByTime(119);
      expect(el("symbols-count").textContent).toBe("0 symbols");
      vi.advanceTimersByTime(1);
      expect(el("symbols-count").textContent).toBe("2 symbols");
      el("symbols-panel").hidden = true;
      typeAtEnd(tab, "function hidden() {}\n");
      vi.advanceTimersByTime(200);
      expect(el("symbols-count").textContent).toBe("2 symbols");
    } finally {
      stop();
      vi.useRealTimers();
    }
  });

  it("rebuilds the open panel at once when the tab is redrawn, not when only its caret or scroll moved", () => {
    const stop = followEditsInSymbolsPanel();
    try {
      const tab = activeFile("/p/a.js", "let a = 1;\n");
      el("symbols-panel").hidden = false;
      renderSymbolsPanel();
      tab.text = "function one() {}\n";
      tellViewUpdate("moved", tab);
      expect(el("symbols-count").textContent).toBe("0 symbols");
      tellViewUpdate("redrawn", tab);
      expect(el("symbols-count").textContent).toBe("1 symbols");
    } finally {
      stop();
    }
  });
});

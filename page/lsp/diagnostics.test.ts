import { beforeEach, describe, expect, it, vi } from "vitest";

vi.mock("../editor", async (importOriginal) => ({ ...(await importOriginal<object>()), followFindingsChange: vi.fn() }));

import { followFindingsChange } from "../editor";
import { editorState } from "../editor/state";
import { makeUntitledTab, type EditorTab } from "../editor/tab-record";
import {
  clearActiveDiagnostics,
  dropDiagnostics,
  forgetTabDiagnostics,
  getDiagnosticLines,
  getDiagnosticsTool,
  getTabDiagnostics,
  lspMaxTextLength,
  setTabDiagnostics,
} from "./diagnostics";
import { defaultLspSettings } from "./settings";
import { lspState } from "./state";
import { getLspToolForTab } from "./tools";

function tab(change: Partial<EditorTab> = {}): EditorTab {
  return { ...makeUntitledTab(crypto.randomUUID()), ...change };
}

const finding = (start: number) => ({ start, end: start + 1, className: "lsp-diagnostic", severity: null, message: "m", source: null });

beforeEach(() => {
  lspState.settings = defaultLspSettings();
  lspState.diagnosticsByTab.clear();
  editorState.openTabs = [];
  editorState.activeTabId = null;
  vi.mocked(followFindingsChange).mockClear();
});

describe("getLspToolForTab", () => {
  it.each([
    ["/w/a.ts", "a.ts", "typescript"],
    ["/w/a.MJS", "a.MJS", "typescript"],
    ["/w/page.htm", "page.htm", "web"],
    ["/w/style.sass", "style.sass", "web"],
    ["/w/x.phtml", "x.phtml", "php"],
    ["/w/lib.hxx", "lib.hxx", "cpp"],
    ["/w/conf.yml", "conf.yml", "yaml"],
    ["/w/init.lua", "init.lua", "lua"],
    ["/w/notes.md", "notes.md", null],
    ["/w/Makefile", "Makefile", null],
    [null, "draft.py", "python"],
    [null, "Untitled", null],
  ])("%s (title %s) gives %s", (path, title, tool) => {
    expect(getLspToolForTab(tab({ path, title }))).toBe(tool);
  });
});

describe("getDiagnosticsTool", () => {
  it.each([
    ["a file of an enabled tool", { path: "/w/a.py" }, "python"],
    ["exactly the limit", { path: "/w/a.py", text: "x".repeat(lspMaxTextLength) }, "python"],
    ["one unit over the limit", { path: "/w/a.py", text: "x".repeat(lspMaxTextLength + 1) }, null],
    ["a surrogate pair counted as two units", { path: "/w/a.py", text: "x".repeat(lspMaxTextLength - 1) + "😀" }, null],
    ["an untitled tab named like a file", { path: null, title: "a.py" }, null],
    ["a lightweight tab", { path: "/w/a.py", lightweightMode: true }, null],
    ["a tool that is only installed", { path: "/w/a.go" }, null],
    ["no tool", { path: "/w/a.txt" }, null],
  ])("%s", (_name, change, expected) => {
    lspState.settings.python = "enabled";
    lspState.settings.go = "installed";
    expect(getDiagnosticsTool(tab(change))).toBe(expected);
  });
});

describe("the findings map", () => {
  it("gives the lines of the findings' starts from the tab's text", () => {
    const checked = tab({ text: "a\nbb\n\nccc\n" });
    setTabDiagnostics(checked.id, [finding(0), finding(2), finding(3), finding(7), finding(10), finding(11)]);
    expect([...getDiagnosticLines(checked, checked.text)].sort()).toEqual([1, 2, 4, 5]);
  });

  it("has no lines for an unchecked tab or an empty result, and forgets entries", () => {
    const [a, b] = [tab(), tab()];
    expect(getDiagnosticLines(a, a.text).size).toBe(0);
    setTabDiagnostics(a.id, []);
    setTabDiagnostics(b.id, [finding(0)]);
    expect(getDiagnosticLines(a, a.text).size).toBe(0);
    expect(getTabDiagnostics(a.id)).toEqual([]);
    dropDiagnostics(a);
    expect(getTabDiagnostics(a.id)).toBeUndefined();
    forgetTabDiagnostics(new Set([b.id]));
    expect(lspState.diagnosticsByTab.size).toBe(0);
  });

  it("clearActiveDiagnostics forgets the active tab's entry, or all without a tab, and redraws only then", () => {
    const [a, b] = [tab(), tab()];
    editorState.openTabs = [a, b];
    editorState.activeTabId = a.id;
    clearActiveDiagnostics();
    expect(followFindingsChange).not.toHaveBeenCalled();
    setTabDiagnostics(a.id, [finding(0)]);
    setTabDiagnostics(b.id, [finding(0)]);
    clearActiveDiagnostics();
    expect([...lspState.diagnosticsByTab.keys()]).toEqual([b.id]);
    expect(followFindingsChange).toHaveBeenCalled();
    editorState.activeTabId = null;
    clearActiveDiagnostics();
    expect(lspState.diagnosticsByTab.size).toBe(0);
  });
});

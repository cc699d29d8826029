import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";

vi.mock("../shell", () => ({ invoke: vi.fn() }));
vi.mock("../editor", async (importOriginal) => ({ ...(await importOriginal<object>()), followFindingsChange: vi.fn() }));

import { followFindingsChange } from "../editor";
import { el } from "../ui";
import { editorState } from "../editor/state";
import { makeUntitledTab, type EditorTab } from "../editor/tab-record";
import { mountTestPage } from "../test-support/test-page";
import { invoke } from "../shell";
import { checkAnswerLimitMs, runDiagnosticsForTab, runSyntaxCheck } from "./check";
import { getDiagnosticLines, getTabDiagnostics, setTabDiagnostics } from "./diagnostics";
import type { LspDiagnostic } from "./lsp-diagnostic";
import { defaultLspSettings } from "./settings";
import { lspState } from "./state";

const finding = (line: number, severity: number | null = 1): LspDiagnostic => ({
  startLine: line,
  startCharacter: 0,
  endLine: line,
  endCharacter: 1,
  severity,
  message: "expected ';'",
  source: "clangd",
});

function openTab(change: Partial<EditorTab> = {}): EditorTab {
  const tab = { ...makeUntitledTab(crypto.randomUUID()), path: "/w/a.c", text: "int a\nint b\nint c\n", ...change };
  editorState.openTabs.push(tab);
  editorState.activeTabId = tab.id;
  return tab;
}

function answerWith(reply: () => Promise<unknown>): void {
  vi.mocked(invoke).mockImplementation(reply as never);
}

beforeEach(() => {
  mountTestPage();
  Object.assign(lspState, { settings: defaultLspSettings(), modalResolve: null, modalToolId: null, modalBusy: false, checkingProgressShown: false });
  lspState.settings.cpp = "enabled";
  lspState.diagnosticsByTab.clear();
  vi.mocked(invoke).mockReset();
  vi.mocked(followFindingsChange).mockClear();
  vi.spyOn(console, "warn").mockImplementation(() => undefined);
});

afterEach(() => vi.useRealTimers());

describe("runDiagnosticsForTab", () => {
  it("keeps the filtered findings of the text it sent and redraws the active tab", async () => {
    const tab = openTab();
    answerWith(async () => [finding(1), finding(2, 2)]);
    await runDiagnosticsForTab(tab);
    expect(invoke).toHaveBeenCalledWith("lsp_diagnostics", { path: "/w/a.c", text: tab.text });
    expect(getTabDiagnostics(tab.id)).toEqual([
      { start: 6, end: 7, className: "lsp-diagnostic lsp-diagnostic-error", severity: 1, message: "expected ';'", source: "clangd" },
    ]);
    expect([...getDiagnosticLines(tab, tab.text)]).toEqual([2]);
    expect(followFindingsChange).toHaveBeenCalled();
  });

  it("sends an HTML file with its PHP blocks blanked", async () => {
    lspState.settings.web = "enabled";
    const tab = openTab({ path: "/w/a.html", text: "<b><?= $x ?></b>" });
    answerWith(async () => []);
    await runDiagnosticsForTab(tab);
    expect(invoke).toHaveBeenCalledWith("lsp_diagnostics", { path: "/w/a.html", text: "<b>null     </b>" });
    expect(getTabDiagnostics(tab.id)).toEqual([]);
  });

  it.each([
    ["the text changed", (tab: EditorTab) => void (tab.text += "x")],
    ["the tab closed", () => void (editorState.openTabs = [])],
  ])("drops the answer when %s meanwhile", async (_name, change) => {
    const tab = openTab();
    answerWith(async () => {
      change(tab);
      return [finding(0)];
    });
    await runDiagnosticsForTab(tab);
    expect(getTabDiagnostics(tab.id)).toBeUndefined();
  });

  it.each<[string, () => Promise<unknown>, unknown]>([
    ["an error text", () => Promise.reject("clangd: was not found on PATH. Install the language server first."), expect.stringContaining("clangd")],
    ["a server that fell silent", () => Promise.reject("The language server did not answer initialize in time."), expect.stringContaining("initialize")],
    // A command that answers no list did not check: it is no all-clear.
    ["no answer at all", async () => undefined, expect.anything()],
    ["null", async () => null, expect.anything()],
    ["an object", async () => ({}), expect.anything()],
  ])("leaves a check that ends with %s unchecked, with a warning", async (_name, reply, logged) => {
    const tab = openTab();
    setTabDiagnostics(tab.id, []);
    answerWith(reply);
    await runDiagnosticsForTab(tab, true);
    expect(getTabDiagnostics(tab.id)).toBeUndefined();
    expect(console.warn).toHaveBeenCalledWith("Failed to run language server diagnostics.", logged);
    expect(followFindingsChange).toHaveBeenCalled();
    expect(el("lsp-install-modal").hidden).toBe(true);
  });

  it("does not send a tab that may not be checked, and forgets its entry", async () => {
    const tab = openTab({ path: "/w/a.lua" });
    setTabDiagnostics(tab.id, []);
    await runDiagnosticsForTab(tab);
    expect(invoke).not.toHaveBeenCalled();
    expect(getTabDiagnostics(tab.id)).toBeUndefined();
  });

  it("gives up after its own bound, hides the progress and drops the late answer", async () => {
    vi.useFakeTimers();
    const tab = openTab();
    let lateAnswer: (value: unknown) => void = () => undefined;
    answerWith(() => new Promise((resolve) => (lateAnswer = resolve)));
    const check = runSyntaxCheck(true);
    expect(el("lsp-install-modal").getAttribute("aria-busy")).toBe("true");
    await vi.advanceTimersByTimeAsync(checkAnswerLimitMs - 1);
    expect(el("lsp-install-modal").hidden).toBe(false);
    await vi.advanceTimersByTimeAsync(1);
    await check;
    expect(el("lsp-install-modal").hidden).toBe(true);
    expect(console.warn).toHaveBeenCalledWith("Failed to run language server diagnostics.", expect.anything());
    lateAnswer([finding(0)]);
    await vi.advanceTimersByTimeAsync(0);
    expect(getTabDiagnostics(tab.id)).toBeUndefined();
    expect(vi.getTimerCount()).toBe(0);
  });
});

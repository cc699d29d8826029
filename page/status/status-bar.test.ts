import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";

const { withStubs } = await vi.hoisted(() => import("../test-support/test-mocks"));

// First, so that its own imports of the mocked modules below are the mocks.
import {
  getDocumentCountText,
  refreshStatusBar,
  renderSyntaxErrorCount,
  scheduleStatusBarUpdate,
  updateStatusBar,
  updateSyntaxCheckButton,
} from "./status-bar";
import { el, settingsState } from "../ui";
import type { EditorDiagnostic } from "../editor/hooks";
import { layoutMinimap } from "../editor";
import { getDiagnosticLines, getDiagnosticsTool, getLspToolForTab, getTabDiagnostics } from "../lsp";
import { editorState } from "../editor/state";
import type { EditorTab } from "../editor/tab-record";
import { LineIndex } from "../editor/model/line-index";
import { addTab, mountViewTestPage } from "../test-support/view-test-page";
import { editTabText } from "../test-support/test-edits";

vi.mock("../editor", withStubs({ layoutMinimap: vi.fn() }));
vi.mock(
  "../lsp",
  withStubs({
    getTabDiagnostics: vi.fn(() => undefined),
    getDiagnosticLines: vi.fn(() => new Set<number>()),
    getDiagnosticsTool: vi.fn(() => null),
    getLspToolForTab: vi.fn(() => null),
  }),
);

function activate(tab: EditorTab): EditorTab {
  editorState.activeTabId = tab.id;
  return tab;
}

const text = (id: string): string => el(id).textContent ?? "";
const buttonDisabled = (id: string): boolean => el<HTMLButtonElement>(id).disabled;

beforeEach(() => {
  mountViewTestPage();
  settingsState.uiLanguage = "en";
  vi.clearAllMocks();
});

afterEach(() => {
  settingsState.uiLanguage = "en";
});

describe("getDocumentCountText", () => {
  it.each([
    ["a\nb", false, undefined, "2 rows / 3 chars"],
    ["", false, undefined, "1 rows / 0 chars"],
    ["a\n", false, undefined, "2 rows / 2 chars"],
    ["😀", false, undefined, "1 rows / 2 chars"],
    ["x\ny\nz", true, undefined, "3 rows / 5 chars / Light mode"],
  ])("%j (lightweight %s, rows %s) reads %s", (body, lightweightMode, _rows, expected) => {
    const tab = addTab(body, { lightweightMode });
    expect(getDocumentCountText(tab)).toBe(expected);
  });

  it("names the light mode in the interface language", () => {
    settingsState.uiLanguage = "ja";
    expect(getDocumentCountText(addTab("a", { lightweightMode: true }))).toBe("1 行 / 1 文字 / 軽量モード");
  });

  it("reads the rows from the tab's line index: a text is indexed once, not again for the same text of a tab", () => {
    const indexed = vi.spyOn(LineIndex, "of");
    const big = "line\n".repeat(50_000);
    const tab = addTab(big);
    const other = addTab("a\nb");
    expect(getDocumentCountText(tab)).toBe("50001 rows / 250000 chars");
    expect(getDocumentCountText(tab)).toBe("50001 rows / 250000 chars");
    expect(indexed).toHaveBeenCalledTimes(1);
    editTabText(tab, `${big}x`);
    expect(getDocumentCountText(tab)).toBe("50001 rows / 250001 chars");
    expect(getDocumentCountText(other)).toBe("2 rows / 3 chars");
    expect(getDocumentCountText(tab)).toBe("50001 rows / 250001 chars");
    expect(getDocumentCountText(other)).toBe("2 rows / 3 chars");
    // The edit moved the tab's index: only the other tab's text was indexed since.
    expect(indexed).toHaveBeenCalledTimes(2);
    indexed.mockRestore();
  });
});

describe("updateSyntaxCheckButton", () => {
  it.each([
    ["no tab", null, null, null, "Syntax check", false, "true", "unavailable"],
    ["a tab without tools", "/w/a.txt", null, null, "Syntax check", false, "true", "unavailable"],
    ["a tab whose tool is not enabled", "/w/a.ts", null, "typescript", "Syntax check", false, "true", "open-tools"],
    ["a runnable tab", "/w/a.ts", "typescript", "typescript", "Syntax check", false, "false", "run"],
    ["a Markdown file", "/w/README.MD", null, null, "Show Markdown syntax", false, "false", "markdown-guide"],
    ["the guide tab", "guide", null, null, "Show Markdown syntax", true, "true", "unavailable"],
  ] as const)("%s", (_name, path, diagnosticsTool, lspTool, label, disabled, ariaDisabled, action) => {
    vi.mocked(getDiagnosticsTool).mockReturnValue(diagnosticsTool);
    vi.mocked(getLspToolForTab).mockReturnValue(lspTool);
    let tab: EditorTab | null = null;
    if (path === "guide") tab = addTab("", { markdownGuide: { scrollTop: 0, sourceTabId: null } });
    else if (path !== null) tab = addTab("", { path });
    updateSyntaxCheckButton(tab);
    const button = el<HTMLButtonElement>("syntax-check-button");
    expect([button.textContent, button.disabled, button.getAttribute("aria-disabled"), button.dataset.action]).toEqual([
      label,
      disabled,
      ariaDisabled,
      action,
    ]);
  });
});

describe("renderSyntaxErrorCount", () => {
  const finding = (start: number): EditorDiagnostic => ({ start, end: start + 1, className: "", severity: 1, message: "", source: null });

  it.each([
    ["a tab never checked", undefined, [], true, "", ""],
    ["an empty list", [], [], false, "0 errors", "success"],
    ["findings on lines 10 and 3", [finding(40), finding(5)], [10, 3], false, "Syntax errors: 3 / 10", "error"],
  ] as const)("%s", (_name, entry, lines, hidden, shown, status) => {
    const counter = el("syntax-error-count");
    Object.assign(counter, { hidden: false, textContent: "old" });
    vi.mocked(getTabDiagnostics).mockReturnValue(entry);
    vi.mocked(getDiagnosticLines).mockReturnValue(new Set(lines));
    renderSyntaxErrorCount(addTab("text"));
    expect([counter.hidden, counter.textContent, counter.dataset.status]).toEqual([hidden, shown, status]);
  });
});

describe("refreshStatusBar", () => {
  it("shows the empty texts without a tab", () => {
    Object.assign(el("syntax-error-count"), { hidden: false, textContent: "Syntax errors: 1" });
    el("format-panel").hidden = false;
    refreshStatusBar();
    expect(["file-path", "document-count", "document-encoding", "document-line-ending"].map(text)).toEqual([
      "Open or drop a file",
      "0 rows / 0 chars",
      "UTF-8",
      "LF",
    ]);
    expect(["save-file", "save-file-as", "format-status-button"].map(buttonDisabled)).toEqual([true, true, true]);
    expect(el("syntax-error-count").hidden).toBe(true);
    expect(el("format-panel").hidden).toBe(true);
  });

  it("shows an untitled tab and enables the document buttons", () => {
    refreshStatusBar();
    activate(addTab("a\nb"));
    refreshStatusBar();
    expect(["file-path", "document-count", "document-encoding", "document-line-ending"].map(text)).toEqual([
      "No file selected",
      "2 rows / 3 chars",
      "UTF-8",
      "LF",
    ]);
    expect(["save-file", "save-file-as", "format-status-button"].map(buttonDisabled)).toEqual([false, false, false]);
  });

  it("writes a file tab's path as text and its format in the labels and selects", () => {
    const path = "/w/<b>bold</b> & co.txt";
    activate(addTab("x", { path, encoding: "utf-8-bom", lineEnding: "\r\n" }));
    refreshStatusBar();
    expect(text("file-path")).toBe(path);
    expect(el("file-path").querySelector("b")).toBeNull();
    expect([text("document-encoding"), text("document-line-ending")]).toEqual(["UTF-8 BOM", "CRLF"]);
    expect([el<HTMLSelectElement>("encoding-select").value, el<HTMLSelectElement>("line-ending-select").value]).toEqual([
      "utf-8-bom",
      "crlf",
    ]);
  });

  it("keeps the guide tab from saving and from the format panel", () => {
    el("format-panel").hidden = false;
    activate(addTab("", { markdownGuide: { scrollTop: 0, sourceTabId: null } }));
    refreshStatusBar();
    expect(["save-file", "save-file-as", "format-status-button"].map(buttonDisabled)).toEqual([true, true, true]);
    expect(el("format-panel").hidden).toBe(true);
  });

  it("follows the interface language", () => {
    settingsState.uiLanguage = "de";
    refreshStatusBar();
    expect([text("file-path"), text("syntax-check-button")]).toEqual(["Datei öffnen oder hier ablegen", "Syntaxprüfung"]);
    activate(addTab(""));
    refreshStatusBar();
    expect([text("file-path"), text("document-count")]).toEqual(["Keine Datei ausgewählt", "1 Zeilen / 0 Zeichen"]);
  });
});

describe("updateStatusBar", () => {
  it("updates the active tab's fields and leaves the selects alone", () => {
    const tab = activate(addTab("one", { path: "/w/a.txt" }));
    refreshStatusBar();
    el<HTMLSelectElement>("line-ending-select").value = "crlf";
    editTabText(tab, "one\ntwo\nthree");
    tab.lineEnding = "\r\n";
    updateStatusBar(tab);
    expect([text("document-count"), text("document-line-ending")]).toEqual(["3 rows / 13 chars", "CRLF"]);
    tab.lineEnding = "\n";
    updateStatusBar(tab);
    expect(el<HTMLSelectElement>("line-ending-select").value).toBe("crlf");
  });

  it("does nothing for a tab that is not the active one", () => {
    activate(addTab("active", { path: "/w/active.txt" }));
    refreshStatusBar();
    updateStatusBar(addTab("a\nb\nc", { path: "/w/other.txt" }));
    expect([text("file-path"), text("document-count")]).toEqual(["/w/active.txt", "1 rows / 6 chars"]);
  });
});

/** The DOM writes made inside the status bar while `run` runs. */
function barWrites(run: () => void): MutationRecord[] {
  const observer = new MutationObserver(() => {});
  observer.observe(document.querySelector(".statusbar")!, {
    subtree: true,
    childList: true,
    attributes: true,
    characterData: true,
  });
  run();
  const records = observer.takeRecords();
  observer.disconnect();
  return records;
}

describe("status bar writes", () => {
  it.each([
    ["a plain file", { path: "/w/a.txt" }],
    ["a Markdown file", { path: "/w/a.md" }],
    ["an unsaved tab", {}],
  ])("an update that changes nothing writes nothing (%s)", (_name, options) => {
    const tab = activate(addTab("one\ntwo", options));
    refreshStatusBar();
    expect(barWrites(() => updateStatusBar(tab))).toEqual([]);
    editTabText(tab, "one\ntwo!");
    const writes = barWrites(() => updateStatusBar(tab));
    expect(writes.length).toBeGreaterThan(0);
    const inCount = (node: Node): boolean => el("document-count").contains(node);
    expect(writes.every((record) => inCount(record.target))).toBe(true);
    expect(text("document-count")).toBe("2 rows / 8 chars");
  });

  it("an unchanged syntax result and hidden count are not written again", () => {
    const tab = activate(addTab("x", { path: "/w/a.js" }));
    vi.mocked(getTabDiagnostics).mockReturnValue([]);
    vi.mocked(getDiagnosticLines).mockReturnValue(new Set());
    refreshStatusBar();
    expect(el("syntax-error-count").dataset.status).toBe("success");
    expect(barWrites(() => updateStatusBar(tab))).toEqual([]);
    vi.mocked(getTabDiagnostics).mockReturnValue(undefined);
    updateStatusBar(tab);
    expect(el("syntax-error-count").hidden).toBe(true);
    expect(barWrites(() => updateStatusBar(tab))).toEqual([]);
  });
});

describe("scheduleStatusBarUpdate", () => {
  const frames: FrameRequestCallback[] = [];
  const runFrame = (): void => {
    for (const callback of frames.splice(0)) callback(performance.now());
  };

  beforeEach(() => {
    frames.length = 0;
    vi.spyOn(globalThis, "requestAnimationFrame").mockImplementation((callback) => frames.push(callback));
    vi.spyOn(globalThis, "cancelAnimationFrame").mockImplementation((handle) => {
      frames[handle - 1] = () => {};
    });
  });

  afterEach(() => {
    vi.mocked(requestAnimationFrame).mockRestore();
    vi.mocked(cancelAnimationFrame).mockRestore();
  });

  it("coalesces a run of keys into one write, after the frame that draws the edit", () => {
    const tab = activate(addTab("a", { path: "/w/a.txt" }));
    refreshStatusBar();
    const all = barWrites(() => {
      for (const body of ["ab", "abc", "abcd"]) {
        editTabText(tab, body);
        scheduleStatusBarUpdate(tab);
      }
      expect(text("document-count")).toBe("1 rows / 1 chars");
      runFrame();
      expect(text("document-count")).toBe("1 rows / 1 chars");
      runFrame();
      expect(text("document-count")).toBe("1 rows / 4 chars");
      runFrame();
    });
    expect(all).toHaveLength(1);
    expect(frames).toEqual([]);
  });

  it("writes nothing when the tab is no longer the active one at the frame", () => {
    const tab = activate(addTab("a", { path: "/w/a.txt" }));
    refreshStatusBar();
    editTabText(tab, "ab");
    scheduleStatusBarUpdate(tab);
    activate(addTab("other text", { path: "/w/b.txt" }));
    refreshStatusBar();
    runFrame();
    runFrame();
    expect([text("file-path"), text("document-count")]).toEqual(["/w/b.txt", "1 rows / 10 chars"]);
  });
});

describe("refreshStatusBar and the drawn document", () => {
  it("measures the minimap once, in the next frame, however often the bar is redrawn", async () => {
    const tab = activate(addTab("a\nb"));
    refreshStatusBar();
    refreshStatusBar();
    expect(layoutMinimap).not.toHaveBeenCalled();
    await new Promise((resolve) => requestAnimationFrame(() => resolve(null)));
    expect(layoutMinimap).toHaveBeenCalledOnce();
    expect(tab.id).toBe(editorState.activeTabId);
  });
});

import { beforeEach, describe, expect, it, vi } from "vitest";

vi.mock("../shell", () => ({ invoke: vi.fn() }));
vi.mock("../editor", async (importOriginal) => ({ ...(await importOriginal<object>()), scheduleRender: vi.fn() }));

import { el, settingsState } from "../ui";
import { editorState } from "../editor/state";
import { makeUntitledTab } from "../editor/tab-record";
import { mountTestPage } from "../test-support/test-page";
import { setTabDiagnostics } from "./diagnostics";
import { openLspPanel, renderLspPanel } from "./panel";
import { loadLspSettings, lspSettingsKey } from "./settings";
import { lspState } from "./state";
import { connectLspToEditor } from "./wiring";

const rows = () => [...el("lsp-list").querySelectorAll<HTMLElement>(".lsp-item")];
const row = (tool: string) => rows().find((item) => item.dataset.toolId === tool)!;

beforeEach(() => {
  mountTestPage();
  connectLspToEditor();
  settingsState.uiLanguage = "en";
  window.localStorage.clear();
  window.localStorage.setItem(lspSettingsKey, JSON.stringify({ go: "enabled", foo: "installed", lua: "bogus", cpp: "installed" }));
  lspState.settings = loadLspSettings();
  lspState.diagnosticsByTab.clear();
});

describe("the tools panel", () => {
  it("lists the ten tools with their state and the actions each state allows", () => {
    renderLspPanel();
    expect(rows().map((item) => item.dataset.toolId)).toEqual(["typescript", "web", "php", "python", "rust", "yaml", "go", "cpp", "java", "lua"]);
    const texts = (tool: string) => [...row(tool).querySelectorAll("div:not(.lsp-item-body):not(.lsp-item-controls), span, button")].map((part) => part.textContent);
    expect(row("python").dataset.state).toBe("notInstalled");
    expect(texts("python")).toEqual(["Python", "Files: .py", "Python language server", "Not installed", "Enable"]);
    expect(texts("cpp")).toEqual(["C / C++", "Files: .c, .cpp, .cc, .cxx, .h, .hpp", "clangd", "Installed", "Enable", "Uninstall"]);
    expect(texts("go")).toEqual(["Go", "Files: .go", "gopls", "Enabled", "Disable", "Uninstall"]);
    expect(row("go").querySelector(".lsp-status")?.getAttribute("data-state")).toBe("enabled");
    expect(row("go").querySelectorAll(".lsp-action.is-danger")).toHaveLength(1);
    expect(el("lsp-title").textContent).toBe("Language tools");
  });

  it("is written in the interface language, with the Japanese Enable word", () => {
    settingsState.uiLanguage = "ja";
    renderLspPanel();
    expect(row("python").querySelector(".lsp-action")?.textContent).toBe("有効化する");
    expect(row("cpp").querySelector(".is-danger")?.textContent).toBe("アンインストール");
    expect(row("go").querySelector(".lsp-action")?.textContent).toBe("無効にする");
    settingsState.uiLanguage = "de";
    renderLspPanel();
    expect(row("python").querySelector(".lsp-action")?.textContent).toBe("Aktivieren");
    expect(row("cpp").querySelector(".is-danger")?.textContent).toBe("Uninstall");
  });

  it("Disable stores the exact ten-tool record and forgets the active go tab's findings", () => {
    const tab = { ...makeUntitledTab("t"), path: "/w/main.go" };
    editorState.openTabs = [tab];
    editorState.activeTabId = tab.id;
    setTabDiagnostics(tab.id, []);
    renderLspPanel();
    row("go").querySelector<HTMLButtonElement>(".lsp-action")!.click();
    expect(window.localStorage.getItem(lspSettingsKey)).toBe(
      '{"typescript":"notInstalled","web":"notInstalled","php":"notInstalled","python":"notInstalled","rust":"notInstalled",' +
        '"yaml":"notInstalled","go":"installed","cpp":"installed","java":"notInstalled","lua":"notInstalled"}',
    );
    expect(row("go").dataset.state).toBe("installed");
    expect(lspState.diagnosticsByTab.size).toBe(0);
  });

  it("opens on the active tab's tool and focuses its first action, or focuses nothing", () => {
    const tab = { ...makeUntitledTab("t"), path: "/w/x.yml" };
    editorState.openTabs = [tab];
    editorState.activeTabId = tab.id;
    openLspPanel();
    expect(el("lsp-panel").hidden).toBe(false);
    expect(document.activeElement).toBe(row("yaml").querySelector(".lsp-action"));
    (document.activeElement as HTMLElement).blur();
    tab.path = "/w/notes.txt";
    openLspPanel();
    expect(document.activeElement).toBe(document.body);
  });
});

import { beforeEach, describe, expect, it, vi } from "vitest";

vi.mock("../shell", () => ({ invoke: vi.fn() }));
vi.mock("../editor", async (importOriginal) => ({ ...(await importOriginal<object>()), scheduleRender: vi.fn() }));

import { el, settingsState } from "../ui";
import { mountTestPage } from "../test-support/test-page";
import { invoke } from "../shell";
import { resolveLspInstallModal, showCheckingProgress, hideCheckingProgress, confirmLspInstall } from "./dialog";
import { setTabDiagnostics } from "./diagnostics";
import { enableLspTool, ensureLspTool, uninstallLspTool } from "./flows";
import { defaultLspSettings, lspSettingsKey } from "./settings";
import { lspState } from "./state";
import { connectLspToPage } from "./page-hooks";
import { formatStatusText } from "../status/status-texts";

type Answer = unknown | ((args: Record<string, unknown>) => unknown);
let answers: Record<string, Answer>;

function answerCommands(table: Record<string, Answer>): void {
  answers = table;
}

const modal = () => el("lsp-install-modal");
const shown = () => ({
  title: el("lsp-install-title").textContent,
  message: el("lsp-install-message").textContent,
  busy: modal().getAttribute("aria-busy"),
  spinner: !el("lsp-install-progress").hidden,
  cancel: el("lsp-install-cancel").hidden ? null : el("lsp-install-cancel").textContent,
  confirm: el("lsp-install-confirm").hidden ? null : el("lsp-install-confirm").textContent,
  visible: !modal().hidden,
});

/** Lets the flow run up to its next wait. */
const settle = () => new Promise((resolve) => setTimeout(resolve, 0));

const pack = (lspInstalled: boolean, nodeRequired = false, nodeInstalled = false) => ({ toolId: "x", lspInstalled, nodeRequired, nodeInstalled });

beforeEach(() => {
  mountTestPage();
  settingsState.uiLanguage = "en";
  window.localStorage.clear();
  Object.assign(lspState, { settings: defaultLspSettings(), modalResolve: null, modalToolId: null, modalBusy: false, checkingProgressShown: false });
  lspState.diagnosticsByTab.clear();
  answers = {};
  vi.mocked(invoke).mockReset();
  vi.mocked(invoke).mockImplementation(async (command: string, args?: Record<string, unknown>) => {
    if (!(command in answers)) throw `Command ${command} not found`;
    const answer = answers[command];
    return typeof answer === "function" ? (answer as (a: unknown) => unknown)(args) : answer;
  });
  vi.spyOn(console, "warn").mockImplementation(() => undefined);
  connectLspToPage({ statusText: (key) => formatStatusText(key) });
});

describe("enabling a tool", () => {
  it.each([
    ["a ready pack", { lsp_pack_status: pack(true) }],
    ["a ready node pack with its runtime", { lsp_pack_status: pack(true, true, true) }],
    ["a server on the search path", { lsp_pack_status: pack(false), lsp_tool_status: { available: true } }],
    ["a node pack without its runtime but a server on the search path", { lsp_pack_status: pack(true, true, false), lsp_tool_status: { available: true } }],
  ])("with %s needs no dialog", async (_name, table) => {
    answerCommands(table);
    await enableLspTool("rust");
    expect(lspState.settings.rust).toBe("enabled");
    expect(JSON.parse(window.localStorage.getItem(lspSettingsKey)!).rust).toBe("enabled");
    expect(modal().hidden).toBe(true);
  });

  it("asks before installing a node pack whose runtime is gone", async () => {
    answerCommands({ lsp_pack_status: pack(true, true, false), lsp_tool_status: { available: false } });
    const result = ensureLspTool("python");
    await settle();
    expect(shown().title).toBe("Add Python support?");
    resolveLspInstallModal(false);
    expect(await result).toBe(false);
  });

  it("asks, installs behind a busy dialog that nothing dismisses, and reports the outcome", async () => {
    let finishInstall: (value: unknown) => void = () => undefined;
    answerCommands({
      lsp_pack_status: pack(false),
      lsp_tool_status: { available: false },
      install_lsp_pack: () => new Promise((resolve) => (finishInstall = resolve)),
    });
    const flow = enableLspTool("lua");
    await settle();
    expect(shown()).toEqual({
      title: "Add Lua support?",
      message: "Nebri will add the files needed for Lua syntax checks. They run only when you press the syntax check button.",
      busy: "false",
      spinner: false,
      cancel: "Cancel",
      confirm: "Install",
      visible: true,
    });
    resolveLspInstallModal(true);
    await settle();
    expect(shown()).toMatchObject({ title: "Installing Lua", busy: "true", spinner: true, cancel: null, confirm: null, visible: true });
    resolveLspInstallModal(false); // Escape and the backdrop answer so
    expect(shown().visible).toBe(true);
    finishInstall(pack(true));
    await settle();
    expect(shown()).toMatchObject({ title: "Lua support was added", busy: "false", cancel: "Close", confirm: null });
    resolveLspInstallModal(false);
    await flow;
    expect(modal().hidden).toBe(true);
    expect(lspState.settings.lua).toBe("enabled");
  });

  it("stops when the question is refused (Cancel, Escape or the backdrop)", async () => {
    answerCommands({ lsp_pack_status: pack(false), lsp_tool_status: { available: false } });
    const flow = enableLspTool("go");
    await settle();
    resolveLspInstallModal(false);
    await flow;
    expect(lspState.settings.go).toBe("notInstalled");
    expect(vi.mocked(invoke).mock.calls.map(([command]) => command)).toEqual(["lsp_pack_status", "lsp_tool_status"]);
  });

  it.each([
    ["an unfinished install", { install_lsp_pack: pack(false) }, "The installation did not finish. Please try again."],
    ["a download error", { install_lsp_pack: () => Promise.reject("Download failed: 404 Not Found") }, "Installation failed.\nDownload failed: 404 Not Found"],
    [
      "a build without a download address",
      { install_lsp_pack: () => Promise.reject("LSP pack download URL is not configured yet.") },
      "The language support download file is not configured yet.",
    ],
  ])("shows the failure of %s and keeps the state", async (_name, install, message) => {
    answerCommands({ lsp_pack_status: pack(false), lsp_tool_status: { available: false }, ...install });
    const flow = enableLspTool("java");
    await settle();
    expect(shown().message).toContain("Java must also be installed on this PC");
    resolveLspInstallModal(true);
    await settle();
    await settle();
    expect(shown()).toMatchObject({ title: "Installation failed", message, cancel: "Close", confirm: null, busy: "false" });
    resolveLspInstallModal(false);
    await flow;
    expect(lspState.settings.java).toBe("notInstalled");
  });

  it("is English in German and Japanese in Japanese", async () => {
    answerCommands({ lsp_pack_status: pack(false), lsp_tool_status: { available: false } });
    settingsState.uiLanguage = "de";
    void confirmLspInstall("python");
    expect(shown()).toMatchObject({ title: "Add Python support?", cancel: "Cancel", confirm: "Install" });
    settingsState.uiLanguage = "ja";
    void confirmLspInstall("python");
    expect(shown()).toMatchObject({ title: "Python を追加しますか？", cancel: "キャンセル", confirm: "インストール" });
  });

  it("lets a second flow answer the first with false and keeps the second's dialog", async () => {
    answerCommands({ lsp_pack_status: pack(false), lsp_tool_status: { available: false } });
    const first = ensureLspTool("go");
    await settle();
    const second = ensureLspTool("rust");
    await settle();
    expect(await first).toBe(false);
    expect(shown()).toMatchObject({ title: "Add Rust support?", visible: true });
    resolveLspInstallModal(false);
    expect(await second).toBe(false);
  });

  it("focuses the confirm button in the next frame", async () => {
    void confirmLspInstall("go");
    expect(document.activeElement).not.toBe(el("lsp-install-confirm"));
    await new Promise((resolve) => requestAnimationFrame(() => resolve(undefined)));
    expect(document.activeElement).toBe(el("lsp-install-confirm"));
  });
});

describe("uninstalling a tool", () => {
  it.each([
    ["a server on the search path remains", { available: true }, "installed"],
    ["nothing remains", { available: false }, "notInstalled"],
    ["the search path cannot be asked", () => Promise.reject("no"), "notInstalled"],
  ])("sets the state when %s and forgets every finding", async (_name, toolStatus, state) => {
    lspState.settings.python = "enabled";
    setTabDiagnostics("a", []);
    setTabDiagnostics("b", []);
    answerCommands({ uninstall_lsp_pack: pack(false), lsp_tool_status: toolStatus });
    const flow = uninstallLspTool("python");
    await settle();
    expect(shown()).toMatchObject({ title: "Uninstall Python?", confirm: "Uninstall", cancel: "Cancel" });
    resolveLspInstallModal(true);
    await settle();
    await settle();
    expect(shown()).toMatchObject({ title: "Python was uninstalled", message: "Nebri removed the files it added.", cancel: "Close" });
    resolveLspInstallModal(false);
    await flow;
    expect(lspState.settings.python).toBe(state);
    expect(lspState.diagnosticsByTab.size).toBe(0);
  });

  it("reports a failure under the install failure title and keeps the state", async () => {
    lspState.settings.lua = "installed";
    answerCommands({ uninstall_lsp_pack: () => Promise.reject("Permission denied (os error 13)") });
    const flow = uninstallLspTool("lua");
    await settle();
    resolveLspInstallModal(true);
    await settle();
    expect(shown()).toMatchObject({ title: "Installation failed", message: "Uninstallation failed.\nPermission denied (os error 13)" });
    resolveLspInstallModal(false);
    await flow;
    expect(lspState.settings.lua).toBe("installed");
    expect(console.warn).toHaveBeenCalledWith("Failed to uninstall language support.", "Permission denied (os error 13)");
  });
});

describe("the checking state", () => {
  it("refuses a waiting question, cannot be dismissed and hides again", async () => {
    const question = confirmLspInstall("go");
    showCheckingProgress();
    expect(await question).toBe(false);
    expect(shown()).toEqual({ title: "Checking syntax", message: "Checking this file.", busy: "true", spinner: true, cancel: null, confirm: null, visible: true });
    resolveLspInstallModal(false);
    expect(shown().visible).toBe(true);
    hideCheckingProgress();
    expect(shown()).toMatchObject({ visible: false, busy: "false" });
  });
});

import { beforeEach, describe, expect, it, vi } from "vitest";

vi.mock("../shell", async () => (await import("../test-support/test-native")).shellMock());
vi.mock("../editor", async (importOriginal) => (await import("../test-support/test-native")).editorMock(await importOriginal()));

import { el, part } from "../ui";
import { hasReusableTabView, parkActiveTabView, showTabInEditor } from "../editor";
import { editorState } from "../editor/state";
import { makeUntitledTab, type EditorTab } from "../editor/tab-record";
import { documentsState } from "./state";
import { renderTabBar } from "./tab-bar";
import { getTabTitle } from "./tab-face";
import { wireTabContextMenu } from "./tab-menu";
import { showTabContextMenu } from "./tab-menu-view";
import { selectTab } from "./tab-switch";
import { resetDocumentsTest } from "../test-support/test-native";
import { connectPanelsToDocuments } from "../app/wiring/panel-hooks";
import { connectDocumentsToEditor } from "./wiring";

function open(...tabs: Array<Partial<EditorTab>>): EditorTab[] {
  editorState.openTabs = tabs.map((change, index) => ({ ...makeUntitledTab(`t${index}`), ...change }));
  editorState.activeTabId = "t0";
  renderTabBar();
  return editorState.openTabs;
}

const buttons = () => [...el("tab-list").querySelectorAll<HTMLButtonElement>("button.tab")];

beforeEach(() => {
  resetDocumentsTest();
  connectDocumentsToEditor();
  connectPanelsToDocuments();
  vi.clearAllMocks();
});

describe("renderTabBar", () => {
  it("draws one button per tab with its dot, title as text and hover path", () => {
    open({ path: "/w/<img src=x onerror=alert(1)>.txt", text: "dirty" }, { title: "Untitled" });
    const [first, second] = buttons();
    expect(first.dataset.tabId).toBe("t0");
    expect(first.getAttribute("role")).toBe("tab");
    expect(first.getAttribute("aria-selected")).toBe("true");
    expect(first.title).toBe("/w/<img src=x onerror=alert(1)>.txt");
    expect(first.querySelector(".tab-title")?.textContent).toBe("<img src=x onerror=alert(1)>.txt");
    expect(first.querySelector("img")).toBeNull();
    expect(first.querySelector<HTMLElement>(".dirty-dot")?.dataset.visible).toBe("true");
    expect(first.querySelector<HTMLElement>(".tab-close")?.title).toBe("Close tab");
    expect(second.dataset.active).toBe("false");
    expect(second.title).toBe("Untitled");
  });

  it.each<[string, string | null, string]>([
    ["hidden while no tab is active", null, "true"],
    ["shown with an active tab", "t0", "false"],
  ])("is %s", (_case, activeTabId, empty) => {
    open({ title: "Untitled" });
    editorState.activeTabId = activeTabId;
    renderTabBar();
    expect(part("tabbar").dataset.empty).toBe(empty);
  });

  it.each<[string, Partial<EditorTab>, string]>([
    ["a file tab", { path: "/w/notes.md", title: "Untitled" }, "notes.md"],
    ["an untitled tab", { title: "Untitled" }, "Untitled"],
  ])("titles %s", (_case, change, title) => {
    expect(getTabTitle({ ...makeUntitledTab("x"), ...change })).toBe(title);
  });
});

describe("selectTab", () => {
  it("marks the tab at once and shows it two frames later with the loader", async () => {
    open({ path: "/a" }, { path: "/b" });
    selectTab("t1");
    expect(buttons()[1].dataset.active).toBe("true");
    expect(editorState.activeTabId).toBe("t0");
    expect(part("editor-area").dataset.tabSwitchMode).toBe("deferred");
    expect(el("editor-render-loader").dataset.visible).toBe("true");
    await vi.waitFor(() => expect(editorState.activeTabId).toBe("t1"));
    expect(parkActiveTabView).toHaveBeenCalled();
    expect(showTabInEditor).toHaveBeenCalledWith(expect.objectContaining({ id: "t1" }));
    expect(part("editor-area").dataset.tabSwitchPending).toBeUndefined();
  });

  it("switches at once to a tab whose view is kept", () => {
    open({ path: "/a" }, { path: "/b" });
    vi.mocked(hasReusableTabView).mockReturnValue(true);
    selectTab("t1");
    expect(editorState.activeTabId).toBe("t1");
    expect(part("editor-area").dataset.tabSwitchMode).toBe("persistent");
  });

  it("does nothing for the active tab", () => {
    open({ path: "/a" });
    selectTab("t0");
    expect(showTabInEditor).not.toHaveBeenCalled();
  });
});

describe("the tab context menu", () => {
  it.each([
    ["a file tab", {}, ["save", "save-as", "open-new-window", "close"]],
    ["the guide tab", { markdownGuide: { scrollTop: 0, sourceTabId: null } }, ["close"]],
  ])("offers its actions for %s", (_case, change, actions) => {
    open(change);
    showTabContextMenu(new MouseEvent("contextmenu", { clientX: 5000, clientY: 3 }), "t0");
    const menu = el("tab-context-menu");
    const shown = [...menu.querySelectorAll<HTMLElement>("button[data-action]")].filter((button) => !button.hidden);
    expect(shown.map((button) => button.dataset.action)).toEqual(actions);
    expect(menu.hidden).toBe(false);
    expect(menu.style.top).toBe("8px");
    expect(documentsState.tabContextMenuTabId).toBe("t0");
  });

  it("closes the menu's tab from its close action", async () => {
    wireTabContextMenu();
    open({ path: "/a" }, { path: "/b" });
    showTabContextMenu(new MouseEvent("contextmenu"), "t1");
    el("tab-context-menu").querySelector<HTMLElement>('[data-action="close"]')?.click();
    await vi.waitFor(() => expect(editorState.openTabs.map((tab) => tab.id)).toEqual(["t0"]));
    expect(el("tab-context-menu").hidden).toBe(true);
  });
});

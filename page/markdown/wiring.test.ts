import { beforeEach, describe, expect, it, vi } from "vitest";

vi.mock("../shell", async () => (await import("../test-support/test-native")).shellMock());
vi.mock("../editor", async (importOriginal) => (await import("../test-support/test-native")).editorMock(await importOriginal()));

import { el, part } from "../ui";
import { editorState } from "../editor/state";
import { editorHooks } from "../editor/hooks";
import { makeUntitledTab, type EditorTab } from "../editor/tab-record";
import { renderTabBar } from "../documents";
import { resetDocumentsTest } from "../test-support/test-native";
import { getGuideTitle } from "./guide-tab";
import { connectMarkdownToEditor } from "./wiring";

connectMarkdownToEditor();

function open(...tabs: Array<Partial<EditorTab>>): EditorTab[] {
  editorState.openTabs = tabs.map((change, index) => ({ ...makeUntitledTab(`t${index}`), ...change }));
  editorState.activeTabId = "t0";
  renderTabBar();
  return editorState.openTabs;
}

const staleView = { preview: true, scrollTop: 0, editorView: { ...makeUntitledTab("x"), selectionDirection: "none" as const, focusTarget: "editor" as const } };

beforeEach(() => {
  resetDocumentsTest();
});

describe("the tab bar with the Markdown view connected", () => {
  it.each<[string, Partial<EditorTab>, { toggle: boolean; view: boolean }]>([
    ["a .md tab gets a view that starts in the preview and a toggle", { path: "/w/notes.md" }, { toggle: true, view: true }],
    ["a .txt tab keeps no view it had as a .md file", { path: "/w/notes.txt", markdownView: staleView }, { toggle: false, view: false }],
    ["an untitled tab gets neither", {}, { toggle: false, view: false }],
  ])("%s", (_case, change, expected) => {
    const [tab] = open(change);
    const item = el("tab-list").firstElementChild!;
    const toggle = item.querySelector(".markdown-preview-button");
    expect({ toggle: toggle !== null, view: tab!.markdownView !== undefined }).toEqual(expected);
    if (toggle) expect(toggle.getAttribute("aria-pressed")).toBe("true");
  });

  it("titles the guide tab with the guide's title", () => {
    open({ markdownGuide: { scrollTop: 0, sourceTabId: null } });
    expect(el("tab-list").querySelector(".tab-title")?.textContent).toBe(getGuideTitle());
  });

  it("shows the active .md tab's preview once the bar is drawn", async () => {
    open({ path: "/w/notes.md", text: "# Title" });
    expect(part("editor-workspace").hasAttribute("data-markdown-preview")).toBe(true);
    await vi.waitFor(() => expect(el("markdown-document").querySelector("h1")?.textContent).toBe("Title"));
  });
});

describe("the editor asking for the Markdown view of a tab it shows", () => {
  it.each<[string, Partial<EditorTab>, boolean | undefined]>([
    ["a .md tab shown for the first time starts in the preview", { path: "/w/notes.md" }, true],
    ["a .md tab keeps the view it has", { path: "/w/notes.md", markdownView: { ...staleView, preview: false } }, false],
    ["any other tab has none", { path: "/w/notes.txt" }, undefined],
  ])("%s", (_case, change, preview) => {
    const tab = { ...makeUntitledTab("t0"), ...change };
    expect(editorHooks.markdownViewOf(tab)?.preview).toBe(preview);
    // The answer is the tab's own state, there for the show that follows.
    expect(tab.markdownView?.preview).toBe(preview);
  });
});

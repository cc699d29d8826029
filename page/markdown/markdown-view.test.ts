import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";

const applyTextEdit = vi.hoisted(() => vi.fn());
vi.mock("../editor", async (importOriginal) => ({ ...(await importOriginal<typeof import("../editor")>()), applyTextEdit }));
const invoke = vi.hoisted(() => vi.fn<(command: string, args: Record<string, unknown>) => Promise<unknown>>());
vi.mock("../shell/bridge", () => ({ invoke }));

import { el, part } from "../ui";
import { editorState } from "../editor/state";
import { makeUntitledTab, type EditorTab } from "../editor/tab-record";
import { mountTestPage } from "../test-support/test-page";
import { answerImageConsent } from "./image-consent";
import { ensureMarkdownView, updateMarkdownPreview } from "./markdown-view";
import { limitOutlineWidth } from "./outline-width";
import { readOutlineWidth } from "./stored-width";
import { markdownState } from "./state";
import { createPreviewThemePanel } from "./theme-panel";

function openMarkdownTab(text: string, path = "/notes/read.md"): EditorTab {
  const tab = { ...makeUntitledTab(crypto.randomUUID()), path, text, savedText: text };
  ensureMarkdownView(tab);
  editorState.openTabs.push(tab);
  editorState.activeTabId = tab.id;
  return tab;
}

async function showPreview(): Promise<void> {
  updateMarkdownPreview();
  await vi.waitFor(() => {
    expect(el("markdown-document").childElementCount).toBeGreaterThan(0);
    expect(el("markdown-document").hasAttribute("aria-busy")).toBe(false);
  });
}

beforeEach(() => {
  mountTestPage();
  HTMLDialogElement.prototype.showModal ??= function (this: HTMLDialogElement) {
    this.open = true;
  };
  HTMLDialogElement.prototype.close ??= function (this: HTMLDialogElement) {
    this.open = false;
  };
  markdownState.previewedTab = null;
  markdownState.previewedText = null;
});

afterEach(() => {
  applyTextEdit.mockReset();
  invoke.mockReset();
  localStorage.clear();
});

describe("the Markdown view", () => {
  it("gives .md tabs, in any letter case, a view that starts in the preview, and no other tab", () => {
    for (const [path, has] of [["/a/x.md", true], ["/a/X.MD", true], ["/a/x.markdown", false], [null, false]] as const) {
      const tab = { ...makeUntitledTab("t"), path };
      ensureMarkdownView(tab);
      expect(tab.markdownView?.preview, String(path)).toBe(has ? true : undefined);
    }
  });

  it("covers the editor with the rendered document, its tree and its math", async () => {
    openMarkdownTab("# Notes\n\n## Part\n\nSum $a+b$.\n");
    await showPreview();
    expect(part("editor-workspace").hasAttribute("data-markdown-preview")).toBe(true);
    expect(part("editor-area").inert).toBe(true);
    expect(el("markdown-preview").hidden).toBe(false);
    expect(el("markdown-outline").hidden).toBe(false);
    expect(el("markdown-outline-resizer").hidden).toBe(false);
    expect(el("markdown-document").querySelector(".katex")).not.toBeNull();
    expect(el("markdown-outline-items").textContent).toContain("Part");
  });

  it("shows no tree for a document without headings, and hides the section for source view", async () => {
    const tab = openMarkdownTab("Just text.\n");
    await showPreview();
    expect(el("markdown-outline").hidden).toBe(true);
    tab.markdownView!.preview = false;
    updateMarkdownPreview();
    expect(el("markdown-preview").hidden).toBe(true);
    expect(part("editor-workspace").hasAttribute("data-markdown-preview")).toBe(false);
  });

  it("ticks a task through one edit of its mark, with the kept source selection", async () => {
    const tab = openMarkdownTab("- [ ] a\n");
    tab.markdownView!.editorView.selectionStart = 2;
    tab.markdownView!.editorView.selectionEnd = 5;
    await showPreview();
    const box = el("markdown-document").querySelector<HTMLInputElement>("input[type=checkbox]")!;
    expect(box.disabled).toBe(false);
    box.checked = true;
    box.dispatchEvent(new Event("change"));
    expect(applyTextEdit).toHaveBeenCalledWith(3, 4, "x", 2, 5);
  });

  it("does not edit when the text changed since the render", async () => {
    const tab = openMarkdownTab("- [ ] a\n");
    await showPreview();
    tab.text = "changed";
    const box = el("markdown-document").querySelector<HTMLInputElement>("input[type=checkbox]")!;
    box.checked = true;
    box.dispatchEvent(new Event("change"));
    expect(applyTextEdit).not.toHaveBeenCalled();
  });
});

describe("the remote-image question", () => {
  const images = "![a](https://one.example/a.png) ![b](https://two.example/b.png) ![c](https://one.example/a.png)\n";

  it("asks before any request, lists the distinct hosts, and a no is kept for the same addresses", async () => {
    const tab = openMarkdownTab(images);
    await showPreview();
    const dialog = el<HTMLDialogElement>("markdown-image-dialog");
    expect(dialog.open).toBe(true);
    expect([...el("markdown-image-hosts").children].map((item) => item.textContent)).toEqual(["one.example", "two.example"]);
    expect(invoke).not.toHaveBeenCalled();
    answerImageConsent(false);
    expect(dialog.open).toBe(false);
    tab.text = `${images}\nMore text.\n`;
    updateMarkdownPreview();
    await vi.waitFor(() => expect(el("markdown-document").textContent).toContain("More text."));
    expect(dialog.open).toBe(false);
    expect(invoke).not.toHaveBeenCalled();
    tab.text = `${images}\n![d](https://three.example/d.png)\n`;
    updateMarkdownPreview();
    await vi.waitFor(() => expect(dialog.open).toBe(true));
  });

  it("a yes fetches each address once through the native side", async () => {
    invoke.mockResolvedValue("not an image");
    openMarkdownTab(images);
    await showPreview();
    answerImageConsent(true);
    await vi.waitFor(() => expect(invoke).toHaveBeenCalledTimes(2));
    expect(invoke.mock.calls.map(([command, args]) => [command, args.url]).sort()).toEqual([
      ["fetch_markdown_image", "https://one.example/a.png"],
      ["fetch_markdown_image", "https://two.example/b.png"],
    ]);
  });

  it("a rebuild after an edit fetches no address again", async () => {
    invoke.mockResolvedValue("not an image");
    const tab = openMarkdownTab(images);
    await showPreview();
    answerImageConsent(true);
    await vi.waitFor(() => expect(invoke).toHaveBeenCalledTimes(2));
    for (const more of ["\nMore text.\n", "\nMore text.\n\n![e](https://one.example/a.png)\n"]) {
      tab.text = `${images}${more}`;
      updateMarkdownPreview();
      await vi.waitFor(() => expect(el("markdown-document").textContent).toContain("More text."));
      await vi.waitFor(() => expect(el("markdown-document").hasAttribute("aria-busy")).toBe(false));
    }
    // The images were asked for again (the placeholders stay: the answer is no image), the native side not.
    await Promise.resolve();
    expect(invoke).toHaveBeenCalledTimes(2);
  });
});

describe("the contents tree's width", () => {
  it.each([
    ["100", 224],
    ["600", 520],
    ["300", 300],
    ["abc", 224],
    [null, 224],
  ])("stored %j starts as %i", (stored, width) => {
    expect(readOutlineWidth(stored)).toBe(width);
  });

  it.each([
    [224, 1000, 224],
    [600, 1000, 520],
    [100, 1000, 140],
    [400, 500, 340],
    [400, 200, 140],
    [300.6, 1000, 301],
  ])("%d in a section %d wide becomes %d", (width, section, expected) => {
    expect(limitOutlineWidth(width, section)).toBe(expected);
  });
});

describe("the preview theme panel", () => {
  function openPanel(stored?: object) {
    if (stored) localStorage.setItem("editor.markdownPreviewTheme", JSON.stringify(stored));
    const button = el("syntax-theme-button");
    const controller = createPreviewThemePanel({ preview: el("markdown-preview"), button });
    document.body.append(controller.panel);
    controller.toggle();
    return controller;
  }
  const spacingRow = (panel: HTMLElement) =>
    panel.querySelector<HTMLElement>('[data-md-section="outline"] .markdown-theme-metric-row[data-md-field="letterSpacing"]')!;

  it("steps letter spacing from −0.4 to −0.5, stores and applies it", () => {
    const { panel } = openPanel();
    const row = spacingRow(panel);
    row.querySelector<HTMLButtonElement>("button")!.click();
    expect(row.querySelector(".markdown-theme-value")!.textContent).toBe("-0.5px");
    expect(el("markdown-preview").style.getPropertyValue("--md-outline-letter-spacing")).toBe("-0.5px");
    expect(JSON.parse(localStorage.getItem("editor.markdownPreviewTheme")!).outline.letterSpacing).toBe(-0.5);
  });

  it("disables − at the minimum", () => {
    const { panel } = openPanel({ outline: { letterSpacing: -1 } });
    expect(spacingRow(panel).querySelector<HTMLButtonElement>("button")!.disabled).toBe(true);
  });

  it("writes the stored record back complete, with the font size clamped to 48", () => {
    openPanel({ preview: { fontSize: 100, background: "#abcdef" } });
    const stored = JSON.parse(localStorage.getItem("editor.markdownPreviewTheme")!);
    expect(stored.preview.fontSize).toBe(48);
    expect(stored.preview.background).toBe("#ABCDEF");
    expect(stored.code.fontSize).toBe(12.96);
  });

  it("an invalid hex entry restores the colour", () => {
    const { panel } = openPanel();
    const field = panel.querySelector<HTMLInputElement>('[data-md-section="code"] [data-md-field="background"] input[type=text]')!;
    field.value = "#12345";
    field.dispatchEvent(new Event("change"));
    expect(field.value).toBe("#45474A");
  });
});

// Stored snippets and the snippets panel on the real template in jsdom.
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { loadSnippets, newSnippetId, parseStoredSnippets, SNIPPETS_KEY } from "./snippet-store";
import { deleteSnippet, editSnippet, renderSnippetList, saveSnippetForm, showSnippetList } from "./snippets-panel";
import { el } from "../../ui";
import { undoLastEdit } from "../../editor/editing/undo";
import { editorState } from "../../editor/state";
import { addTab, mountViewTestPage } from "../../test-support/view-test-page";
import { toolsState } from "../state";

describe("parseStoredSnippets", () => {
  it.each([
    ["an object", '{"a":1}', []],
    ["a number", "3", []],
    ["an empty list", "[]", []],
    [
      "entries without ids",
      '[{"title":"a","content":"x"},{"title":" b ","content":"y\\n"}]',
      [
        { id: "snippet-5-0", title: "a", content: "x" },
        { id: "snippet-5-1", title: "b", content: "y\n" },
      ],
    ],
    [
      "bad entries dropped, indexes counted among the kept",
      '[1,{"title":2,"content":"x"},{"id":"","title":"c","content":""},{"id":"k","title":"d","content":"z","extra":1}]',
      [
        { id: "snippet-5-0", title: "c", content: "" },
        { id: "k", title: "d", content: "z" },
      ],
    ],
    ["blank titles dropped", '[{"id":"a","title":"   ","content":"x"}]', []],
  ])("%s", (_name, stored, expected) => {
    expect(parseStoredSnippets(stored, 5)).toEqual(expected);
  });
});

describe("loadSnippets", () => {
  afterEach(() => localStorage.clear());

  it("warns and gives none for text that is not JSON, and never rewrites it", () => {
    const warn = vi.spyOn(console, "warn").mockImplementation(() => undefined);
    localStorage.setItem(SNIPPETS_KEY, "{broken");
    expect(loadSnippets()).toEqual([]);
    expect(warn).toHaveBeenCalledWith("Failed to load snippets.", expect.any(SyntaxError));
    expect(localStorage.getItem(SNIPPETS_KEY)).toBe("{broken");
    warn.mockClear();
    localStorage.setItem(SNIPPETS_KEY, '{"a":1}');
    expect(loadSnippets()).toEqual([]);
    expect(warn).not.toHaveBeenCalled();
    warn.mockRestore();
  });

  it("an absent key gives none", () => {
    expect(loadSnippets()).toEqual([]);
  });
});

describe("newSnippetId", () => {
  it("is the time and the base-36 digits of a random number", () => {
    expect(newSnippetId(1700, 0.5)).toBe("snippet-1700-0.i".replace("0.", ""));
    expect(newSnippetId()).toMatch(/^snippet-\d+-[0-9a-z]+$/);
  });
});

describe("the snippets panel", () => {
  let alert: ReturnType<typeof vi.spyOn>;
  const titles = (): string[] => [...el("snippets-list").querySelectorAll(".snippet-row-title")].map((title) => title.textContent ?? "");
  const fill = (title: string, content: string): void => {
    el<HTMLInputElement>("snippet-title-input").value = title;
    el<HTMLTextAreaElement>("snippet-content-input").value = content;
  };

  beforeEach(() => {
    mountViewTestPage();
    localStorage.clear();
    toolsState.snippets = [];
    alert = vi.spyOn(window, "alert").mockImplementation(() => undefined);
  });

  afterEach(() => alert.mockRestore());

  it("shows No snippets, and a title with markup as text", () => {
    showSnippetList();
    expect(el("snippets-list").textContent).toBe("No snippets");
    toolsState.snippets = [{ id: "a", title: "<img src=x onerror=alert(1)>", content: "" }];
    renderSnippetList();
    expect(el("snippets-list").querySelector("img")).toBeNull();
    expect(titles()).toEqual(["<img src=x onerror=alert(1)>"]);
  });

  it("a blank title is refused and the form stays open", () => {
    editSnippet(null);
    fill("   ", "x");
    saveSnippetForm();
    expect(alert).toHaveBeenCalledWith("Enter a snippet title.");
    expect(el("snippet-form-view").hidden).toBe(false);
    expect(toolsState.snippets).toEqual([]);
  });

  it("adds at the end, edits in place with the same id, deletes without asking, storing the whole list each time", () => {
    toolsState.snippets = [{ id: "first", title: "one", content: "1" }];
    editSnippet(null);
    expect(el("snippet-delete").hidden).toBe(true);
    fill("  two ", "line a\nline b");
    saveSnippetForm();
    expect(el("snippets-list-view").hidden).toBe(false);
    const added = toolsState.snippets[1]!;
    expect(added.id).toMatch(/^snippet-\d+-[0-9a-z]+$/);
    expect(localStorage.getItem(SNIPPETS_KEY)).toBe(
      `[{"id":"first","title":"one","content":"1"},{"id":"${added.id}","title":"two","content":"line a\\nline b"}]`,
    );
    editSnippet("first");
    expect(el<HTMLInputElement>("snippet-title-input").value).toBe("one");
    expect(el("snippet-delete").hidden).toBe(false);
    fill("uno", "1!");
    saveSnippetForm();
    expect(toolsState.snippets.map((snippet) => [snippet.id, snippet.title])).toEqual([
      ["first", "uno"],
      [added.id, "two"],
    ]);
    editSnippet(added.id);
    deleteSnippet();
    expect(titles()).toEqual(["uno"]);
    expect(localStorage.getItem(SNIPPETS_KEY)).toBe('[{"id":"first","title":"uno","content":"1!"}]');
  });

  it("cancel keeps the list as it was", () => {
    toolsState.snippets = [{ id: "a", title: "one", content: "1" }];
    editSnippet("a");
    fill("changed", "2");
    showSnippetList();
    expect(titles()).toEqual(["one"]);
    expect(localStorage.getItem(SNIPPETS_KEY)).toBeNull();
  });

  it("Insert replaces the selection as one undo step and hides the panel", () => {
    const tab = addTab("keep SELECTED end");
    editorState.activeTabId = tab.id;
    const editor = el<HTMLTextAreaElement>("editor");
    editor.value = tab.text;
    editor.focus();
    editor.setSelectionRange(5, 13);
    toolsState.snippets = [{ id: "a", title: "two lines", content: "x\ny" }];
    el("snippets-panel").hidden = false;
    showSnippetList();
    el("snippets-list").querySelector<HTMLButtonElement>(".snippet-row-button")!.click();
    expect(tab.text).toBe("keep x\ny end");
    expect([tab.selectionStart, tab.selectionEnd]).toEqual([8, 8]);
    expect(el("snippets-panel").hidden).toBe(true);
    expect(undoLastEdit()).toBe(true);
    expect(tab.text).toBe("keep SELECTED end");
  });
});

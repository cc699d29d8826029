// The snippets panel: the list (insert, edit, add) and the form (title,
// content, save, delete, cancel). Inserting goes through the editor's one
// edit path, so it is one undo step.
import { getActiveTab, insertTextAtSelection } from "../../editor";
import { el, uiText } from "../../ui";
import { toolsState } from "../state";
import type { Snippet } from "../state";
import { newSnippetId, writeSnippets } from "./snippet-store";

/** Id of the snippet in the form, or null for a new one. */
let editingSnippetId: string | null = null;

function storeSnippets(): void {
  writeSnippets(toolsState.snippets);
}

function rowButton(label: string, action: () => void): HTMLButtonElement {
  const button = document.createElement("button");
  button.type = "button";
  button.className = "snippet-row-button";
  button.textContent = label;
  button.addEventListener("click", (event) => {
    event.stopPropagation();
    action();
  });
  return button;
}

function insertSnippet(snippet: Snippet): void {
  const tab = getActiveTab();
  insertTextAtSelection(snippet.content);
  el("snippets-panel").hidden = true;
  if (tab) el("editor").focus({ preventScroll: true });
}

function snippetRow(snippet: Snippet): HTMLElement {
  const row = document.createElement("div");
  row.className = "snippet-row";
  const title = document.createElement("span");
  title.className = "snippet-row-title";
  title.textContent = snippet.title;
  row.append(
    title,
    rowButton(uiText("snippetInsert"), () => insertSnippet(snippet)),
    rowButton(uiText("snippetEdit"), () => editSnippet(snippet.id)),
  );
  return row;
}

export function renderSnippetList(): void {
  el("snippets-title").textContent = uiText("snippetsTitle");
  el("snippet-register").textContent = uiText("snippetRegister");
  const list = el("snippets-list");
  if (toolsState.snippets.length === 0) {
    const empty = document.createElement("div");
    empty.className = "snippet-empty";
    empty.textContent = uiText("snippetEmpty");
    list.replaceChildren(empty);
    return;
  }
  list.replaceChildren(...toolsState.snippets.map(snippetRow));
}

export function showSnippetList(): void {
  editingSnippetId = null;
  el("snippets-list-view").hidden = false;
  el("snippet-form-view").hidden = true;
  renderSnippetList();
}

export function editSnippet(id: string | null = null): void {
  const snippet = id === null ? undefined : toolsState.snippets.find((entry) => entry.id === id);
  editingSnippetId = snippet ? snippet.id : null;
  el<HTMLInputElement>("snippet-title-input").value = snippet?.title ?? "";
  el<HTMLTextAreaElement>("snippet-content-input").value = snippet?.content ?? "";
  el("snippet-delete").hidden = editingSnippetId === null;
  el("snippets-list-view").hidden = true;
  el("snippet-form-view").hidden = false;
  el("snippet-title-input").focus();
}

export function saveSnippetForm(): void {
  const titleField = el<HTMLInputElement>("snippet-title-input");
  const title = titleField.value.trim();
  const content = el<HTMLTextAreaElement>("snippet-content-input").value;
  if (title === "") {
    window.alert(uiText("snippetTitleRequired"));
    titleField.focus();
    return;
  }
  const existing = editingSnippetId === null ? undefined : toolsState.snippets.find((entry) => entry.id === editingSnippetId);
  if (existing) {
    existing.title = title;
    existing.content = content;
  } else {
    toolsState.snippets.push({ id: newSnippetId(), title, content });
  }
  storeSnippets();
  showSnippetList();
}

export function deleteSnippet(): void {
  if (editingSnippetId === null) return;
  const id = editingSnippetId;
  toolsState.snippets = toolsState.snippets.filter((entry) => entry.id !== id);
  storeSnippets();
  showSnippetList();
}

// The stored snippets under `editor.snippets`: read once at page start
// (tolerantly, never written back by reading) and written whole on every
// save or delete.
import { readStoredText, writeStoredText } from "../../ui";
import type { Snippet } from "../state";

export const SNIPPETS_KEY = "editor.snippets";

/** Snippets from the stored JSON text; throws when it is not JSON. */
export function parseStoredSnippets(stored: string, now: number): Snippet[] {
  const value: unknown = JSON.parse(stored);
  if (!Array.isArray(value)) return [];
  const kept = value.filter(
    (entry): entry is { id?: unknown; title: string; content: string } =>
      typeof entry === "object" && entry !== null && typeof entry.title === "string" && typeof entry.content === "string",
  );
  return kept
    .map((entry, index) => ({
      id: typeof entry.id === "string" && entry.id !== "" ? entry.id : `snippet-${now}-${index}`,
      title: entry.title.trim(),
      content: entry.content,
    }))
    .filter((snippet) => snippet.title !== "");
}

export function loadSnippets(): Snippet[] {
  try {
    return parseStoredSnippets(readStoredText(SNIPPETS_KEY) ?? "[]", Date.now());
  } catch (error) {
    console.warn("Failed to load snippets.", error);
    return [];
  }
}

/** The stored text of a list: each snippet's id, title and content, in that order. */
function snippetsJson(snippets: readonly Snippet[]): string {
  return JSON.stringify(snippets.map(({ id, title, content }) => ({ id, title, content })));
}

export function writeSnippets(snippets: readonly Snippet[]): void {
  writeStoredText(SNIPPETS_KEY, snippetsJson(snippets));
}

/** "snippet-" + the time in ms + "-" + the digits of a random number in base 36. */
export function newSnippetId(now: number = Date.now(), random: number = Math.random()): string {
  return `snippet-${now}-${random.toString(36).slice(2)}`;
}

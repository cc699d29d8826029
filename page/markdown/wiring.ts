// What the editor tells the Markdown view: the text changed, a tab is shown.
import { connectEditorHooks } from "../editor";
import { ensureMarkdownView, updateMarkdownPreview } from "./markdown-view";

export function connectMarkdownToEditor(): void {
  connectEditorHooks({ updateMarkdownPreview, ensureMarkdownView });
}

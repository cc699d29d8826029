// The Markdown preview renderer: the page surface. The Markdown subsystem
// loads it as a chunk of its own on the first preview.
export { loadMarkdownRemoteImages, startMarkdownPreview } from "./markdown-preview";

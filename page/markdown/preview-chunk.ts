// Loads the preview chunk once, on the first preview; later calls reuse it.
type PreviewChunk = typeof import("../preview");

let chunk: Promise<PreviewChunk> | null = null;

export function loadPreviewChunk(): Promise<PreviewChunk> {
  chunk ??= import("../preview").catch((error: unknown) => {
    chunk = null;
    throw error;
  });
  return chunk;
}

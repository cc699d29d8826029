// Replaces remote-image placeholders with images fetched through the native
// side: three workers, one fetch per URL, nothing written once aborted.

export type ImageFetcher = (url: string) => Promise<unknown>;

const WORKERS = 3;

function decodeImage(source: string): Promise<HTMLImageElement> {
  const image = new Image();
  image.src = source;
  return image.decode().then(() => image);
}

export async function loadRemoteImages(
  images: ReadonlyMap<string, readonly HTMLElement[]>,
  signal: AbortSignal,
  fetchImage: ImageFetcher,
  decode: (source: string) => Promise<HTMLImageElement> = decodeImage,
): Promise<void> {
  const queue = images.entries();
  const work = async (): Promise<void> => {
    for (const [url, placeholders] of queue) {
      if (signal.aborted) return;
      try {
        const reply = await fetchImage(url);
        if (signal.aborted) return;
        if (typeof reply !== "string" || !reply.startsWith("data:image/")) continue;
        const image = await decode(reply);
        if (signal.aborted) return;
        for (const placeholder of placeholders) {
          const copy = image.cloneNode() as HTMLImageElement;
          copy.alt = placeholder.textContent ?? "";
          // The document still knows the address once the image shows, for the question's key.
          copy.setAttribute("data-markdown-image", url);
          placeholder.replaceWith(copy);
        }
      } catch {
        // The placeholders keep their alternative text.
      }
    }
  };
  await Promise.all(Array.from({ length: WORKERS }, work));
}

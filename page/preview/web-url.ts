// Web addresses as the preview accepts them: "http://" or "https://" (ASCII
// case ignored) that the WHATWG URL parser takes.

/** The parsed web URL, or null when the text is no http or https address. */
export function toWebUrl(text: string): URL | null {
  if (!/^https?:\/\//i.test(text)) return null;
  try {
    return new URL(text);
  } catch {
    return null;
  }
}

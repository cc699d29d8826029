// Boolean settings read once while the page script is evaluated.

/** The minimap is wanted unless the stored text is exactly "false". */
export function readMinimapVisible(stored: string | null): boolean {
  return stored !== "false";
}

/** Ignored folders show only when the stored text is exactly "true". */
export function readShowIgnoredFolders(stored: string | null): boolean {
  return stored === "true";
}

/** A window opened for a dragged-out tab carries a non-empty `detachedTab`. */
export function isDetachedWindowAddress(search: string): boolean {
  const value = new URLSearchParams(search).get("detachedTab");
  return value !== null && value.length > 0;
}

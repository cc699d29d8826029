// Labels, addresses and storage keys of the windows a tab can move to. Pure.

const MAIN_WINDOW_LABEL = "main";
const DETACHED_WINDOW_PREFIX = "detached-";
const TAB_PREVIEW_WINDOW_PREFIX = "tab-preview-";
const DETACHED_TAB_STORAGE_PREFIX = "editor.detachedTab.";
/** The address query key that makes a page a detached window. */
const DETACHED_TAB_QUERY_KEY = "detachedTab";

/** The time in ms, "-", and the base-36 digits of a random fraction. */
export function makeWindowId(nowMs: number = Date.now(), random: number = Math.random()): string {
  return `${nowMs}-${random.toString(36).slice(2)}`;
}

/** Window labels hold ASCII letters, digits, "_" and "-" only. */
function toLabelPart(id: string): string {
  return id.replace(/[^A-Za-z0-9_-]/g, "-");
}

export function detachedWindowLabel(id: string): string {
  return DETACHED_WINDOW_PREFIX + toLabelPart(id);
}

export function tabPreviewWindowLabel(id: string): string {
  return TAB_PREVIEW_WINDOW_PREFIX + toLabelPart(id);
}

export function isTabPreviewLabel(label: string): boolean {
  return label.startsWith(TAB_PREVIEW_WINDOW_PREFIX);
}

/** A window that runs the editor page and can hold tabs. */
export function isEditorWindowLabel(label: string): boolean {
  return label === MAIN_WINDOW_LABEL || label.startsWith(DETACHED_WINDOW_PREFIX);
}

export function detachedTabStorageKey(id: string): string {
  return DETACHED_TAB_STORAGE_PREFIX + id;
}

export function detachedWindowUrl(id: string): string {
  return `/?${DETACHED_TAB_QUERY_KEY}=${encodeURIComponent(id)}`;
}

/** The detached window's id from the page's query, or null in a window that is not detached. */
export function readDetachedTabId(search: string): string | null {
  return new URLSearchParams(search).get(DETACHED_TAB_QUERY_KEY);
}

// Local storage of the web view. Reading never throws: a storage that cannot
// be read counts as holding nothing.

export function readStoredText(key: string): string | null {
  try {
    return window.localStorage.getItem(key);
  } catch {
    return null;
  }
}

export function writeStoredText(key: string, value: string): void {
  try {
    window.localStorage.setItem(key, value);
  } catch (error) {
    console.warn(`Failed to store ${key}.`, error);
  }
}

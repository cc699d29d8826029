// Which cached tab views go when the caches exceed their limits. No DOM.

export interface CachedViewSize {
  tabId: string;
  rows: number;
}

export interface PersistentViewSize extends CachedViewSize {
  lastUsed: number;
}

export interface CacheLimits {
  maximumEntries: number;
  maximumRows: number;
}

function totalRows(views: readonly CachedViewSize[]): number {
  return views.reduce((sum, view) => sum + view.rows, 0);
}

/**
 * Persistent views to remove, least recently used first, until the limits
 * hold; the served tab's view is never among them, however large it is.
 */
export function persistentViewsToEvict(views: readonly PersistentViewSize[], servedTabId: string, limits: CacheLimits): string[] {
  const kept = [...views];
  const evicted: string[] = [];
  while (kept.length > limits.maximumEntries || totalRows(kept) > limits.maximumRows) {
    let victim = -1;
    kept.forEach((view, index) => {
      if (view.tabId !== servedTabId && (victim === -1 || view.lastUsed < kept[victim]!.lastUsed)) victim = index;
    });
    if (victim === -1) break;
    evicted.push(kept[victim]!.tabId);
    kept.splice(victim, 1);
  }
  return evicted;
}

/** Detached views to remove, oldest first (insertion order), until the limits hold; the newest goes too when it alone is too large. */
export function detachedViewsToEvict(views: readonly CachedViewSize[], limits: CacheLimits): string[] {
  const kept = [...views];
  const evicted: string[] = [];
  while (kept.length > 0 && (kept.length > limits.maximumEntries || totalRows(kept) > limits.maximumRows)) {
    evicted.push(kept.shift()!.tabId);
  }
  return evicted;
}

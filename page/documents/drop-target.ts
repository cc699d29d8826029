// Where a dragged tab lands along the bar, from the buttons' horizontal
// extents. Pure.

export type TabExtent = { id: string; left: number; right: number };

/** The tab beside which a drop at x lands; null without candidates. */
export function nearestDropTarget(extents: readonly TabExtent[], x: number): TabExtent | null {
  if (extents.length === 0) return null;
  const middle = (extent: TabExtent): number => (extent.left + extent.right) / 2;
  const first = extents[0];
  const last = extents[extents.length - 1];
  if (x <= middle(first)) return first;
  if (x >= middle(last)) return last;
  let best = first;
  let bestDistance = Number.POSITIVE_INFINITY;
  for (const extent of extents) {
    const distance = Math.min(Math.abs(extent.left - x), Math.abs(extent.right - x));
    if (distance < bestDistance) {
      best = extent;
      bestDistance = distance;
    }
  }
  return best;
}

/** The order after moving a tab before or after another; null when nothing moves. */
export function reorderIds(ids: readonly string[], tabId: string, targetId: string, after: boolean): string[] | null {
  if (tabId === targetId || !ids.includes(tabId) || !ids.includes(targetId)) return null;
  const next = ids.filter((id) => id !== tabId);
  const index = next.indexOf(targetId) + (after ? 1 : 0);
  next.splice(index, 0, tabId);
  return next;
}

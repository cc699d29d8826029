// Version texts and update-check timing: pure rules without storage or DOM.
import { APP_VERSION } from "../shell";

/** A successful check counts this long; after it the next one is due. */
const updateCheckMaxAge = 86_400_000;
/** At least this long lies between two attempts of one page. */
export const updateAttemptGap = 3_600_000;
/** The page looks again this often. */
export const updateCheckInterval = 3_600_000;
/** After the window gains the focus, the page looks this much later. */
export const updateFocusDelay = 180;

export type AppUpdateInfo = { latestVersion: string; publishedAt: string };

/** The number groups of a version text ("v1.10" gives [1, 10]), or null when it is not one. */
export function parseVersion(text: string): number[] | null {
  const bare = text.trim().replace(/^[vV]/, "");
  if (!/^[0-9]+(?:\.[0-9]+)*$/.test(bare)) return null;
  const groups = bare.split(".").map(Number);
  return groups.every(Number.isSafeInteger) ? groups : null;
}

/** -1, 0 or 1 by the number groups, a missing group counting as 0; 0 when either text is no version. */
export function compareVersions(a: string, b: string): number {
  const left = parseVersion(a);
  const right = parseVersion(b);
  if (left === null || right === null) return 0;
  for (let at = 0; at < Math.max(left.length, right.length); at += 1) {
    const difference = (left[at] ?? 0) - (right[at] ?? 0);
    if (difference !== 0) return difference < 0 ? -1 : 1;
  }
  return 0;
}

export function isNewerVersion(a: string, b: string): boolean {
  return compareVersions(a, b) > 0;
}

/**
 * An update answer the page shows: two to four number groups without a "v"
 * and a date written as 4-2-2 digits (the date is not checked further).
 */
export function isValidUpdateInfo(value: unknown): value is AppUpdateInfo {
  if (typeof value !== "object" || value === null) return false;
  const { latestVersion, publishedAt } = value as Record<string, unknown>;
  return (
    typeof latestVersion === "string" &&
    /^[0-9]+(?:\.[0-9]+){1,3}$/.test(latestVersion) &&
    typeof publishedAt === "string" &&
    /^[0-9]{4}-[0-9]{2}-[0-9]{2}$/.test(publishedAt)
  );
}

/**
 * Whether the stored check (its time as decimal text and the version that
 * made it) is too old, from another version, unreadable or in the future.
 */
export function isUpdateCheckDue(storedTime: string | null, storedVersion: string | null, now: number): boolean {
  if (storedVersion !== APP_VERSION) return true;
  const checkedAt = storedTime === null || storedTime.trim() === "" ? Number.NaN : Number(storedTime);
  if (!Number.isFinite(checkedAt) || checkedAt <= 0) return true;
  return now < checkedAt || now - checkedAt >= updateCheckMaxAge;
}

import { describe, expect, it } from "vitest";
import { compareVersions, isNewerVersion, isUpdateCheckDue, isValidUpdateInfo, parseVersion } from "./versions";

const HOUR = 3_600_000;
const NOW = 1_760_000_000_000;

describe("version texts", () => {
  it.each([
    ["1.3.1", [1, 3, 1]],
    [" v1.10 ", [1, 10]],
    ["V2", [2]],
    ["1.2.3.4.5", [1, 2, 3, 4, 5]],
    ["9007199254740991", [9007199254740991]],
    ["9007199254740992", null],
    ["1..4", null],
    ["1.4.", null],
    ["vv1", null],
    ["1.4-beta", null],
    ["", null],
    ["١.٢", null],
  ] as const)("%j reads as %j", (text, groups) => {
    expect(parseVersion(text)).toEqual(groups);
  });

  it.each([
    ["1.3.2", "1.3.1", 1],
    ["1.3.1", "1.3.2", -1],
    ["1.3.1.0", "1.3.1", 0],
    ["v1.10", "1.9", 1],
    ["2", "1.99.99", 1],
    ["1.4-beta", "1.3.1", 0],
    ["1.3.1", "", 0],
  ] as const)("compareVersions(%j, %j) is %i", (a, b, expected) => {
    expect(compareVersions(a, b)).toBe(expected);
    expect(isNewerVersion(a, b)).toBe(expected > 0);
  });
});

describe("update answers the page shows", () => {
  it.each([
    [{ latestVersion: "1.3.2", publishedAt: "2025-01-02" }, true],
    [{ latestVersion: "1.4", publishedAt: "2025-13-45", extra: 1 }, true],
    [{ latestVersion: "1.2.3.4", publishedAt: "2025-01-02" }, true],
    [{ latestVersion: "2", publishedAt: "2025-01-02" }, false],
    [{ latestVersion: "v1.4", publishedAt: "2025-01-02" }, false],
    [{ latestVersion: "1.2.3.4.5", publishedAt: "2025-01-02" }, false],
    [{ latestVersion: " 1.4", publishedAt: "2025-01-02" }, false],
    [{ latestVersion: "1.4", publishedAt: "2025-1-02" }, false],
    [{ latestVersion: "1.4", publishedAt: "2025/01/02" }, false],
    [{ latestVersion: 1.4, publishedAt: "2025-01-02" }, false],
    [{ latestVersion: "1.4" }, false],
    [["1.4", "2025-01-02"], false],
    [null, false],
    ["1.4", false],
  ])("%j is valid: %s", (value, valid) => {
    expect(isValidUpdateInfo(value)).toBe(valid);
  });
});

describe("when a check is due", () => {
  it.each([
    ["23 hours after a check of this version", String(NOW - 23 * HOUR), "1.3.1", false],
    ["24 hours after it", String(NOW - 24 * HOUR), "1.3.1", true],
    ["a check in the future", String(NOW + HOUR), "1.3.1", true],
    ["a check by another version", String(NOW - HOUR), "1.3.0", true],
    ["no stored version", String(NOW - HOUR), null, true],
    ["no stored time", null, "1.3.1", true],
    ["an empty time", "", "1.3.1", true],
    ["a time that is no number", "soon", "1.3.1", true],
    ["a time of 0", "0", "1.3.1", true],
    ["a negative time", "-5", "1.3.1", true],
  ] as const)("%s: %s", (_case, time, version, due) => {
    expect(isUpdateCheckDue(time, version, NOW)).toBe(due);
  });
});

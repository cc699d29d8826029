// @vitest-environment node
import { describe, expect, it } from "vitest";
import { findAllMatches, pickMatchFrom } from "./find-matches";

describe("findAllMatches", () => {
  it.each([
    ["aaaa", "aa", [0, 2]],
    ["A a", "a", [2]],
    ["aaa", "aa", [0]],
    ["foo bar foo", "foo", [0, 8]],
    ["abc", "", []],
    ["", "a", []],
    ["x😀y😀", "😀", [1, 4]],
  ])("%j for %j starts at %j", (text, needle, starts) => {
    const matches = findAllMatches(text, needle);
    expect(matches.map((match) => match.start)).toEqual(starts);
    for (const match of matches) expect(text.slice(match.start, match.end)).toBe(needle);
  });
});

describe("pickMatchFrom", () => {
  const matches = findAllMatches("ab ab ab", "ab");
  it.each([
    [0, 0],
    [1, 3],
    [3, 3],
    [4, 6],
    [7, 0],
    [100, 0],
  ])("from %i picks the match at %i", (from, start) => {
    expect(pickMatchFrom(matches, from)?.start).toBe(start);
  });

  it("gives null without matches", () => {
    expect(pickMatchFrom([], 0)).toBeNull();
  });
});

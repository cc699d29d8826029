// @vitest-environment node
import { describe, expect, it } from "vitest";
import { ReplaceAllRun, type ReplaceAllEdit, type ReplaceAllLimits } from "./replace-all-run";

/** Applies the edit's replacements to the text before, as the edit dispatch does. */
function applied(text: string, edit: ReplaceAllEdit): string {
  let result = "";
  let at = 0;
  for (const change of edit.changes) {
    expect(change.start).toBeGreaterThanOrEqual(at);
    result += text.slice(at, change.start) + change.text;
    at = change.end;
  }
  return result + text.slice(at);
}

/** Runs one step per advance (the clock is always past the deadline); answers the edit and the steps taken. */
function runInSteps(run: ReplaceAllRun): { edit: ReplaceAllEdit; steps: number } {
  let steps = 0;
  while (!run.advance(0, () => 1)) {
    steps += 1;
    expect(run.result()).toBeNull();
    if (steps > 10000) throw new Error("the run never ends");
  }
  return { edit: run.result()!, steps: steps + 1 };
}

const tiny: ReplaceAllLimits = { windowCharacters: 3, matchesPerStep: 2, separateChanges: 1000 };

describe("replace all, a step at a time", () => {
  it.each([
    ["aaa", "aa", "b"],
    ["aaaa", "aa", "b"],
    ["aaaaaaa", "aa", ""],
    ["abababab", "aba", "X"],
    ["a.b.c\n.d.", ".", "--"],
    ["ab\nab\n", "b", "x\ny"],
    ["$1 $& $$", "$", "$$"],
    ["none here", "x", "y"],
    ["needle at the end: needle", "needle", "pin"],
    ["a match across a window edge: xxyyzz", "yyz", "-"],
    ["x😀y😀😀", "😀", ":)"],
    ["", "a", "b"],
    ["keep", "keep", "keep"],
  ])("in %j, %j by %j gives the plain replacement, with replacements that give it too", (text, needle, replacement) => {
    const expected = text.split(needle).join(replacement);
    for (const limits of [tiny, { ...tiny, separateChanges: 1 }, undefined]) {
      const { edit } = runInSteps(new ReplaceAllRun(text, needle, replacement, limits));
      expect(edit.text).toBe(expected);
      expect(edit.count).toBe(text.split(needle).length - 1);
      expect(applied(text, edit)).toBe(expected);
      if (edit.count === 0) expect(edit.changes).toEqual([]);
    }
  });

  it("carries every replacement up to the limit, and one covering them all beyond", () => {
    const text = "-a-a-a-";
    const separate = new ReplaceAllRun(text, "a", "bb", { ...tiny, separateChanges: 3 }).finish();
    expect(separate.changes).toEqual([
      { start: 1, end: 2, text: "bb" },
      { start: 3, end: 4, text: "bb" },
      { start: 5, end: 6, text: "bb" },
    ]);
    const covering = new ReplaceAllRun(text, "a", "bb", { ...tiny, separateChanges: 2 }).finish();
    expect(covering.changes).toEqual([{ start: 1, end: 6, text: "bb-bb-bb" }]);
    expect(covering.text).toBe("-bb-bb-bb-");
  });

  it("searches a window or takes a few matches per step, so a long text takes many steps", () => {
    const text = `${"x".repeat(30)}${"ab".repeat(10)}`;
    // Ten windows of plain text, ten matches two at a time, then the join.
    expect(runInSteps(new ReplaceAllRun(text, "ab", "c", tiny)).steps).toBe(10 + 5 + 1);
    // Until the deadline, steps follow one another in the same advance.
    const run = new ReplaceAllRun(text, "ab", "c", tiny);
    let now = 0;
    expect(run.advance(7, () => (now += 1))).toBe(false);
    expect(now).toBe(7);
  });

  it("an empty find text replaces nothing and is done at once", () => {
    const run = new ReplaceAllRun("abc", "", "x");
    expect(run.done).toBe(true);
    expect(run.result()).toEqual({ changes: [], text: "abc", count: 0 });
  });
});

// @vitest-environment node
import { describe, expect, it } from "vitest";
import { detachedViewsToEvict, persistentViewsToEvict } from "./view-cache-limits";

const persistentLimits = { maximumEntries: 8, maximumRows: 20000 };
const detachedLimits = { maximumEntries: 2, maximumRows: 9000 };

describe("persistentViewsToEvict", () => {
  const views = (rows: readonly number[]) => rows.map((count, index) => ({ tabId: `t${index}`, rows: count, lastUsed: index + 1 }));

  it("evicts nothing within the limits", () => {
    expect(persistentViewsToEvict(views([100, 100]), "t1", persistentLimits)).toEqual([]);
  });

  it("removes the least recently used other tab at the ninth view", () => {
    const nine = views(Array(9).fill(10));
    expect(persistentViewsToEvict(nine, "t8", persistentLimits)).toEqual(["t0"]);
    nine[0]!.lastUsed = 100;
    expect(persistentViewsToEvict(nine, "t8", persistentLimits)).toEqual(["t1"]);
  });

  it("keeps a served view of 25,000 rows alone, and evicts it for the next served tab", () => {
    const list = views([500, 25000, 300]);
    expect(persistentViewsToEvict(list, "t1", persistentLimits)).toEqual(["t0", "t2"]);
    const afterwards = [list[1]!, { tabId: "next", rows: 1, lastUsed: 9 }];
    expect(persistentViewsToEvict(afterwards, "next", persistentLimits)).toEqual(["t1"]);
  });

  it("evicts by rows, oldest first, until the sum fits", () => {
    expect(persistentViewsToEvict(views([9000, 9000, 9000]), "t2", persistentLimits)).toEqual(["t0"]);
  });
});

describe("detachedViewsToEvict", () => {
  const views = (rows: readonly number[]) => rows.map((count, index) => ({ tabId: `d${index}`, rows: count }));

  it.each<[string, number[], string[]]>([
    ["two views fit", [3000, 4000], []],
    ["a third view removes the oldest", [1500, 1500, 1500], ["d0"]],
    ["rows over 9,000 remove the oldest first", [5000, 4500], ["d0"]],
    ["a new view of 9,001 rows removes every view, its own included", [1500, 2000, 9001], ["d0", "d1", "d2"]],
    ["a view of exactly 9,000 rows stays", [9000], []],
  ])("%s", (_case, rows, evicted) => {
    expect(detachedViewsToEvict(views(rows), detachedLimits)).toEqual(evicted);
  });
});

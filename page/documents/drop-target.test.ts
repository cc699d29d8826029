// @vitest-environment node
import { describe, expect, it } from "vitest";
import { nearestDropTarget, reorderIds } from "./drop-target";

const tabs = [
  { id: "a", left: 0, right: 100 },
  { id: "b", left: 100, right: 200 },
  { id: "c", left: 200, right: 300 },
];
const spaced = [
  { id: "a", left: 0, right: 90 },
  { id: "b", left: 110, right: 190 },
  { id: "c", left: 210, right: 300 },
];

describe("nearestDropTarget", () => {
  it.each([
    [-20, "a"],
    [50, "a"],
    // Neighbours share an edge: the first of them wins the tie.
    [120, "a"],
    [190, "b"],
    [250, "c"],
    [900, "c"],
  ])("x %d lands beside %s", (x, id) => expect(nearestDropTarget(tabs, x)?.id).toBe(id));

  it("takes the nearest edge between spaced tabs", () => {
    expect(nearestDropTarget(spaced, 105)?.id).toBe("b");
    expect(nearestDropTarget(spaced, 95)?.id).toBe("a");
  });

  it("has no target without tabs", () => expect(nearestDropTarget([], 10)).toBeNull());
});

describe("reorderIds", () => {
  it.each<[string, string, boolean, string[] | null]>([
    ["a", "c", true, ["b", "c", "a"]],
    ["c", "a", false, ["c", "a", "b"]],
    ["a", "b", false, ["a", "b", "c"]],
    ["a", "a", true, null],
    ["x", "a", true, null],
  ])("%s beside %s (after %s)", (tabId, targetId, after, order) => {
    expect(reorderIds(["a", "b", "c"], tabId, targetId, after)).toEqual(order);
  });
});

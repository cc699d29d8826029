// @vitest-environment node
import { describe, expect, test } from "vitest";
import { OpenerTree, emptyStack } from "./scan-openers";

/** A tree with the stacks of a walk over `brackets` ("(" pushes its offset, ")" pops, others pass), and the stack after each step. */
function walk(brackets: string, tree = new OpenerTree()): { tree: OpenerTree; stacks: number[] } {
  const stacks: number[] = [];
  let top = emptyStack;
  for (let at = 0; at < brackets.length; at += 1) {
    if (brackets[at] === "(") top = tree.push(top, at);
    else if (brackets[at] === ")") top = tree.pop(top);
    stacks.push(top);
  }
  return { tree, stacks };
}

describe("OpenerTree", () => {
  test("a stack is its top entry: its openers, depth and comparison with a moved copy", () => {
    const { tree, stacks } = walk("((()(()");
    expect(stacks.map((top) => tree.depth(top))).toEqual([1, 2, 3, 2, 3, 4, 3]);
    expect([...tree.offsets(stacks[6]!)]).toEqual([0, 1, 4]);
    // The same openers pushed again two further on, compared through the move back.
    const again = walk("  ((()(()", tree).stacks;
    expect(tree.same(again[8]!, stacks[6]!, (at) => at + 2)).toBe(true);
    expect(tree.same(again[8]!, stacks[6]!, (at) => at)).toBe(false);
    expect(tree.same(stacks[5]!, stacks[6]!, (at) => at)).toBe(false);
  });

  test("compacting keeps the stacks asked for, in order, and drops every other entry", () => {
    const { tree, stacks } = walk("(((()))(()((()))");
    const kept = [stacks[3]!, stacks[9]!, emptyStack, stacks[12]!];
    const before = kept.map((top) => [...tree.offsets(top)]);
    const moved = tree.compact(kept);
    expect(moved.map((top) => [...tree.offsets(top)])).toEqual(before);
    // The openers under the kept tops: 0, 1, 2, 3 (step 3), 0 and 7 (step 9), 0, 7, 10, 11, 12 (step 12).
    expect(tree.size).toBe(8);
    // Pushing on a kept stack goes on from it.
    expect([...tree.offsets(tree.push(moved[1]!, 99))]).toEqual([0, 7, 99]);
  });

  test("moving the offsets after an edit leaves those before it and the entries pushed since", () => {
    const { tree, stacks } = walk("(((((");
    const old = tree.size;
    const newer = tree.push(stacks[4]!, 50);
    tree.shiftFrom(3, 10, old);
    expect([...tree.offsets(newer)]).toEqual([0, 1, 2, 13, 14, 50]);
  });
});

// @vitest-environment node
import { describe, expect, test } from "vitest";
import { RangeList } from "./range-list";
import type { TextRange } from "./text";

/** Sorted, apart ranges: one every ten offsets from `from`. */
function spaced(count: number, from = 0): TextRange[] {
  return Array.from({ length: count }, (_, index) => ({ start: from + index * 10, end: from + index * 10 + 4 }));
}

function readAll(list: RangeList): TextRange[] {
  return Array.from({ length: list.length }, (_, index) => ({ start: list.start(index), end: list.end(index) }));
}

describe("RangeList", () => {
  test("a list cut, moved and joined many times reads as the same operations on an array", () => {
    let seed = 11;
    const next = (limit: number) => Math.floor(((seed = (seed * 1103515245 + 12345) % 2147483648) / 2147483648) * limit);
    let list = RangeList.of(spaced(400));
    let model = spaced(400);
    for (let step = 0; step < 300; step += 1) {
      // As an edit does: the ranges before a point, a few new ones, the rest moved.
      const cut = next(model.length + 1);
      const skip = Math.min(model.length - cut, next(4));
      // Moved back no further than keeps the ranges apart, with room for a new one between.
      const base = cut === 0 ? 0 : model[cut - 1]!.end + 1;
      const gap = cut + skip < model.length ? model[cut + skip]!.start - base : 20;
      const delta = Math.max(next(7) - 3, 3 - gap);
      const fresh = next(2) === 0 ? [{ start: base, end: base + 1 }] : [];
      const after = list.slice(cut + skip).shifted(delta);
      list = RangeList.join([list.slice(0, cut), fresh, after]);
      model = [...model.slice(0, cut), ...fresh, ...model.slice(cut + skip).map((r) => ({ start: r.start + delta, end: r.end + delta }))];
      if (step % 25 === 0 || step === 299) {
        expect(readAll(list), `step ${step}`).toEqual(model);
        expect(list.toArray()).toEqual(model);
        expect([...list]).toEqual(model);
        for (const offset of [-1, 0, 5, model[model.length >> 1]?.end ?? 0, 1e9]) {
          expect(list.firstEndingAfter(offset), `offset ${offset}`).toBe(model.findIndex((r) => r.end > offset) === -1 ? model.length : model.findIndex((r) => r.end > offset));
        }
      }
    }
  });

  test("ranges read unmoved are the stored objects; moved ones are new", () => {
    const ranges = spaced(5);
    const list = RangeList.join([RangeList.of(ranges).slice(0, 2), RangeList.of(ranges).slice(2).shifted(3)]);
    expect(list.at(1)).toBe(ranges[1]);
    expect(list.at(2)).not.toBe(ranges[2]);
    expect(list.at(2)).toEqual({ start: 23, end: 27 });
  });

  test("lists of the same ranges compare equal however they are cut", () => {
    const ranges = spaced(6);
    expect(RangeList.join([RangeList.of(ranges).slice(0, 3), ranges.slice(3)])).toEqual(RangeList.of(ranges));
    expect(RangeList.of(ranges).shifted(1)).not.toEqual(RangeList.of(ranges));
  });

  // [what, old list, new list, delta, shared at the start, shared at the end]
  const shared: [string, () => [RangeList, RangeList], number, number, number][] = (() => {
    const stored = RangeList.of(spaced(10));
    const fresh = [{ start: 41, end: 42 }];
    return [
      ["a list and itself", () => [stored, stored], 0, 10, 10],
      ["ranges found anew between the shared ones", () => [stored, RangeList.join([stored.slice(0, 4), fresh, stored.slice(5).shifted(2)])], 2, 4, 5],
      ["the moved end read with another delta", () => [stored, RangeList.join([stored.slice(0, 4), stored.slice(5).shifted(2)])], 1, 4, 0],
      ["equal ranges stored apart", () => [stored, RangeList.of(spaced(10))], 0, 0, 0],
    ];
  })();
  test.each(shared)("shared ranges: %s", (_name, lists, delta, start, end) => {
    const [a, b] = lists();
    expect(a.sharedStart(b)).toBe(start);
    expect(a.sharedEnd(b, delta)).toBe(end);
  });
});

// @vitest-environment node
import { describe, expect, test } from "vitest";
import { coverScreen, growToward, type RowRange } from "./visible-rows";

const range = (first: number, last: number): RowRange => ({ first, last });

describe("coverScreen", () => {
  const cases: [string, RowRange, RowRange, RowRange, RowRange][] = [
    ["a page down past the drawn rows: the kept rows grow to the screen's end", range(100, 250), range(240, 270), range(180, 330), range(180, 270)],
    ["a page up: grown to the screen's start", range(100, 250), range(80, 110), range(20, 170), range(80, 170)],
    ["the screen touching the kept rows", range(100, 250), range(251, 280), range(191, 340), range(191, 280)],
    ["a jump far off: the screen alone", range(100, 250), range(5000, 5030), range(4940, 5090), range(5000, 5030)],
    ["nothing kept by the target: the screen alone", range(100, 150), range(400, 430), range(340, 490), range(400, 430)],
  ];
  test.each(cases)("%s", (_name, current, screen, target, expected) => {
    expect(coverScreen(current, screen, target)).toEqual(expected);
  });
});

describe("growToward", () => {
  const cases: [string, RowRange, RowRange, RowRange, number, RowRange][] = [
    ["going down: rows after first, the rows above the target dropped", range(100, 250), range(220, 250), range(160, 310), 8, range(160, 258)],
    ["going up: rows before first", range(100, 250), range(100, 130), range(40, 190), 8, range(92, 190)],
    ["what is left after one side goes to the other", range(100, 250), range(220, 250), range(95, 254), 8, range(96, 254)],
    ["never past the target", range(100, 250), range(150, 180), range(90, 240), 100, range(90, 240)],
    ["a screen outside the drawn rows starts from the screen", range(100, 250), range(5000, 5030), range(4940, 5090), 10, range(5000, 5040)],
  ];
  test.each(cases)("%s", (_name, current, screen, target, count, expected) => {
    expect(growToward(current, target, screen, count)).toEqual(expected);
  });

  test("repeated steps reach the target and stay there", () => {
    const target = range(940, 1090);
    const screen = range(1000, 1030);
    let current = range(900, 1030);
    for (let step = 0; step < 20; step += 1) current = growToward(current, target, screen, 8);
    expect(current).toEqual(target);
  });
});

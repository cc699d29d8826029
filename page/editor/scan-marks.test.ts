// @vitest-environment node
import { describe, expect, test } from "vitest";
import { commentMarks, type CommentMarks, type CommentWalkMark } from "./scan-comments";
import type { MarkShift } from "./scan-marks";

function mark(position: number): CommentWalkMark {
  return { position, quote: position % 3 === 0 ? '"' : null, regexAllowed: position % 2 === 0, lastWord: `w${position}`, parens: [position % 5 === 0], comments: position * 2, literals: position };
}

function moved(source: CommentWalkMark, shift: MarkShift<"comments" | "literals">): CommentWalkMark {
  return { ...source, position: source.position + shift.position, comments: source.comments + shift.comments, literals: source.literals + shift.literals };
}

function contents(list: CommentMarks): CommentWalkMark[] {
  return Array.from({ length: list.length }, (_, index) => list.at(index)!);
}

// Deterministic pseudo-random numbers so a failure can be reproduced.
function random(seed: number): () => number {
  let state = seed >>> 0;
  return () => {
    state = (state * 1664525 + 1013904223) >>> 0;
    return state / 2 ** 32;
  };
}

describe("MarkList", () => {
  test("reads the marks it was made of, pushed and appended moved, as a plain array of the same marks would", () => {
    const next = random(41);
    // Lists built from one another, each beside the array it must equal.
    const lists: { list: CommentMarks; plain: CommentWalkMark[] }[] = [{ list: commentMarks([mark(0)]), plain: [mark(0)] }];
    let position = 1;
    for (let step = 0; step < 600; step += 1) {
      const pick = lists[Math.floor(next() * lists.length)]!;
      const choice = next();
      if (choice < 0.4) {
        const added = mark(position++);
        pick.list.push(added);
        pick.plain.push(added);
      } else if (choice < 0.7) {
        const from = Math.floor(next() * (pick.plain.length + 1));
        const to = from + Math.floor(next() * (pick.plain.length - from + 1));
        const sliced = { list: pick.list.slice(from, to), plain: pick.plain.slice(from, to) };
        // A few lists at a time, so that some grow long and are cut into many runs.
        if (lists.length < 5) lists.push(sliced);
        else lists[Math.floor(next() * lists.length)] = sliced;
      } else {
        // As an edit joins the old walk: another list's marks from an index on, moved.
        const other = lists[Math.floor(next() * lists.length)]!;
        const from = Math.floor(next() * (other.plain.length + 1));
        const shift = { position: Math.floor(next() * 9) - 4, comments: Math.floor(next() * 5) - 2, literals: Math.floor(next() * 3) - 1 };
        const copied = other.plain.slice(from).map((entry) => moved(entry, shift));
        pick.list.append(other.list, from, other.list.length, shift);
        pick.plain.push(...copied);
      }
      for (const { list, plain } of lists) {
        expect(list.length).toBe(plain.length);
        expect(contents(list)).toEqual(plain);
      }
    }
  });

  test("a list appended to in more runs than it holds reads the same marks", () => {
    const list = commentMarks([mark(0)]);
    const plain = [mark(0)];
    const source = commentMarks([mark(1), mark(2)]);
    for (let round = 1; round <= 80; round += 1) {
      // Every other run moved, so that no two runs become one.
      const shift = { position: round % 2 === 0 ? 0 : round, comments: 0, literals: round % 2 };
      list.append(source, 0, 2, shift);
      plain.push(moved(mark(1), shift), moved(mark(2), shift));
      list.push(mark(100 + round));
      plain.push(mark(100 + round));
    }
    expect(contents(list)).toEqual(plain);
  });

  test.each<[string, number[], number, number]>([
    ["before the first", [5, 10, 20], 4, -1],
    ["on a mark", [5, 10, 20], 10, 1],
    ["between marks", [5, 10, 20], 19, 1],
    ["past the last", [5, 10, 20], 99, 2],
    ["an empty list", [], 3, -1],
  ])("the last mark at or before an offset: %s", (_name, positions, offset, index) => {
    const list = commentMarks(positions.map(mark));
    // Read through a shift as well: the positions it answers from are moved.
    const shiftedList = commentMarks();
    shiftedList.append(commentMarks(positions.map((at) => mark(at - 3))), 0, positions.length, { position: 3, comments: 0, literals: 0 });
    expect(list.lastIndexAtOrBefore(offset)).toBe(index);
    expect(shiftedList.lastIndexAtOrBefore(offset)).toBe(index);
  });

  test("a stored mark read without a shift is the mark itself", () => {
    const first = mark(1);
    const list = commentMarks([first, mark(2)]);
    expect(list.slice(0, 1).at(0)).toBe(first);
    expect(list.at(5)).toBeUndefined();
  });
});

// @vitest-environment node
import { describe, expect, test } from "vitest";
import { ScanCache } from "./scan-cache";
import { ScanJob, scanChunkCharacters } from "./scan-job";
import { diffTexts, type TextChange } from "./text";
import { referenceScan } from "../test-support/scan-reference";

function lines(count: number, line: (index: number) => string): string {
  return Array.from({ length: count }, (_, index) => line(index)).join("\n");
}

const texts: Record<string, [string | null, string]> = {
  javascript: [
    "javascript",
    lines(2500, (i) =>
      i % 60 === 0
        ? `/* block ${i}\n   goes on ${i} */`
        : i % 7 === 0
          ? `const re${i} = /[/*]+\\/x/g.test(s) ? "a\\"b" : 'c'; // tail ${i}`
          : `if (a${i}) { call(${i}, [${i}], \`t \${x}\`); } ${i % 300 === 0 ? "(" : ""}`,
    ),
  ],
  rust: ["rust", lines(2000, (i) => (i % 40 === 0 ? "/* a /* nested */ b */" : `let v${i} = "s ${i}"; // n ${i} ]`))],
  python: ["python", lines(3000, (i) => `value_${i} = ('#not', "x") # note ${i} ${i % 500 === 0 ? "[" : ""}`)],
  plain: [null, lines(3000, (i) => `plain ( line ${i} ${i % 13 === 0 ? ")" : ""} "quote`)],
  // Strings and literals holding comment tokens, comments that touch, a comment left open near the end.
  unclosed: [
    "javascript",
    `${lines(2500, (i) =>
      i % 9 === 0 ? `/* c ${i} *//* touching */ s = "/* no"; t = '*/'; r = /\/\*[*/]/; // ${i}` : `x${i} = y / 2 / z; f(\`// \${i}\`);`,
    )}\n/* open to the end\n${lines(40, (i) => `still ${i}`)}`,
  ],
};

type Edit = [label: string, at: (text: string) => number, removed: number, inserted: string];

const edits: Edit[] = [
  ["a letter at the top", () => 3, 0, "x"],
  ["a letter in the middle", (t) => t.length >> 1, 0, "y"],
  ["a letter at the end", (t) => t.length, 0, "z"],
  ["a block comment opened at the top", () => 0, 0, "/*"],
  ["a block comment opened in the middle", (t) => t.indexOf("\n", t.length >> 1) + 1, 0, "/* "],
  ["a quote at the top", () => 1, 0, '"'],
  ["an opening bracket at the top", () => 2, 0, "("],
  ["a closing bracket in the middle", (t) => t.length >> 1, 0, ")"],
  ["a line break in the middle", (t) => t.length >> 1, 0, "\n"],
  ["a backslash before a quote", (t) => t.indexOf('"', t.length >> 1), 0, "\\"],
  ["a comment's close taken out", (t) => Math.max(0, t.indexOf("*/", 4000)), 2, ""],
  ["a span across lines replaced", (t) => t.length >> 2, 300, "q = 1;\n// c\n"],
  ["the whole text replaced", () => 0, Number.POSITIVE_INFINITY, "fresh ( text"],
  ["the end taken away", (t) => t.length - 500, 500, ""],
  ["a letter taken out at the top", () => 3, 1, ""],
  ["a letter taken out in the middle", (t) => t.length >> 1, 1, ""],
  ["a letter taken out at the end", (t) => t.length - 1, 1, ""],
  ["a comment closed near the top of one left open", (t) => Math.max(0, t.indexOf("/* open")) + 3, 0, "*/"],
  ["a comment opened far above the end", () => 40, 0, "/*"],
];

function applyEdit(text: string, [, at, removed, inserted]: Edit): { next: string; change: TextChange } {
  const start = Math.min(text.length, at(text));
  const end = Math.min(text.length, start + removed);
  const next = text.slice(0, start) + inserted + text.slice(end);
  return {
    next,
    change: {
      beforeStart: start,
      beforeEnd: end,
      nextStart: start,
      nextEnd: start + inserted.length,
      removedText: text.slice(start, end),
      insertedText: inserted,
    },
  };
}

/**
 * Follows the edits from `start` with a scan job and with the scan cache, each checked against a fresh
 * scan; where the state past an edit stays, the pair walk goes only from its stop before the edit to
 * the next one past it, where it agrees with the old walk again. The job is made anew for each step
 * from a scan of the text before it, or is one job that follows every step.
 */
function followSteps(start: string, language: string | null, steps: [Edit, boolean][], jobs: "a job per step" | "one job throughout"): void {
  const cache = new ScanCache();
  let job = new ScanJob(start, language);
  job.finish();
  let text = start;
  cache.getScanResult(text, language);
  for (const [step, keepsState] of steps) {
    const { next, change } = applyEdit(text, step);
    if (jobs === "a job per step") {
      job = new ScanJob(text, language);
      job.finish();
    }
    const walkedBefore = job.pairCharactersWalked;
    job.edit(next, change);
    const result = job.finish();
    expect(result, step[0]).toEqual(referenceScan(next, language));
    if (keepsState) expect(job.pairCharactersWalked - walkedBefore, step[0]).toBeLessThanOrEqual(3 * scanChunkCharacters);
    cache.update(text, next, change, language);
    expect(cache.getScanResult(next, language), step[0]).toEqual(result);
    text = next;
  }
}

describe("a scan followed through edits equals a scan of the new text", () => {
  for (const [name, [language, text]] of Object.entries(texts)) {
    test.each(edits)(`${name}: %s`, (...edit) => {
      const cache = new ScanCache();
      cache.getScanResult(text, language);
      const { next, change } = applyEdit(text, edit);
      cache.update(text, next, change, language);
      expect(cache.getScanResult(next, language)).toEqual(referenceScan(next, language));
      expect(cache.getCommentRanges(next, language)).toEqual(referenceScan(next, language).commentRanges);
    });
  }

  test("a run of generated edits anywhere, each checked against a fresh scan", () => {
    let seed = 5;
    const next = (limit: number) => Math.floor(((seed = (seed * 1103515245 + 12345) % 2147483648) / 2147483648) * limit);
    const pieces = ["x", "/*", "*/", "//", '"', "'", "`", "\\", "(", ")", "[", "]", "{", "}", "\n", "/", "re = /a/;", " "];
    for (const [language, start] of Object.values(texts)) {
      const cache = new ScanCache();
      let text = start.slice(0, 30000);
      cache.getScanResult(text, language);
      for (let step = 0; step < 40; step += 1) {
        const at = next(text.length + 1);
        const edit: Edit = ["", () => at, next(3) === 0 ? next(20) : 0, pieces[next(pieces.length)]!];
        const { next: changed, change } = applyEdit(text, edit);
        cache.update(text, changed, change, language);
        text = changed;
        expect(cache.getScanResult(text, language), `${language} step ${step} at ${at}`).toEqual(referenceScan(text, language));
      }
    }
  });

  // Keys typed one after another, each followed from the scan the one before left.
  const nearEnd = (t: string) => t.length - 40;
  const sequences: [string, Edit[]][] = [
    [
      "typing at the top after a comment opened and closed near the end",
      [["", nearEnd, 0, "/*"], ["", () => 5, 0, "a"], ["", () => 6, 0, "("], ["", (t) => t.length - 10, 0, "*/"], ["", () => 5, 2, ""], ["", () => 5, 0, "b"]],
    ],
    [
      "typing near the end after a quote and a literal at the top",
      [["", () => 0, 0, '"'], ["", nearEnd, 0, "x"], ["", () => 0, 0, "r = /[(]/;"], ["", nearEnd, 0, ")"], ["", () => 0, 1, ""], ["", nearEnd, 1, ""]],
    ],
    ["a word typed a letter at a time at the top", [..."const"].map((ch, index): Edit => ["", () => 4 + index, 0, ch])],
  ];
  test.each(sequences)("%s", (_name, steps) => {
    for (const [language, start] of Object.values(texts)) {
      const cache = new ScanCache();
      let text = start;
      cache.getScanResult(text, language);
      steps.forEach((step, index) => {
        const { next, change } = applyEdit(text, step);
        cache.update(text, next, change, language);
        text = next;
        expect(cache.getScanResult(text, language), `${language} step ${index}`).toEqual(referenceScan(text, language));
      });
    }
  });

  test("many keys typed and taken back at the top, in the middle and at the end, each followed from the scan before", () => {
    // Each place in turn, so the moved ranges are cut and moved again many times over.
    const places = [() => 3, (t: string) => t.length >> 1, (t: string) => t.length - 2, (t: string) => t.length >> 3];
    const typed = ["x", "", "/", "", '"', "", "*/", "", "(", ""];
    for (const [language, start] of Object.values(texts)) {
      const cache = new ScanCache();
      let text = start;
      cache.getScanResult(text, language);
      let at = 0;
      for (let step = 0; step < 120; step += 1) {
        const inserted = typed[step % typed.length]!;
        // Taken back: what the step before typed there.
        const removed = inserted === "" ? typed[(step - 1) % typed.length]!.length : 0;
        if (step % 2 === 0) at = places[(step / 2) % places.length]!(text);
        const { next, change } = applyEdit(text, ["", () => at, removed, inserted]);
        cache.update(text, next, change, language);
        text = next;
        if (step % 7 === 0 || step === 119) {
          expect(cache.getScanResult(text, language), `${language} step ${step}`).toEqual(referenceScan(text, language));
        }
      }
      expect(text).toBe(start);
      expect(cache.getScanResult(text, language)).toEqual(referenceScan(text, language));
    }
  });

  test("edits while the scan goes a slice at a time, then to its end", () => {
    const [language, text] = texts.javascript!;
    const job = new ScanJob(text, language);
    let current = text;
    let now = 0;
    const clock = () => now++;
    for (const edit of [edits[1]!, edits[0]!, edits[4]!, edits[2]!]) {
      job.advance(clock() + 3, clock);
      const { next, change } = applyEdit(current, edit);
      job.edit(next, change);
      current = next;
    }
    expect(job.finish()).toEqual(referenceScan(current, language));
  });

  test("comments well before a typed letter keep their range objects", () => {
    const [language, text] = texts.javascript!;
    const cache = new ScanCache();
    const before = cache.getScanResult(text, language);
    const { next, change } = applyEdit(text, edits[1]!);
    cache.update(text, next, change, language);
    const after = cache.getScanResult(next, language);
    const early = before.commentRanges.toArray().filter((range) => range.end < change.beforeStart - 2 * scanChunkCharacters);
    expect(early.length).toBeGreaterThan(10);
    expect(early.every((range, index) => range === after.commentRanges.at(index))).toBe(true);
  });
});

describe("edits inside brackets opened thousands deep", () => {
  // One line of openers far deeper than any walk's slice, with closers and quotes around the edits.
  const depth = 6 * scanChunkCharacters;
  const deep: [string, string | null, string][] = [
    ["openers alone", null, "[".repeat(depth)],
    ["openers with a quote and closers in javascript", "javascript", `${"{(".repeat(depth / 2)}'s' ]) x`],
    ["openers closed halfway", "plaintext", `${"(".repeat(depth)}${")".repeat(depth / 2)}`],
  ];
  // With whether the brackets past the edit stand as they did: then the walk agrees with the old one again soon after it.
  const steps: [Edit, boolean][] = [
    [["a letter at the end", (t) => t.length, 0, "x"], true],
    [["a closer at the end", (t) => t.length, 0, "]"], true],
    [["a letter in the middle", (t) => t.length >> 1, 0, "y"], true],
    [["a closed pair in the middle", (t) => t.length >> 1, 0, "()"], true],
    [["an opener in the middle", (t) => t.length >> 1, 0, "("], false],
    [["a closer in the middle", (t) => t.length >> 1, 0, ")"], false],
    [["a letter near the start", () => 10, 0, "y"], true],
    [["two openers taken out in the middle", (t) => t.length >> 1, 2, ""], false],
    [["a letter at the end again", (t) => t.length, 0, "z"], true],
  ];

  test.each(deep)("%s: each edit equals a fresh scan, and walks only the text near it when the brackets past it stay", (_name, language, start) => {
    followSteps(start, language, steps, "a job per step");
  });

  test("a letter typed at the end keeps the range objects of the brackets before it", () => {
    const text = "[".repeat(depth);
    const cache = new ScanCache();
    const before = cache.getScanResult(text, null);
    const next = `${text}x`;
    cache.update(text, next, diffTexts(text, next), null);
    const after = cache.getScanResult(next, null);
    expect(after.unmatchedRanges).toHaveLength(depth);
    expect(after.unmatchedRanges.every((range, index) => range === before.unmatchedRanges[index])).toBe(true);
  });
});

describe("strings and brackets far from an edit", () => {
  // A bracket opened at the top and closed at the end; a template literal and a string each longer than
  // several of the walk's slices, so marks stand inside them; code without quotes, so a quote opened in
  // it stays open to the end; brackets enough that the walks' opener tree is compacted at the first edit.
  const code = (from: number) => lines(1500, (i) => `call(a[${from + i}], { k: v }); ${"(".repeat(24)}${")".repeat(24)}`);
  const template = `\`${lines(300, (i) => `row ${i} \${ f(\`inner \${x}\`) } and "quoted" (${i}`)}\``;
  const string = `"${lines(1500, (i) => `text ${i} with \\" escaped ( and [`)}"`;
  const start = `const all = [\n${template};\n${code(0)}\ns = ${string};\n${code(1500)}\n];\n`;
  const middle = (t: string) => t.indexOf("\n", t.length >> 1) + 1;
  const afterOpen = (t: string) => t.indexOf('"open') + 5;
  // With whether the walk past the edit soon stands as the old one did, so that it joins it.
  const steps: [Edit, boolean][] = [
    [["a letter near the start of the long string", (t) => t.indexOf("text 10"), 0, "x"], true],
    [["a letter inside the template literal", (t) => t.indexOf("row 100"), 0, "y"], true],
    [["a quote left open in the code below the long string", (t) => t.indexOf("call(a[2200]"), 0, '"open'], false],
    [["a letter just after the open quote", afterOpen, 0, "z"], true],
    [["a letter at the top, above the open quote", () => 2, 0, "q"], true],
    [["a letter at the end, inside the open quote", (t) => t.length - 3, 0, "e"], true],
    [["a letter taken out after the open quote", afterOpen, 1, ""], true],
    [["the open quote moved on by a letter", (t) => t.indexOf('"open'), 2, 'o"'], false],
    [["and moved back", (t) => t.indexOf('o"pen'), 2, '"o'], false],
    [["the open quote taken out", (t) => t.indexOf('"open'), 1, ""], false],
    [["a backtick opening a string at the top", () => 1, 0, "`"], false],
    [["a letter in the middle, inside that string", middle, 0, "w"], true],
    [["that backtick taken out", () => 1, 1, ""], false],
    [["a quote typed far above that the long string's closes", (t) => t.indexOf("text 0"), 0, '"'], false],
    [["a letter far below it", (t) => t.length - 40, 0, "b"], true],
    [["that quote taken out", (t) => t.indexOf("text 0") - 1, 1, ""], false],
    [["the bracket opened at the top taken out", (t) => t.indexOf("["), 1, ""], false],
    [["a letter in the middle, with the bracket closed at the end unmatched", middle, 0, "m"], true],
    [["an opener typed in the middle", middle, 0, "{"], false],
    [["a closer at the end", (t) => t.length, 0, ")"], true],
    [["a letter at the top again", () => 3, 0, "t"], true],
  ];

  test.each<[string | null]>([["javascript"], ["python"]])("%s: each edit equals a fresh scan, and walks only near it where the state past it stays", (language) => {
    followSteps(start, language, steps, "one job throughout");
  });
});

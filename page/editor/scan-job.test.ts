// @vitest-environment node
import { describe, expect, test } from "vitest";
import { ScanCache } from "./scan-cache";
import { ScanJob, scanChunkCharacters } from "./scan-job";
import { diffTexts } from "./text";
import { referenceScan } from "../test-support/scan-reference";
import { TextBuffer } from "./text-buffer";

/** A clock that moves one unit each time it is read: every `advance` then runs exactly two chunks. */
function stepClock(): () => number {
  let now = 0;
  return () => now++;
}

function runSliced(job: ScanJob, clock = stepClock()): number {
  let slices = 0;
  while (!job.advance(clock() + 1, clock)) slices += 1;
  return slices + 1;
}

const wholeScan = referenceScan;

function repeat(count: number, line: (index: number) => string): string {
  return Array.from({ length: count }, (_, index) => line(index)).join("\n");
}

const javascriptText = repeat(3000, (i) =>
  i % 50 === 0
    ? `/* block ${i}\n   still ${i} */`
    : i % 9 === 0
      ? `const re${i} = /[/*]+/g; // tail ${i}`
      : `let s${i} = "quoted /* not a comment ${i}" + f(${i}); ${i % 400 === 0 ? "(" : ""}`,
);

describe("ScanJob", () => {
  test.each<[string, string | null, string]>([
    ["javascript with regular expressions and unmatched brackets", "javascript", javascriptText],
    ["c", "c", repeat(3000, (i) => (i % 40 === 0 ? "/* a\n b */" : `int v${i} = ${i}; // ${i}`))],
    ["rust with nested comments", "rust", repeat(2000, (i) => (i % 30 === 0 ? "/* a /* b */ c */" : `let v${i} = "s"; // ${i}`))],
    ["python", "python", repeat(3000, (i) => `value_${i} = '#not' # note ${i}`)],
    ["ruby with line-anchored blocks (scanned whole)", "ruby", repeat(2000, (i) => (i % 100 === 0 ? "=begin\nblock\n=end" : `x = ${i} # ${i}`))],
    ["php template (scanned whole)", "php", repeat(1500, (i) => (i % 20 === 0 ? "<?php /* c */ $a = 1; ?>" : `<p>${i}</p>`))],
    ["no scan language", null, repeat(3000, (i) => `plain ) line ${i}`)],
  ])("sliced, %s gives the one-block result", (_, language, text) => {
    const job = new ScanJob(text, language);
    const slices = runSliced(job);
    expect(job.result()).toEqual(wholeScan(text, language));
    expect(slices).toBeGreaterThan(2);
  });

  test("the comments found before the frontier are final while the walk goes on", () => {
    const job = new ScanJob(javascriptText, "javascript");
    const whole = wholeScan(javascriptText, "javascript");
    const clock = stepClock();
    job.advance(clock() + 1, clock);
    const frontier = job.frontier;
    expect(frontier).toBeGreaterThan(0);
    expect(frontier).toBeLessThan(javascriptText.length);
    const known = job.knownCommentRanges();
    expect(known.length).toBeGreaterThan(0);
    // Every known range is a range of the finished scan, and every finished range starting before the frontier is known.
    expect(known.toArray()).toEqual(whole.commentRanges.toArray().filter((range) => range.start < frontier));
    expect(job.partialResult().unmatchedRanges).toEqual([]);
  });

  test.each<[string, (frontier: number) => number]>([
    ["past the walk: it walks on", (frontier) => frontier + scanChunkCharacters],
    ["before the walk: it starts again", (frontier) => Math.floor(frontier / 2)],
  ])("an edit %s and ends with the scan of the edited text", (name, where) => {
    const job = new ScanJob(javascriptText, "javascript");
    const clock = stepClock();
    job.advance(clock() + 1, clock);
    const at = javascriptText.indexOf("\n", where(job.frontier));
    // Opens a block comment that runs to the next close: the structure after the edit changes.
    const next = `${javascriptText.slice(0, at)} /* opened${javascriptText.slice(at)}`;
    job.edit(next, diffTexts(javascriptText, next));
    runSliced(job, clock);
    expect(job.result()).toEqual(wholeScan(next, "javascript"));
    expect(job.restarts).toBe(name.startsWith("past") ? 0 : 1);
  });
});

describe("ScanCache with a scan under way", () => {
  test("answers with what is known, follows edits, and keeps the finished result", () => {
    const cache = new ScanCache();
    cache.beginScan(javascriptText, "javascript");
    expect(cache.isScanning(javascriptText, "javascript")).toBe(true);
    expect(cache.scanFrontier(javascriptText, "javascript")).toBe(0);
    expect(cache.getScanResult(javascriptText, "javascript").commentRanges.length).toBe(0);
    const generation = cache.scanGeneration();

    const next = `x${javascriptText}`;
    cache.update(javascriptText, next, diffTexts(javascriptText, next), "javascript");
    expect(cache.isScanning(next, "javascript")).toBe(true);
    expect(cache.scanGeneration()).toBe(generation + 1);

    const clock = stepClock();
    while (!cache.advanceScan(next, "javascript", clock() + 1, clock)) {
      const frontier = cache.scanFrontier(next, "javascript");
      expect(cache.getCommentRanges(next, "javascript").toArray().every((range) => range.start < frontier)).toBe(true);
    }
    expect(cache.isScanning(next, "javascript")).toBe(false);
    expect(cache.hasScanResult(next, "javascript")).toBe(true);
    expect(cache.getScanResult(next, "javascript")).toEqual(wholeScan(next, "javascript"));
    expect(cache.scanFrontier(next, "javascript")).toBe(next.length);
  });
});

describe("ScanJob following an edit through the model's buffer", () => {
  const prose = repeat(4000, (i) =>
    i % 7 === 0 ? `(aside ${i}) and "quoted" words [${i} /* note ${i}` : i % 11 === 0 ? `x = /[a/]+/g; // tail ${i} */` : `plain words of line ${i}, more words ${i}]`,
  );

  test.each<[string, string]>([
    ["plain text (no comment tokens)", "plaintext"],
    ["c", "c"],
    ["javascript", "javascript"],
  ])("%s: reads the text near the edit only, and agrees with a whole scan", (_name, language) => {
    const job = new ScanJob(prose, language);
    job.finish();
    const at = Math.floor(prose.length * 0.4);
    const buffer = TextBuffer.of(prose).replace([{ start: at, end: at, text: "x" }]);
    const next = buffer.text;
    let reads = 0;
    const counted = Object.create(buffer) as TextBuffer;
    counted.charAt = (offset: number) => {
      reads += 1;
      return buffer.charAt(offset);
    };
    job.edit(counted, diffTexts(prose, next));
    expect(job.finish()).toEqual(wholeScan(next, language));
    // The walk goes back to a stop before the edit and joins the old scan a few stops after it.
    expect(reads).toBeLessThan(8 * scanChunkCharacters);
  });
});

describe("ScanJob taking a second edit while it follows the first", () => {
  const text = repeat(400, (i) => `let a${i} = (b / 2) + "c"; /* d ${i} */ // e`);
  /** One chunk a call, until the comment walk has reached the end of the text (or joined the old walk, which takes it there). */
  function walkToEnd(job: ScanJob, clock: () => number): void {
    while (job.frontier < job.of.length) job.advance(0, clock);
  }
  function edited(before: string, at: number, removed: number, inserted: string): string {
    return before.slice(0, at) + inserted + before.slice(at + removed);
  }

  // The first edit comes once the comments are all found (the pairs not yet
  // walked), so the comment walk goes back before it to join the old one.
  test.each<[string, boolean, number, number, string]>([
    // The second edit lies past where the walk stands, between it and the old walk's stops it may join.
    ["past the walk, before it joins the old one", false, 0.6, 0, "zz"],
    ["past the walk, removing", false, 0.55, 3, ""],
    // The walk joined the old one; the comments are put together on its next chunk.
    ["after the walk joined the old one, at the end", true, 1, 0, "{"],
    ["after the walk joined the old one, past where it joined", true, 0.8, 0, "/*"],
  ])("%s: the finished scan agrees with a whole scan", (_name, joinFirst, where, removed, inserted) => {
    for (const language of ["c", "javascript"]) {
      const job = new ScanJob(TextBuffer.of(text), language);
      const clock = stepClock();
      walkToEnd(job, clock);
      // The chunk that puts the comments together; the pair walk has not begun.
      job.advance(0, clock);
      const first = edited(text, Math.floor(text.length * 0.25), 1, ")");
      job.edit(first, diffTexts(text, first));
      if (joinFirst) {
        walkToEnd(job, clock);
        // The comment state is final to the end: what is known of it is all of it.
        expect(job.knownCommentRanges().toArray(), language).toEqual(wholeScan(first, language).commentRanges.toArray());
      }
      const second = edited(first, Math.floor(first.length * where), removed, inserted);
      job.edit(second, diffTexts(first, second));
      expect(job.finish(), language).toEqual(wholeScan(second, language));
    }
  });
});

// Prints what the comment and pair scan costs per key in a 200,000-line
// JavaScript text full of comments and regular-expression literals, typed at
// the top, in the middle and at the end (x and Backspace in turn), outside
// the window: the page's scan modules are bundled and run here in node. Per
// key: the scan cache following the edit, then the scan result read and the
// comments of the first screen looked up, as drawing does. Figures only.
//
//   node bench/scan-edit-cost.mjs [keys] [lines] [checkout]
//
// `checkout`: the page sources of another checkout of the editor (an older
// commit, to compare with), this one's by default.
import { mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { build } from "rolldown";
import { commentedSourceLines } from "./source-text.mjs";

const keys = Number(process.argv[2] ?? 40);
const lineCount = Number(process.argv[3] ?? 200000);
const root = process.argv[4] ?? new URL("..", import.meta.url).pathname;
const folder = mkdtempSync(join(tmpdir(), "scan-edit-cost-"));
const entry = join(folder, "entry.ts");
writeFileSync(
  entry,
  `export { ScanCache } from ${JSON.stringify(join(root, "page/editor/scan-cache.ts"))};
export { TextBuffer } from ${JSON.stringify(join(root, "page/editor/text-buffer.ts"))};`,
);
const bundle = join(folder, "scan.mjs");
await build({ input: entry, output: { file: bundle, format: "esm" }, logLevel: "silent" });
const { ScanCache, TextBuffer } = await import(bundle);
rmSync(folder, { recursive: true });

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const text = `${commentedSourceLines(lineCount)}\n`;
const cache = new ScanCache();
let started = performance.now();
const first = cache.getScanResult(text, "javascript");
console.log(
  `${lineCount} lines, ${(text.length / 1e6).toFixed(1)} MB: first scan ${(performance.now() - started).toFixed(0)} ms, ` +
    `${first.commentRanges.length} comments, ${first.unmatchedRanges.length} unmatched`,
);

let current = text;
let buffer = TextBuffer.of(text);
/** One key at `at`: "x" typed, or the character there taken out. */
function key(at, typed) {
  const removed = typed ? "" : buffer.slice(at, at + 1);
  const inserted = typed ? "x" : "";
  const next = buffer.replace([{ start: at, end: at + removed.length, text: inserted }]);
  const change = { beforeStart: at, beforeEnd: at + removed.length, nextStart: at, nextEnd: at + inserted.length, removedText: removed, insertedText: inserted };
  const after = next.text;
  const startedKey = performance.now();
  cache.update(current, after, change, "javascript", { before: buffer, after: next });
  const followed = performance.now();
  const result = cache.getScanResult(after, "javascript");
  // The first screen's comments, found by bisection as a row's decorations are (older checkouts kept an array).
  const comments = result.commentRanges;
  if (Array.isArray(comments)) {
    let low = 0;
    for (let high = comments.length; low < high; ) {
      const middle = (low + high) >>> 1;
      if (comments[middle].end > 0) high = middle;
      else low = middle + 1;
    }
  } else comments.firstEndingAfter(0);
  const done = performance.now();
  current = after;
  buffer = next;
  return [followed - startedKey, done - followed];
}

for (const [label, place] of [
  ["top", () => 30],
  ["middle", () => current.indexOf("\n", current.length >> 1) + 3],
  ["end", () => current.length - 3],
]) {
  const follow = [];
  const read = [];
  const at = place();
  started = performance.now();
  for (let index = 0; index < keys; index += 1) {
    const [f, r] = key(at, index % 2 === 0);
    follow.push(f);
    read.push(r);
  }
  const total = (performance.now() - started) / keys;
  console.log(
    `typing at the ${label}: ${total.toFixed(2)} ms per key (scan following the edit: median ${median(follow).toFixed(2)} ms, ` +
      `max ${Math.max(...follow).toFixed(2)}; result read: median ${median(read).toFixed(3)} ms), ${keys} keys`,
  );
}
if (current !== text) throw new Error("the keys did not take themselves back");
// The scan followed through every key equals a fresh one.
const followed = cache.getScanResult(current, "javascript");
const fresh = new ScanCache().getScanResult(current, "javascript");
const plain = (ranges) => JSON.stringify(Array.isArray(ranges) ? ranges : ranges.toArray());
if (plain(followed.commentRanges) !== plain(fresh.commentRanges) || plain(followed.unmatchedRanges) !== plain(fresh.unmatchedRanges)) {
  throw new Error("the scan followed through the keys differs from a fresh scan");
}

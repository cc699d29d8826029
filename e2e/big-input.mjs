// Big inputs, and page scripts that time an operation in the
// real window while watching the gaps between its animation frames; shared
// by the tests and the benchmark of bounded work.

const MB = 1000 * 1000;

/** JavaScript-like rows up to `bytes` (and `minimumRows` at least); every `every`-th row (from the first) carries `word`. */
function sourceRows(bytes, every, word, minimumRows = 0) {
  const rows = [];
  let length = 0;
  for (let index = 0; length < bytes || rows.length < minimumRows; index += 1) {
    const row =
      index % every === 0
        ? `${word} step${index}(value) { return compute(value, ${index}); } /* row ${index} */`
        : index % 40 === 1
          ? `/* section ${index}: a comment over one line */`
          : `  const value${index} = compute(${index}, "text ${index}", [1, 2, 3]); // row ${index}`;
    rows.push(row);
    length += row.length + 1;
  }
  return rows;
}

export const bigInputs = {
  /** About 10 MB with 10,000 matches of "function". */
  replaceMany(bytes = 10 * MB) {
    const rowsPerMatch = Math.floor(bytes / 10000 / 75);
    // Rows grow longer further down: as many as 10,000 matches need, whatever their length.
    const text = `${sourceRows(bytes, rowsPerMatch, "function", rowsPerMatch * 10000).slice(0, rowsPerMatch * 10000).join("\n")}\n`;
    return { name: `${(text.length / MB).toFixed(1)} MB, 10,000 matches`, text, find: "function", replace: "fn", matches: 10000 };
  },
  /** About 10 MB with 28 matches of "needle", spread from the first row to the last. */
  replaceFew(bytes = 10 * MB) {
    const rows = sourceRows(bytes, Infinity, "");
    const step = Math.floor(rows.length / 27);
    for (let match = 0; match < 28; match += 1) rows[Math.min(match * step, rows.length - 1)] += " // needle";
    const text = `${rows.join("\n")}\n`;
    return { name: `${(text.length / MB).toFixed(1)} MB, 28 matches`, text, find: "needle", replace: "pin", matches: 28 };
  },
};

/** How many times `find` occurs in `text` (not overlapping), as replace all counts them. */
export function countMatches(text, find) {
  return text.split(find).length - 1;
}

/**
 * A page script (executeAsyncScript, arguments: limit in ms) that runs
 * `start` after one frame, then checks `doneWhen` (an expression) at every
 * frame, and resolves { ms, longestGap, finished }: the time to the first
 * frame at which it held, and the longest gap between two frames from the
 * start until `settleMs` after that (work left for later frames counts too).
 */
export function timedOperationScript(start, doneWhen, settleMs = 500) {
  return `
    const [limit, done] = arguments;
    let last = 0, longest = 0, finishedAt = null, started = 0;
    const tick = (now) => {
      longest = Math.max(longest, now - last);
      last = now;
      const at = performance.now();
      if (finishedAt === null && (${doneWhen})) finishedAt = at;
      if (finishedAt !== null && at - finishedAt >= ${settleMs}) return done({ ms: finishedAt - started, longestGap: longest, finished: true });
      if (at - started > limit) return done({ ms: at - started, longestGap: longest, finished: false });
      requestAnimationFrame(tick);
    };
    requestAnimationFrame((now) => {
      last = now;
      started = performance.now();
      ${start}
      requestAnimationFrame(tick);
    });`;
}

/** Whether the status bar counts `length` characters and nothing is left to load. */
export const shownLength = (length) =>
  `(document.getElementById("document-count").textContent.endsWith("/ ${length} chars")
    && document.getElementById("editor-render-loader").dataset.visible !== "true")`;

/**
 * A timed script (as `timedOperationScript`) that opens `path` as a second
 * launch does, answers a large-file prompt with the full mode, and is done
 * once the text of `length` characters is shown.
 */
export function openFileScript(path, length) {
  return timedOperationScript(
    `document.dispatchEvent(new CustomEvent("nebri:call", { detail: JSON.stringify({ id: Math.floor(Math.random() * 1e9),
       command: "shell:event|emit", args: { event: "open-files", payload: { paths: [${JSON.stringify(path)}] } } }) }));`,
    `(() => {
       const modal = document.getElementById("large-file-modal");
       if (!modal.hidden) document.getElementById("large-file-full").click();
       return ${shownLength(length)};
     })()`,
  );
}

/** Page script: from now on, notes the longest gap between animation frames (read it with `readFrameGaps`). */
export const startFrameGaps = `
  const gaps = { last: 0, longest: 0, on: true };
  window.__frameGaps = gaps;
  const tick = (now) => {
    if (gaps.last) gaps.longest = Math.max(gaps.longest, now - gaps.last);
    gaps.last = now;
    if (gaps.on) requestAnimationFrame(tick);
  };
  requestAnimationFrame(tick);`;

/** Async page script: after one more frame, stops the watch and answers the longest gap in ms. */
export const readFrameGaps = `
  const done = arguments[arguments.length - 1];
  requestAnimationFrame(() => { window.__frameGaps.on = false; done(window.__frameGaps.longest); });`;

/** One line of about `bytes` characters of each hostile kind, with the file name it is opened as. */
export function longLines(bytes) {
  const repeat = (piece) => piece.repeat(Math.ceil(bytes / piece.length)).slice(0, bytes);
  const half = Math.floor(bytes / 8);
  return [
    { name: "minified.js", label: "one-line script", text: repeat("var a=[1,{b:'x'}];/* c */function f(x){return x/2}") },
    { name: "brackets.txt", label: "openers", text: "[".repeat(Math.min(bytes, 100000)) },
    { name: "dashes.md", label: "list markers", text: repeat("- ") },
    { name: "quotes.md", label: "quote markers", text: repeat("> ") },
    { name: "emphasis.md", label: "emphasis openers", text: repeat("*a ") },
    { name: "label.md", label: "nested link label", text: `${"[".repeat(half)}x${"](u)".repeat(half)}` },
  ];
}

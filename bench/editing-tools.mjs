// Prints the time of the editing tools' text work beside one frame (16 ms),
// median and worst of a number of runs (the page's own code in Node; layout
// and drawing are not in it): the symbols of the 20,000-line JavaScript file
// of the keystroke benchmark and of a 3 MiB C file, finding every match of a
// common word in 3 MiB, the suggestions after a letter in a 3 MiB .js file,
// and after "</" in a 3 MiB .html file (that one reads all text before the
// caret). Figures only: nothing here fails on speed.
//
//   node bench/editing-tools.mjs [runs]
import { createServer } from "vite";

const runs = Number(process.argv[2] ?? 10);
const FRAME_MS = 16;
const MIB = 1024 * 1024;

function repeatTo(size, line) {
  const lines = [];
  let length = 0;
  for (let index = 0; length < size; index += 1) {
    const text = line(index);
    lines.push(text);
    length += text.length + 1;
  }
  return lines.join("\n");
}

// The keystroke benchmark's file: 19,990 lines.
const javascript = Array.from({ length: 19990 }, (_, index) =>
  index % 25 === 0
    ? `/* block ${index}: a comment that spans one line */`
    : `  const value${index} = compute(${index}, "text ${index}", [1, 2, 3]); // row ${index}`,
).join("\n");
const cSource = repeatTo(3 * MIB, (index) =>
  index % 10 === 0 ? `static int handler_${index}(struct request *request, int flags) {` : `  total += request->value * ${index}; /* step */`,
);
const bigScript = repeatTo(3 * MIB, (index) => `function item${index}(value) { return value + ${index}; }`);
const html = repeatTo(3 * MIB, (index) => (index % 4 === 0 ? `<div class="row">` : index % 4 === 3 ? `</div>` : `  <p>text ${index}</p>`));

function measure(run) {
  const times = [];
  for (let index = 0; index < runs; index += 1) {
    const start = performance.now();
    run();
    times.push(performance.now() - start);
  }
  times.sort((a, b) => a - b);
  return { median: times[Math.floor(times.length / 2)], worst: times.at(-1) };
}

const server = await createServer({ configFile: "vite.config.ts", server: { middlewareMode: true }, appType: "custom", logLevel: "error" });
try {
  const { extractTextSymbols } = await server.ssrLoadModule("/tools/symbols/extract-symbols.ts");
  const { findAllMatches } = await server.ssrLoadModule("/tools/find/find-matches.ts");
  const { suggestionItemsAt } = await server.ssrLoadModule("/tools/suggest/word-suggestions.ts");
  // "it" typed on a line of its own in the middle of the file.
  const lineBreak = bigScript.indexOf("\n", Math.floor(bigScript.length / 2));
  const typed = `${bigScript.slice(0, lineBreak)}\nit${bigScript.slice(lineBreak)}`;
  const scriptCaret = lineBreak + 3;
  const htmlTyped = `${html}\n<div>\n  <p>text\n</`;
  const cases = [
    ["symbols, 20,000-line .js", () => extractTextSymbols(javascript, "js"), true],
    ["symbols, 3 MiB .c", () => extractTextSymbols(cSource, "c"), false],
    ["find all 'request', 3 MiB", () => findAllMatches(cSource, "request"), true],
    ["suggestions after a letter, 3 MiB .js", () => suggestionItemsAt(typed, scriptCaret, "js"), true],
    ['suggestions after "</", 3 MiB .html', () => suggestionItemsAt(htmlTyped, htmlTyped.length, "html"), false],
  ];
  if (suggestionItemsAt(typed, scriptCaret, "js").length === 0) throw new Error("no suggestions after the typed word");
  if (suggestionItemsAt(htmlTyped, htmlTyped.length, "html")[0]?.label !== "</p>") throw new Error("no closing tag offered");
  for (const [name, run, framed] of cases) {
    const { median, worst } = measure(run);
    const target = framed ? ` (target below ${FRAME_MS} ms)` : "";
    console.log(`${name}: median ${median.toFixed(2)} ms, worst ${worst.toFixed(2)} ms${target}`);
  }
} finally {
  await server.close();
}

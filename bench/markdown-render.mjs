// Prints the preview's re-render time per edit of a 5,000-line Markdown file
// with math (median and worst, ms) beside the 50 ms target: the whole
// preview render (block parse, the changed blocks rendered with KaTeX, the
// document patched and the contents tree rebuilt) into a jsdom document
// after one first render. jsdom builds nodes far slower than the web view,
// so the figure is an upper bound; layout and paint are not in it. For
// comparison it also prints a full parse and render of the text, which is
// what each edit cost before unchanged blocks were kept. With
// NEBRI_BENCH_SMOKE=1 (bench/run-all.sh --smoke) the file has 500 lines: one
// quick pass that shows it still works.
//
//   node bench/markdown-render.mjs [edits]
import { JSDOM } from "jsdom";
import { createServer } from "vite";

const edits = Number(process.argv[2] ?? 30);
const TARGET_MS = 50;
const lineCount = process.env.NEBRI_BENCH_SMOKE === "1" ? 500 : 5000;

function markdownText(lines) {
  const out = [];
  for (let index = 0; out.length < lines; index += 1) {
    if (index % 50 === 0) out.push(`## Section ${index / 50}`, "");
    else if (index % 17 === 0) out.push(`$$`, `\\int_0^{${index}} x^2 \\, dx = \\frac{${index}^3}{3}`, `$$`, "");
    else if (index % 11 === 0) out.push(`- [ ] task ${index} with $a_{${index}} + b^2$`, `- [x] done ${index}`, "");
    else if (index % 13 === 0) out.push("```js", `const value${index} = compute(${index});`, "```", "");
    else out.push(`Paragraph ${index} with **bold**, \`code\`, $e^{i\\pi} + ${index} = 0$ and a [link](#section-${index % 40}).`, "");
  }
  return out.slice(0, lines).join("\n");
}

const dom = new JSDOM("<!doctype html><html><body></body></html>");
for (const name of ["window", "document", "Node", "Element", "HTMLElement", "Image", "CustomEvent", "Event", "MouseEvent", "KeyboardEvent", "HTMLTemplateElement", "HTMLInputElement"]) {
  globalThis[name] = name === "window" ? dom.window : dom.window[name];
}

const server = await createServer({ configFile: "vite.config.ts", server: { middlewareMode: true }, appType: "custom", logLevel: "error" });
try {
  const { renderMarkdownPreview } = await server.ssrLoadModule("/test-support/preview-at-once.ts");
  const { createMarkdownRenderer } = await server.ssrLoadModule("/preview/markdown-renderer.ts");
  const { createBlockRenderer } = await server.ssrLoadModule("/preview/block-render.ts");
  const hljs = (await import("highlight.js/lib/common")).default;
  const parser = createMarkdownRenderer(hljs);
  const article = document.createElement("article");
  const outline = document.createElement("nav");
  document.body.append(article, outline);
  const folds = new Set();
  let text = markdownText(lineCount);
  const timed = (work) => {
    const start = performance.now();
    work();
    return performance.now() - start;
  };
  const summary = (times) => {
    const sorted = [...times].sort((a, b) => a - b);
    return `median ${sorted[Math.floor(sorted.length / 2)].toFixed(1)} ms, worst ${sorted.at(-1).toFixed(1)} ms`;
  };
  const edit = (index) => {
    const at = text.indexOf("Paragraph", (index * 7919) % (text.length - 100));
    text = `${text.slice(0, at)}x${text.slice(at)}`;
  };
  const blocksOnly = createBlockRenderer(parser);
  blocksOnly(text);
  const target = { documentElement: article, outlineContainer: outline, folds, title: "bench.md", onToggleTask: () => {} };
  const first = timed(() => renderMarkdownPreview(text, target));
  const times = [];
  const htmlTimes = [];
  for (let index = 0; index < edits; index += 1) {
    edit(index);
    htmlTimes.push(timed(() => blocksOnly(text)));
    times.push(timed(() => renderMarkdownPreview(text, target)));
  }
  console.log(
    `markdown re-render per edit, ${lineCount.toLocaleString("en")} lines with math, into a jsdom document (${edits} edits): ${summary(times)} (target ${TARGET_MS} ms)`,
  );
  console.log(`of which the block parse and the changed blocks' HTML: ${summary(htmlTimes)}`);
  console.log(`the first render into a jsdom document: ${first.toFixed(0)} ms`);
  const full = [];
  for (let index = 0; index < Math.min(edits, 5); index += 1) {
    edit(edits + index);
    full.push(timed(() => parser.render(text)));
  }
  console.log(`for comparison, a full parse and render of the text without kept blocks: ${summary(full)}`);
} finally {
  await server.close();
}

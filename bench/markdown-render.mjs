// Prints the preview's re-render time per edit of a 5,000-line Markdown file
// with math (median and worst, ms) beside the 50 ms target: the parser with
// KaTeX producing the document's HTML, and once the whole render into a jsdom
// document (jsdom builds nodes far slower than the web view, so that figure is
// an upper bound; layout and paint are not in either).
//
//   node bench/markdown-render.mjs [edits]
import { JSDOM } from "jsdom";
import { createServer } from "vite";

const edits = Number(process.argv[2] ?? 30);
const TARGET_MS = 50;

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
for (const name of ["window", "document", "Node", "Element", "HTMLElement", "Image", "CustomEvent", "Event", "MouseEvent", "KeyboardEvent"]) {
  globalThis[name] = name === "window" ? dom.window : dom.window[name];
}

const server = await createServer({ configFile: "vite.config.ts", server: { middlewareMode: true }, appType: "custom", logLevel: "error" });
try {
  const { renderMarkdownPreview } = await server.ssrLoadModule("/preview/markdown-preview.ts");
  const { createMarkdownRenderer } = await server.ssrLoadModule("/preview/markdown-renderer.ts");
  const hljs = (await import("highlight.js/lib/common")).default;
  const parser = createMarkdownRenderer(hljs);
  const article = document.createElement("article");
  const outline = document.createElement("nav");
  document.body.append(article, outline);
  const folds = new Set();
  let text = markdownText(5000);
  const timed = (work) => {
    const start = performance.now();
    work();
    return performance.now() - start;
  };
  parser.render(text);
  const times = [];
  for (let edit = 0; edit < edits; edit += 1) {
    const at = text.indexOf("Paragraph", (edit * 7919) % (text.length - 100));
    text = `${text.slice(0, at)}x${text.slice(at)}`;
    times.push(timed(() => parser.render(text)));
  }
  times.sort((a, b) => a - b);
  const median = times[Math.floor(times.length / 2)];
  console.log(
    `markdown re-render per edit, 5,000 lines with math, parser and KaTeX (${edits} edits): median ${median.toFixed(1)} ms, worst ${times.at(-1).toFixed(1)} ms (target ${TARGET_MS} ms)`,
  );
  const whole = timed(() => renderMarkdownPreview(text, article, outline, folds, "bench.md", () => {}, undefined));
  console.log(`the whole render into a jsdom document, once: ${whole.toFixed(0)} ms`);
} finally {
  await server.close();
}

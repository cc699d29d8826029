// Prints the time of buildTabDiagnostics and then getDiagnosticLines over a
// 512 Ki-unit text with 10,000 findings, and of collecting the decorations
// of 200 lines on screen (one line at a time, as the drawn rows ask) among
// those findings (median and worst, ms): the page's code in Node, without a
// window. Figures only: nothing here fails on speed.
//
//   node bench/lsp-findings.mjs [runs]
import { JSDOM } from "jsdom";
import { createServer } from "vite";
import { report, runs, serverFindings } from "./lsp-bench-setup.mjs";

async function findingsFigures() {
  const dom = new JSDOM("<!doctype html><html><body></body></html>", { url: "http://localhost/" });
  for (const name of ["window", "document", "Node", "Element", "HTMLElement", "CustomEvent", "Event"]) {
    globalThis[name] = name === "window" ? dom.window : dom.window[name];
  }
  const server = await createServer({ configFile: "vite.config.ts", server: { middlewareMode: true, hmr: false }, appType: "custom", logLevel: "error" });
  try {
    const { buildTabDiagnostics } = await server.ssrLoadModule("/lsp/findings.ts");
    const { getDiagnosticLines, setTabDiagnostics } = await server.ssrLoadModule("/lsp/diagnostics.ts");
    const { collectLineDecorations } = await server.ssrLoadModule("/editor/line-decorations.ts");
    const { RangeList } = await server.ssrLoadModule("/editor/range-list.ts");
    const line = "  total = total + compute(value, 12);\n";
    const text = line.repeat(Math.floor(524288 / line.length)).padEnd(524288, " ");
    const lineCount = text.split("\n").length;
    const answer = serverFindings(lineCount, 10000);
    const timings = [];
    const screens = [];
    for (let run = 0; run < runs; run += 1) {
      const tab = { id: `bench-${run}`, path: "/bench/a.c", title: "a.c", text, selectionStart: 0, selectionEnd: 0 };
      const started = performance.now();
      const diagnostics = buildTabDiagnostics(text, "cpp", tab.path, answer);
      setTabDiagnostics(tab.id, diagnostics);
      const rows = getDiagnosticLines(tab, text);
      timings.push(performance.now() - started);
      const sources = { phpTags: [], commentRanges: RangeList.empty, unmatchedRanges: [], editorFocused: false, selectionStart: 0, selectionEnd: 0, diagnostics };
      const firstLine = Math.floor(text.length / 2 / line.length);
      const screenStarted = performance.now();
      let marked = 0;
      for (let row = firstLine; row < firstLine + 200; row += 1) {
        marked += collectLineDecorations(text, row * line.length, row * line.length + line.length - 1, sources).length;
      }
      screens.push(performance.now() - screenStarted);
      if (run === 0) console.log(`200 lines on screen: ${marked} marks`);
      if (run === 0) console.log(`${text.length} units, ${lineCount} lines, ${answer.length} findings: ${diagnostics.length} kept on ${rows.size} lines`);
    }
    report("buildTabDiagnostics + getDiagnosticLines", timings);
    report("decorations of 200 lines on screen among the findings", screens);
  } finally {
    await server.close();
  }
}

await findingsFigures();

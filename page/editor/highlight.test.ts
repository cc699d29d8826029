import { describe, expect, test, vi } from "vitest";
import hljs from "highlight.js/lib/common";
import { buildSyntaxLayerCss, highlightLineText, markdownHighlightLimit, type HighlightSource } from "./highlight";

function grammar(line: string, language: string): string {
  return hljs.highlight(line, { language, ignoreIllegals: true }).value;
}

function textOf(html: string): string {
  const holder = document.createElement("div");
  holder.innerHTML = html;
  return holder.textContent ?? "";
}

/** Highlights every line of a document the way the renderer does. */
function highlightAll(text: string, language: string | null): string[] {
  const source: HighlightSource = { language, text };
  let offset = 0;
  return text.split("\n").map((line) => {
    const html = highlightLineText(line, offset, source);
    offset += line.length + 1;
    return html;
  });
}

describe("highlightLineText", () => {
  test("an empty line gives empty markup", () => {
    expect(highlightLineText("", 0, { language: "rust", text: "" })).toBe("");
  });

  test("without a language the line is escaped and nothing is added", () => {
    expect(highlightLineText(`a < b && 'c' "d" >`, 0, { language: null, text: null })).toBe(
      "a &lt; b &amp;&amp; &#39;c&#39; &quot;d&quot; &gt;",
    );
  });

  describe("a long Markdown line is highlighted as far as the bound, the rest plain", () => {
    const limit = markdownHighlightLimit;
    test.each<[string, string]>([
      ["emphasis throughout", "*a* ".repeat(limit)],
      ["hostile link openers", "[a](".repeat(limit)],
      ["a nested link label", `${"[".repeat(limit * 2)}x${"](u)".repeat(limit * 2)}`],
      ["a surrogate pair across the bound", `${"*a* ".repeat(limit / 4 - 1)}*a*\u{1F600}${"*b* ".repeat(limit)}`],
    ])("%s", (_name, line) => {
      const html = highlightLineText(line, 0, { language: "markdown", text: line });
      expect(textOf(html)).toBe(line);
      const holder = document.createElement("div");
      holder.innerHTML = html;
      // Every coloured token lies within the bound; what follows it is one plain text node.
      const tail = holder.lastChild!;
      expect(tail.nodeType).toBe(Node.TEXT_NODE);
      expect((tail.textContent ?? "").length).toBeGreaterThanOrEqual(line.length - limit);
    });

    test("a line at the bound and other languages are highlighted whole", () => {
      const atBound = "*a* ".repeat(limit / 4);
      expect(highlightLineText(atBound, 0, { language: "markdown", text: atBound })).toBe(grammar(atBound, "markdown"));
      const script = "x = [1];".repeat(limit / 4);
      expect(highlightLineText(script, 0, { language: "javascript", text: script })).toBe(grammar(script, "javascript"));
    });
  });

  test("a grammar failure is logged and the line shown escaped", () => {
    const warn = vi.spyOn(console, "warn").mockImplementation(() => {});
    expect(highlightLineText("<x>", 0, { language: "no-such-grammar", text: "<x>" })).toBe("&lt;x&gt;");
    expect(warn).toHaveBeenCalledWith("Failed to syntax highlight text.", expect.anything());
    warn.mockRestore();
  });

  test("fn in a Rust line is a keyword", () => {
    expect(highlightLineText("fn main() {}", 0, { language: "rust", text: "fn main() {}" })).toContain(
      '<span class="hljs-keyword">fn</span>',
    );
  });

  test("html: script content lines are javascript, tag lines and style content stay xml", () => {
    const lines = [
      "<script>",
      "const re = /<b>/;",
      "</script>",
      "<style>",
      "p { color: red; }",
      "</style>",
    ];
    const html = highlightAll(lines.join("\n"), "xml");
    expect(html[0]).toBe(grammar(lines[0]!, "xml"));
    expect(html[1]).toBe(grammar(lines[1]!, "javascript"));
    expect(html[2]).toBe(grammar(lines[2]!, "xml"));
    expect(html[4]).toBe(grammar(lines[4]!, "xml"));
  });

  test("php without template markup is highlighted as php", () => {
    const lines = ["$a = 1; // <b> in a comment", "echo $a;"];
    expect(highlightAll(lines.join("\n"), "php")).toEqual(lines.map((line) => grammar(line, "php")));
  });

  test("php template: a line inside a block is PHP with exactly its own text; markup outside is php-template", () => {
    const lines = ["<div>", "<?php", "    $total = $a + 1;", "?>", "<p>done</p>"];
    const html = highlightAll(lines.join("\n"), "php");
    expect(textOf(html[2]!)).toBe("    $total = $a + 1;");
    expect(html[2]).toContain('<span class="hljs-variable">$total</span>');
    expect(html[4]).toBe(grammar(lines[4]!, "php-template"));
    expect(html[0]).toBe(grammar(lines[0]!, "php-template"));
  });

  test("an unclosed PHP block makes every later line start inside it", () => {
    const html = highlightAll("<p>x</p>\n<?php\n$a = 1;\n$b = 2;", "php");
    expect(html[3]).toContain('<span class="hljs-variable">$b</span>');
    expect(textOf(html[3]!)).toBe("$b = 2;");
  });

  test("a PHP block inside a script ends the javascript treatment", () => {
    const lines = ["<p></p><script>", "let a = 1;", "<?php echo 1; ?>", "let b = 2;", "</script>"];
    const html = highlightAll(lines.join("\n"), "php");
    expect(html[1]).toBe(grammar(lines[1]!, "javascript"));
    expect(html[3]).not.toBe(grammar(lines[3]!, "javascript"));
  });

  test.each([
    ["xml", '<a href="x?a=1&b=2">it\'s</a>'],
    ["php", "<?php echo '<b>'; ?> & <i>"],
    ["javascript", "const s = `<img src=x onerror=alert(1)>`;"],
    ["rust", "let s = \"<script>\"; // 'q'"],
  ])("the text content of a %s line is the line itself", (language, line) => {
    expect(textOf(highlightLineText(line, 0, { language, text: line }))).toBe(line);
  });
});

describe("buildSyntaxLayerCss", () => {
  test("comment marks override token colours and beat PHP-tag marks, declared last", () => {
    const css = buildSyntaxLayerCss(["#highlight-layer"]);
    const phpRule = css.indexOf("#highlight-layer .embedded-php-tag,");
    const commentRule = css.indexOf("#highlight-layer .multiline-comment,");
    expect(phpRule).toBeGreaterThan(css.indexOf(".hljs-keyword"));
    expect(commentRule).toBeGreaterThan(phpRule);
    expect(css).toContain("#highlight-layer .hljs-title.function_");
    expect(css).toContain("color: var(--syntax-comment) !important");
  });
});

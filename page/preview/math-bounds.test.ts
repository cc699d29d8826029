// @vitest-environment node
import { describe, expect, it } from "vitest";
import hljs from "highlight.js/lib/common";
import { MAX_MATH_LENGTH, MAX_MATH_NESTING, mathBoundError, mathNesting } from "./math-bounds";
import { createMarkdownRenderer } from "./markdown-renderer";

const md = createMarkdownRenderer(hljs);
const nestedFractions = (levels: number) => `${"\\frac{1}{".repeat(levels)}x${"}".repeat(levels)}`;

describe("the nesting of a formula", () => {
  it.each([
    ["x^2", 0],
    ["\\frac{1}{2}", 1],
    ["x^{y^{z}}", 2],
    ["\\{a\\} + \\left( \\frac{a}{b} \\right)", 2],
    ["\\begin{matrix} {a} \\end{matrix}", 2],
    ["\\leftarrow {a}", 1],
    ["}}}{", 1],
    [nestedFractions(10000), 10000],
  ])("%j nests %i deep", (source, depth) => {
    expect(mathNesting(source)).toBe(depth);
  });
});

describe("formulas beyond the bounds", () => {
  it.each([
    [nestedFractions(MAX_MATH_NESTING), false],
    [nestedFractions(MAX_MATH_NESTING + 1), true],
    ["x".repeat(MAX_MATH_LENGTH), false],
    ["x".repeat(MAX_MATH_LENGTH + 1), true],
  ])("a formula of %#: refused %s", (source, refused) => {
    expect(mathBoundError(source) !== null).toBe(refused);
  });

  // Each writing of math, with a formula KaTeX cannot parse beside the same
  // place holding one too deep: both show as the same kind of error box.
  it.each([
    ["inline", (tex: string) => `Text $${tex}$ end.`],
    ["display", (tex: string) => `$$\n${tex}\n$$`],
    ["bracket display", (tex: string) => `\\[\n${tex}\n\\]`],
    ["math fence", (tex: string) => `\`\`\`math\n${tex}\n\`\`\``],
  ])("%s math too deep shows as KaTeX shows a parse error", (_name, write) => {
    const deep = nestedFractions(MAX_MATH_NESTING + 1);
    const refused = md.render(write(deep));
    const broken = md.render(write("\\frac{1}{"));
    const shape = (html: string) => html.replace(/title="[^"]*"/, 'title=""').replace(/>[^<]*<\/span>/, "></span>");
    expect(broken).toContain("katex-error");
    expect(shape(refused)).toBe(shape(broken));
    expect(refused).toContain("nested too deeply");
    expect(refused).toContain("\\frac{1}{\\frac{1}{");
    expect(refused).not.toContain("katex-html");
  });

  it("leaves formulas within the bounds and other fences to KaTeX and the highlighter", () => {
    expect(md.render("$\\frac{a}{b}$")).toContain("katex-html");
    expect(md.render("```js\nconst a = {{{{}}}};\n```")).toContain("hljs-");
  });
});

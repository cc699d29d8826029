// Bounds on the formulas given to KaTeX: its parser and builder recurse once
// per level of nesting, and a deep enough formula overflows the stack after
// running for a long time. A formula that is too long or nested too deeply
// is shown as KaTeX shows a formula it cannot parse: its source in an error
// box, with the reason as its tooltip.
import type { MarkdownIt } from "markdown-it";

export const MAX_MATH_LENGTH = 20000;
export const MAX_MATH_NESTING = 100;

/** How deep groups nest in a TeX source: braces, \left … \right and \begin … \end. */
export function mathNesting(source: string): number {
  let depth = 0;
  let deepest = 0;
  const pattern = /\\(?:left(?![a-zA-Z])|right(?![a-zA-Z])|begin(?![a-zA-Z])|end(?![a-zA-Z])|[a-zA-Z]+|.)|[{}]/gs;
  for (const [token] of source.matchAll(pattern)) {
    if (token === "{" || token === "\\left" || token === "\\begin") depth += 1;
    else if (token === "}" || token === "\\right" || token === "\\end") depth = Math.max(0, depth - 1);
    if (depth > deepest) deepest = depth;
  }
  return deepest;
}

/** Why the formula is not given to KaTeX, or null when it may be. */
export function mathBoundError(source: string): string | null {
  if (source.length > MAX_MATH_LENGTH) return `Formula too long (more than ${MAX_MATH_LENGTH} characters)`;
  if (mathNesting(source) > MAX_MATH_NESTING) return `Formula nested too deeply (more than ${MAX_MATH_NESTING} levels)`;
  return null;
}

/** KaTeX's own markup for a formula it could not parse. */
function mathErrorBox(md: MarkdownIt, source: string, reason: string): string {
  const title = md.utils.escapeHtml(`ParseError: KaTeX parse error: ${reason}`);
  return `<span class="katex-error" title="${title}" style="color:#cc0000">${md.utils.escapeHtml(source)}</span>`;
}

/** Puts the bounds in front of the math plugin's rules; apply after it. */
export function mathBoundsPlugin(md: MarkdownIt): void {
  const rules = md.renderer.rules;
  const bounded = (name: "math_inline" | "math_block" | "fence", isMath: (info: string) => boolean): void => {
    const rule = rules[name];
    if (!rule) throw new Error(`The math plugin has no rule ${name}.`);
    rules[name] = (tokens, index, options, env, self) => {
      const token = tokens[index]!;
      const reason = isMath(token.info) ? mathBoundError(token.content) : null;
      if (reason === null) return rule(tokens, index, options, env, self);
      const box = mathErrorBox(md, token.content, reason);
      return name === "math_inline" ? box : `<p class='katex-block'>${box}</p>\n`;
    };
  };
  bounded("math_inline", () => true);
  bounded("math_block", () => true);
  bounded("fence", (info) => info.trim() === "math");
}

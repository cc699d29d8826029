// The preview's Markdown parser: one instance for the chunk's lifetime.
import markdownit, { type MarkdownIt } from "markdown-it";
import type { HLJSApi } from "highlight.js";
import { dl } from "@mdit/plugin-dl";
import { footnote } from "@mdit/plugin-footnote";
import { katex } from "@mdit/plugin-katex";
import { mark } from "@mdit/plugin-mark";
import { sub } from "@mdit/plugin-sub";
import { sup } from "@mdit/plugin-sup";
import { tasklist } from "@mdit/plugin-tasklist";
import { linkRulesPlugin } from "./link-rules";
import { mathBoundsPlugin } from "./math-bounds";
import { taskOffsetsPlugin } from "./task-offsets";

/** Highlighted HTML for a fence whose info word names a known language, else "". */
function highlightFence(hljs: HLJSApi, code: string, info: string): string {
  const language = info.trim().split(/\s+/)[0]?.toLowerCase() ?? "";
  if (language === "" || !hljs.getLanguage(language)) return "";
  return hljs.highlight(code, { language, ignoreIllegals: true }).value;
}

export function createMarkdownRenderer(hljs: HLJSApi): MarkdownIt {
  const md = markdownit("default", {
    html: false,
    linkify: true,
    typographer: false,
    breaks: false,
    highlight: (code, info) => highlightFence(hljs, code, info),
  });
  // This linkify-it no longer links "www." names unless asked; bare e-mail addresses stay text.
  md.linkify.set({ fuzzyLink: true, fuzzyEmail: false });
  md.use(footnote)
    .use(dl)
    .use(mark)
    .use(sub)
    .use(sup)
    .use(tasklist, { disabled: false })
    .use(katex, {
      delimiters: "all",
      mathFence: true,
      trust: false,
      throwOnError: false,
      maxSize: 20,
      maxExpand: 1000,
      logger: () => "ignore" as const,
    })
    .use(mathBoundsPlugin)
    .use(taskOffsetsPlugin)
    .use(linkRulesPlugin);
  return md;
}

// Link and image rendering: no link keeps an `href` and no image loads by
// itself. Web targets and fragments go to data attributes that the preview's
// own handlers act on; remote images become placeholders.
import type { MarkdownIt } from "markdown-it";
import { toWebUrl } from "./web-url";

/** Turns a link target into the preview's attributes on the element. */
export function applyLinkTarget(set: (name: string, value: string) => void, target: string): void {
  const url = toWebUrl(target);
  if (url) set("data-markdown-url", url.href);
  else if (target.startsWith("#")) set("data-markdown-fragment", target.slice(1));
  else return;
  set("role", "link");
  set("tabindex", "0");
}

export function linkRulesPlugin(md: MarkdownIt): void {
  md.renderer.rules.link_open = (tokens, index, options, _env, self) => {
    const token = tokens[index]!;
    const target = String(token.attrGet("href") ?? "");
    const at = token.attrIndex("href");
    if (at >= 0) token.attrs!.splice(at, 1);
    applyLinkTarget((name, value) => token.attrSet(name, value), target);
    return self.renderToken(tokens, index, options);
  };
  md.renderer.rules.image = (tokens, index) => {
    const token = tokens[index]!;
    const alt = md.utils.escapeHtml(token.content);
    const url = toWebUrl(String(token.attrGet("src") ?? ""));
    if (!url || url.username !== "" || url.password !== "") return alt;
    return `<span data-markdown-image="${md.utils.escapeHtml(url.href)}">${alt}</span>`;
  };
}

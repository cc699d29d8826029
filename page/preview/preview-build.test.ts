import { afterEach, describe, expect, it, vi } from "vitest";

vi.mock("../shell/bridge", () => ({ invoke: vi.fn(() => Promise.resolve(null)) }));

import hljs from "highlight.js/lib/common";
import { createBlockRenderer } from "./block-render";
import { createMarkdownRenderer } from "./markdown-renderer";
import { renderMarkdownPreview } from "../test-support/preview-at-once";
import { buildTarget, startMarkdownPreview } from "./markdown-preview";
import { PreviewBuild } from "./preview-build";

const renderBlocks = createBlockRenderer(createMarkdownRenderer(hljs));
const icons = { chevron: () => document.createElement("i"), document: () => document.createElement("i") };

const TEXT = [
  "# Guide",
  "",
  "Intro with $x^2$ and [a link](#usage) and ![pic](https://example.com/a.png).",
  "",
  "## Usage",
  "",
  "- [ ] one",
  "- [x] two",
  "",
  "### Usage",
  "",
  "## Usage",
  "",
  "> ## Quoted",
  "",
  "#",
  "",
  "## Last",
  "",
  "Done [ref].",
  "",
  "[ref]: https://example.com/",
].join("\n");

function place() {
  const documentElement = document.createElement("article");
  const outline = document.createElement("div");
  document.body.append(documentElement, outline);
  return { documentElement, outlineContainer: outline, folds: new Set<string>(), title: "notes.md" };
}

afterEach(() => {
  document.body.replaceChildren();
});

/** Renders in runs of one block per slice; answers the places and the result. */
async function renderSliced(text: string, autoExpand?: boolean) {
  const target = place();
  const run = startMarkdownPreview(text, { ...target, onToggleTask: () => {}, autoExpandOutline: autoExpand }, { slice: 0 });
  return { ...target, result: await run.result };
}

describe("a preview built in slices", () => {
  it.each([
    ["expanded", undefined],
    ["folded", false],
  ])("shows what a render at once shows, its tree %s", async (_name, autoExpand) => {
    const whole = place();
    const expected = renderMarkdownPreview(TEXT, { ...whole, onToggleTask: () => {}, autoExpandOutline: autoExpand });
    const sliced = await renderSliced(TEXT, autoExpand);
    expect(sliced.documentElement.innerHTML).toBe(whole.documentElement.innerHTML);
    expect(sliced.outlineContainer.innerHTML).toBe(whole.outlineContainer.innerHTML);
    expect([...sliced.folds]).toEqual([...whole.folds]);
    expect(sliced.result?.hasOutline).toBe(expected.hasOutline);
    expect([...sliced.result!.images.keys()]).toEqual([...expected.images.keys()]);
  });

  it("shows the blocks as they come and the tree from its first heading on, and a run that is cancelled answers null", async () => {
    const target = place();
    const shown = vi.fn();
    const run = startMarkdownPreview(TEXT, { ...target, onOutlineShown: shown }, { slice: 0 });
    // One task later the blocks are in the article and the tree has its first rows, not yet all.
    await new Promise((resolve) => setTimeout(resolve, 0));
    expect(target.documentElement.querySelector("h1")?.textContent).toBe("Guide");
    expect(target.outlineContainer.querySelector(".markdown-outline-document-label")?.textContent).toBe("notes.md");
    expect(shown).toHaveBeenCalledTimes(1);
    expect(target.outlineContainer.querySelectorAll(".markdown-outline-link").length).toBeLessThan(6);
    run.cancel();
    expect(await run.result).toBeNull();
  });

  it("a newer text replaces an unfinished run, keeps the blocks it placed, and ends as a fresh render", async () => {
    const target = place();
    const first = startMarkdownPreview(TEXT, { ...target, onToggleTask: () => {} }, { slice: 0 });
    // The run is caught right after the task that placed its first block, before
    // its next one, whatever the machine's speed: the observer's callback and what
    // follows this await run among that task's microtasks, and a run in slices of
    // one block has blocks left then (a poll on a timer let a fast machine finish
    // several slices, or the whole run, in between).
    await new Promise<void>((resolve) => {
      const observer = new MutationObserver(() => {
        if (!target.documentElement.querySelector("h1")) return;
        observer.disconnect();
        resolve();
      });
      observer.observe(target.documentElement, { childList: true, subtree: true });
    });
    expect(target.documentElement.querySelector("h2:last-of-type")?.textContent).not.toBe("Last");
    const title = target.documentElement.querySelector("h1");
    first.cancel();
    const edited = TEXT.replace("- [x] two", "- [x] two\n- [ ] three").replace("## Last", "## Final");
    const second = startMarkdownPreview(edited, { ...target, onToggleTask: () => {} }, { slice: 0 });
    const result = await second.result;
    expect(await first.result).toBeNull();
    expect(target.documentElement.querySelector("h1")).toBe(title);
    const fresh = place();
    const expected = renderMarkdownPreview(edited, { ...fresh, onToggleTask: () => {} });
    expect(target.documentElement.innerHTML).toBe(fresh.documentElement.innerHTML);
    expect(target.outlineContainer.innerHTML).toBe(fresh.outlineContainer.innerHTML);
    expect(result?.hasOutline).toBe(expected.hasOutline);
  });


  it("puts received blocks in the list one at a time once the slice's deadline has passed, and ends as a render at once", () => {
    const whole = place();
    const expected = renderMarkdownPreview(TEXT, { ...whole, onToggleTask: () => {} });
    const target = place();
    const build = new PreviewBuild(buildTarget({ ...target, onToggleTask: () => {} }));
    const blocks = renderBlocks(TEXT);
    build.receive(blocks, 0);
    const listed = () => (build as unknown as { state: { list: readonly unknown[] } }).state.list.length;
    const sizes: number[] = [];
    while (build.grow(0)) sizes.push(listed());
    sizes.push(listed());
    expect(sizes).toEqual(blocks.map((_, index) => index + 1));
    // The first block shows at once; the rest follow as they are listed.
    expect(target.documentElement.querySelector("h1")?.textContent).toBe("Guide");
    const result = build.finish();
    expect(target.documentElement.innerHTML).toBe(whole.documentElement.innerHTML);
    expect(target.outlineContainer.innerHTML).toBe(whole.outlineContainer.innerHTML);
    expect(result.hasOutline).toBe(expected.hasOutline);
  });

  it("an old task box waits disabled until the new render reaches its block, then ticks at its offset in the new text", () => {
    const target = place();
    const onToggle = vi.fn();
    const full = { ...target, onToggleTask: onToggle, icons, openWebLink: () => Promise.resolve() };
    const first = new PreviewBuild(full);
    first.addBlocks(renderBlocks(TEXT), 0);
    first.finish();
    const box = target.documentElement.querySelector<HTMLInputElement>("input[type=checkbox]")!;
    const edited = `Added first.\n\n${TEXT}`;
    const blocks = renderBlocks(edited);
    const second = new PreviewBuild(full);
    // The new render's first part: two blocks, the new paragraph and the title.
    second.addBlocks(blocks.slice(0, 2), 0);
    (second as unknown as { state: { window: { update(): void } } }).state.window.update();
    expect(target.documentElement.querySelector("p")?.textContent).toBe("Added first.");
    expect(box.isConnected).toBe(true);
    expect(box.disabled).toBe(true);
    second.addBlocks(blocks, 2);
    second.finish();
    expect(box.isConnected).toBe(true);
    expect(box.disabled).toBe(false);
    box.click();
    expect(onToggle).toHaveBeenCalledWith(edited.indexOf("- [ ] one") + 3, true);
  });
});

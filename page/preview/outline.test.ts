import { afterEach, describe, expect, it, vi } from "vitest";
import { OutlineBuilder } from "./outline";

const icons = { chevron: () => document.createElement("i"), document: () => document.createElement("i") };
const ROW = 20;

/** A tree view 200 px high whose rows are 20 px and whose lists move up as it scrolls, as a laid-out page has them. */
function laidOutView() {
  const view = document.createElement("nav");
  const container = document.createElement("div");
  view.append(container);
  document.body.append(view);
  Object.defineProperty(view, "clientHeight", { value: 200 });
  vi.spyOn(HTMLElement.prototype, "getBoundingClientRect").mockImplementation(function (this: HTMLElement) {
    const top = this.id === "markdown-document-headings" ? 30 - view.scrollTop : 0;
    const height = this.classList.contains("markdown-outline-row") ? ROW : 0;
    return { top, bottom: top + height, height, left: 0, right: 0, width: 0, x: 0, y: top, toJSON: () => ({}) } as DOMRect;
  });
  return { view, container };
}

/** `count` headings: a "# Part" every hundredth, "## Step" under it. */
function build(view: HTMLElement, container: HTMLElement, count: number, folds = new Set<string>()) {
  const revealed: number[] = [];
  const builder = new OutlineBuilder(container, document.createElement("article"), "notes.md", folds, undefined, icons, undefined, view);
  for (let index = 0; index < count; index += 1) builder.add(index % 100 === 0 ? 1 : 2, index % 100 === 0 ? `Part ${index}` : `Step ${index}`, () => revealed.push(index));
  builder.finish();
  return { builder, revealed, folds };
}

const drawnRows = (container: HTMLElement) => [...container.querySelectorAll(".markdown-outline-link")].map((link) => link.textContent);

afterEach(() => {
  vi.restoreAllMocks();
  document.body.replaceChildren();
});

describe("a contents tree of many headings", () => {
  it("draws only the rows around its view, nested under their parents, between spacers of the others' height", () => {
    const { view, container } = laidOutView();
    build(view, container, 5000);
    const rows = drawnRows(container);
    // The list starts 30 px down the view: 170 px of the view and 800 px below it, 49 rows.
    expect(rows).toHaveLength(49);
    expect(rows[0]).toBe("Part 0");
    const spacers = [...container.querySelectorAll<HTMLElement>(".markdown-outline-spacer")];
    expect(spacers.map((spacer) => spacer.style.height)).toEqual(["0px", `${(5000 - 49) * ROW}px`]);
    // A far row: scrolled to, its rows come in under a list of their parent, whose own row is not drawn.
    view.scrollTop = 3080 * ROW;
    view.dispatchEvent(new Event("scroll"));
    return new Promise<void>((resolve) => requestAnimationFrame(() => {
      const far = [...container.querySelectorAll<HTMLElement>(".markdown-outline-link")].find((link) => link.textContent === "Step 3080")!;
      expect(far).toBeDefined();
      const parentList = far.closest("ul")!;
      expect(parentList.id).toBe("markdown-children-3002");
      expect(drawnRows(container)).not.toContain("Part 3000");
      const [top] = [...container.querySelectorAll<HTMLElement>(".markdown-outline-spacer")];
      const firstDrawn = drawnRows(container)[0]!;
      expect(Number.parseFloat(top!.style.height)).toBe(Number(firstDrawn.split(" ")[1]) * ROW);
      far.click();
      resolve();
    }));
  });

  it("a fold hides the subtree's rows and the rows after it move up", () => {
    const { view, container } = laidOutView();
    const { folds } = build(view, container, 5000);
    container.querySelector<HTMLButtonElement>(".markdown-outline-toggle")!.click();
    expect(folds.has("markdown-heading-1:Part 0")).toBe(true);
    const rows = drawnRows(container);
    expect(rows.slice(0, 3)).toEqual(["Part 0", "Part 100", "Step 101"]);
    const lists = [...container.querySelectorAll<HTMLUListElement>("ul[id^='markdown-children-']")];
    expect([lists[0]!.id, lists[0]!.hidden, lists[0]!.childElementCount]).toEqual(["markdown-children-2", true, 0]);
    expect(container.querySelector(".markdown-outline-spacer:last-child")!.getAttribute("style")).toContain(`${(5000 - 99 - 49) * ROW}px`);
  });

  it("a chosen row stays marked when it is drawn again", () => {
    const { view, container } = laidOutView();
    const { revealed } = build(view, container, 5000);
    const link = [...container.querySelectorAll<HTMLElement>(".markdown-outline-link")].find((row) => row.textContent === "Step 3")!;
    link.click();
    expect(revealed).toEqual([3]);
    container.querySelector<HTMLButtonElement>(".markdown-outline-toggle")!.click();
    container.querySelector<HTMLButtonElement>(".markdown-outline-toggle")!.click();
    const marked = container.querySelectorAll("[aria-current]");
    expect([...marked].map((row) => row.textContent)).toEqual(["Step 3"]);
  });
});

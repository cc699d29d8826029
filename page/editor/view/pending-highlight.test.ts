import { describe, expect, test } from "vitest";
import { pendingRowHtml, pendingHighlightClass } from "./pending-highlight";
import { renderLineHtml, type LineRenderContext } from "../line-render";
import { columnWindowMinLength } from "../layout/column-window";

const long = (piece: string, length: number): string => piece.repeat(Math.ceil(length / piece.length)).slice(0, length);
const columns = (first: number): LineRenderContext => ({ screen: () => ({ first, last: first + 160, tabSize: 4, charWidth: 8 }) });
const wrapped: LineRenderContext = { screen: () => undefined, rows: () => ({ first: 60, last: 90, columns: 100, tabSize: 4, rowHeight: 20 }) };

function parse(html: string): HTMLElement {
  return new DOMParser().parseFromString(`<pre>${html}</pre>`, "text/html").body.firstElementChild as HTMLElement;
}

/** The window a row's markup is drawn by (its lead's offsets), and the text it shows. */
function shown(row: HTMLElement): { window: string | null; text: string } {
  const lead = row.querySelector<HTMLElement>(".column-window-lead, .row-window-lead");
  return { window: lead ? `${lead.dataset.windowStart}-${lead.dataset.windowEnd} ${lead.getAttribute("style")}` : null, text: row.textContent ?? "" };
}

describe("a row waiting for its highlighting", () => {
  // Lines whose window edges fall where the cut could split a character or a tab stop.
  const cases: Array<[string, string, LineRenderContext]> = [
    ["a short line, whole", "let <a> = 'b' & c;", columns(0)],
    ["a long line of markup characters", long("<b>&'\"", 100000), columns(50000)],
    ["a long line of tabs and letters", long("\tab\t\tc", 100000), columns(40003)],
    ["a long line of surrogate pairs", long("a😀b😀😀", 100001), columns(50001)],
    ["a long line scrolled to its end", long("xyz 😀", columnWindowMinLength + 7), columns(columnWindowMinLength)],
    ["a long line with lines wrapped", long("ab <c>&\t😀", columnWindowMinLength + 5000), wrapped],
  ];

  test.each(cases)("%s shows what its highlighted row shows, by the same window", (_name, line, context) => {
    const pending = parse(pendingRowHtml(3, line, 0, context)).firstElementChild as HTMLElement;
    expect(pending.classList.contains(pendingHighlightClass)).toBe(true);
    expect(pending.dataset.line).toBe("3");
    const drawn = parse(renderLineHtml(line, 0, line.length, [], context));
    expect(shown(pending)).toEqual(shown(drawn));
    const window = shown(pending).window;
    expect(window === null).toBe(line.length <= columnWindowMinLength);
    // A window never starts or ends inside a surrogate pair.
    expect(pending.textContent).not.toMatch(/^[\uDC00-\uDFFF]|[\uD800-\uDBFF]$/);
  });

  test("a long line's row holds only its window, far less than the line", () => {
    const line = long("- ", 300000);
    const html = pendingRowHtml(1, line, 0, columns(0));
    expect(html.length).toBeLessThan(20000);
    expect(parse(html).textContent).toBe(line.slice(0, Number(/data-window-end="(\d+)"/.exec(html)![1])));
  });

  test("an empty line keeps a space, so the row has its height", () => {
    expect(parse(pendingRowHtml(1, "", 0, columns(0))).textContent).toBe(" ");
  });
});

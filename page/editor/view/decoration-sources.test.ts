// What the drawn lines are decorated from: a lightweight tab is plain text.
import { beforeEach, describe, expect, it, vi } from "vitest";
import { editorState } from "../state";
import { scanCache } from "../scan-cache";
import { collectLineDecorationsNow, currentDecorationSources, decorationsOfRows, lineRenderContext } from "./decoration-sources";
import * as columnScreen from "../layout/column-screen";
import { columnWindowMinLength } from "../layout/column-window";
import { drawnColumnSlice, type LineDecoration } from "../line-render";
import { addTab, mountViewTestPage } from "../../test-support/view-test-page";

beforeEach(() => {
  mountViewTestPage();
  scanCache.clear();
});

describe("currentDecorationSources", () => {
  it.each([
    ["a tab in full", false, true],
    ["a lightweight tab", true, false],
  ])("for %s scans the text only when it is not plain text", (_name, lightweightMode, scanned) => {
    const text = "function open() {\n  call((1);\n";
    const tab = addTab(text, { path: "/work/a.js", lightweightMode });
    editorState.activeTabId = tab.id;
    const scan = vi.spyOn(scanCache, "getScanResult");
    const sources = currentDecorationSources(text);
    expect(scan).toHaveBeenCalledTimes(scanned ? 1 : 0);
    expect(sources.unmatchedRanges.length > 0).toBe(scanned);
    scan.mockRestore();
  });
});

describe("a line drawn by a window of its columns", () => {
  const piece = "var a=[1,{b:'x'}];/* c */function f(x){return x/2}";
  const text = piece.repeat(Math.ceil((columnWindowMinLength * 4) / piece.length));
  const commentsIn = (from: number, to: number) => {
    const found: number[] = [];
    for (let at = text.indexOf("/*", from); at !== -1 && at < to; at = text.indexOf("/*", at + 1)) found.push(at);
    return found;
  };

  beforeEach(() => {
    editorState.activeTabId = addTab(text, { path: "/work/a.js" }).id;
  });

  it.each([
    ["the line's start", 0],
    ["its middle", Math.floor(text.length / 2)],
    ["its end", text.length - 100],
  ])("at %s takes the comments of its window, and only those", (_name, column) => {
    const screen = vi.spyOn(columnScreen, "screenColumns").mockReturnValue({ first: column, last: column + 100, tabSize: 4, charWidth: 8 });
    const line = drawnColumnSlice(text, lineRenderContext(text))!.slice;
    const comments = (decorations: readonly LineDecoration[]) =>
      decorations.filter((decoration) => decoration.className === "multiline-comment").map((decoration) => decoration.start);
    const expected = commentsIn(line.start - 2, line.end);
    expect(expected.length).toBeGreaterThan(10);
    expect(comments(collectLineDecorationsNow(text, 0, text.length))).toEqual(expected);
    expect(comments(decorationsOfRows(text, [1]).get(1) ?? [])).toEqual(expected);
    screen.mockRestore();
  });
});

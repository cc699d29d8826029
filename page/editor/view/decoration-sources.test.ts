// What the drawn lines are decorated from: a lightweight tab is plain text.
import { beforeEach, describe, expect, it, vi } from "vitest";
import { editorState } from "../state";
import { scanCache } from "../scan-cache";
import { currentDecorationSources } from "./decoration-sources";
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

// Findings drawn as row decorations in jsdom: a change of them draws again
// only the drawn rows whose findings changed (those on screen at once, the
// rest of the drawn window after the paint), rows that come into the
// window later show the findings as they are then, and findings an edit
// made stale leave every row that showed one.
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { connectEditorHooks, editorHooks, type EditorDiagnostic } from "../hooks";
import { dispatchEdit } from "../model/dispatch";
import { linesOf } from "../model/editor-model";
import { editorState } from "../state";
import type { EditorTab } from "../tab-record";
import { addTab, mountViewTestPage, numberedLines } from "../../test-support/view-test-page";
import { documentScroller } from "../dom";
import { isDeferredRenderActive } from "./deferred-highlight";
import { followFindingsChange } from "./findings-view";
import { parkActiveTabView } from "./show-tab";
import { gutterMarks } from "./gutter-window";
import { rowElement } from "./row-window";
import { showTabInEditor } from "./show-tab";
import { highlightLayer } from "./view-state";
import { viewState } from "./view-state";
import { refreshDrawnWindow } from "./window-render";

const originalHooks = { ...editorHooks };
let tab: EditorTab;
let findings: EditorDiagnostic[] = [];

/** A finding over the word "line" of a 1-based row. */
function findingOn(row: number, message = `finding on ${row}`): EditorDiagnostic {
  const start = linesOf(tab.text).lineStart(row);
  return { start, end: start + 4, className: "lsp-diagnostic lsp-diagnostic-error", severity: 1, message, source: "test" };
}

/** The rows among `rows` that show a finding's mark. */
const marked = (rows: readonly number[]) => rows.filter((row) => rowElement(row)?.querySelector(".lsp-diagnostic") !== null);

/** Each row's drawn content node, to tell which rows were drawn again. */
const contentOf = (rows: readonly number[]) => rows.map((row) => rowElement(row)?.firstChild ?? null);

/** A screen of 20 rows from `row` down; the drawn window follows unless told to stay. */
function scrollTo(row: number, redraw = true): void {
  const scroller = documentScroller();
  const rowHeight = 24;
  Object.defineProperty(scroller, "clientHeight", { value: 20 * rowHeight, configurable: true });
  Object.defineProperty(scroller, "scrollTop", { value: (row - 1) * rowHeight, configurable: true, writable: true });
  if (redraw) refreshDrawnWindow();
}

/** The frame is painted and what waits for its paint has run. */
async function afterThePaint(): Promise<void> {
  await vi.advanceTimersToNextFrame();
  // What follows a paint is queued as a task from the frame.
  await vi.advanceTimersByTimeAsync(1);
}

beforeEach(async () => {
  vi.useFakeTimers({ toFake: ["setTimeout", "clearTimeout", "requestAnimationFrame", "cancelAnimationFrame", "performance"] });
  mountViewTestPage();
  tab = addTab(numberedLines(2000));
  editorState.activeTabId = tab.id;
  findings = [];
  connectEditorHooks({
    getTabDiagnostics: (id) => (id === tab.id ? findings : undefined),
    getDiagnosticLineNumbers: (shown, text) => new Set(findings.map((finding) => linesOf(text).lineAt(finding.start))),
  });
  showTabInEditor(tab);
  // The scan passes the whole text in its slices: every row is drawn highlighted from then on.
  for (let frame = 0; frame < 100 && isDeferredRenderActive(tab.id); frame += 1) await vi.advanceTimersToNextFrame();
  expect(isDeferredRenderActive(tab.id)).toBe(false);
  // Rows 1 to 20 on screen, 1 to 61 drawn.
  scrollTo(1, false);
});

afterEach(() => {
  connectEditorHooks(originalHooks);
  vi.useRealTimers();
});

describe("followFindingsChange", () => {
  it("draws again only the drawn rows whose findings changed, and marks their lines in the gutter", () => {
    expect(rowElement(1)).not.toBeNull();
    expect(rowElement(1500)).toBeNull();
    const rows = [3, 4, 5, 10, 11];
    findings = [findingOn(3), findingOn(5), findingOn(10), findingOn(1500)];
    const before = contentOf(rows);
    followFindingsChange();
    expect(marked(rows)).toEqual([3, 5, 10]);
    // Rows 4 and 11 had no findings and have none: drawn as they were.
    expect(contentOf(rows).map((node, index) => node === before[index])).toEqual([false, true, false, false, true]);
    expect([...gutterMarks().diagnosticRows].sort((a, b) => a - b)).toEqual([3, 5, 10, 1500]);

    // Row 3 keeps its finding, row 5 loses it, row 10's message changes, row 11 gains one.
    findings = [findingOn(3), findingOn(10, "another message"), findingOn(11), findingOn(1500)];
    const kept = contentOf(rows);
    followFindingsChange();
    expect(marked(rows)).toEqual([3, 10, 11]);
    expect(contentOf(rows).map((node, index) => node === kept[index])).toEqual([true, true, false, false, false]);
    expect(rowElement(10)!.querySelector(".lsp-diagnostic")).not.toBeNull();
  });

  it("a row scrolled into the window later shows the findings as they are then", () => {
    findings = [findingOn(3), findingOn(1500)];
    followFindingsChange();
    findings = [findingOn(3), findingOn(1500, "changed while off screen"), findingOn(1502)];
    followFindingsChange();
    scrollTo(1495);
    expect(rowElement(1500)).not.toBeNull();
    expect(marked([1499, 1500, 1501, 1502])).toEqual([1500, 1502]);
  });

  it("findings an edit made stale leave every drawn row that showed one", () => {
    findings = [findingOn(3), findingOn(5), findingOn(40)];
    followFindingsChange();
    // A line comes in above them: the old places would now fall on other rows.
    dispatchEdit(tab, { changes: [{ start: 0, end: 0, text: "new\n" }], selection: [{ start: 4, end: 4 }], cause: "input" }, { undo: "none" });
    findings = [];
    followFindingsChange();
    const drawn = Array.from({ length: 50 }, (_, index) => index + 1);
    expect(marked(drawn)).toEqual([]);
    expect(gutterMarks().diagnosticRows.size).toBe(0);
  });

  it("findings that change while no view is mounted (a tool switched off before the editor is up) draw nothing, and the next change draws them all", () => {
    const targets = viewState.targets;
    viewState.targets = null;
    try {
      findings = [findingOn(3)];
      expect(() => followFindingsChange()).not.toThrow();
    } finally {
      viewState.targets = targets;
    }
    expect(marked([3])).toEqual([]);
    findings = [findingOn(3), findingOn(5)];
    followFindingsChange();
    expect(marked([3, 4, 5])).toEqual([3, 5]);
  });
});

describe("the drawn rows below the screen", () => {
  const drawnRows = Array.from({ length: 61 }, (_, index) => index + 1);

  it("are drawn after the screen's frame is painted, every finding of the window on its row", async () => {
    findings = [findingOn(3), findingOn(19), findingOn(21), findingOn(40), findingOn(61), findingOn(1500)];
    const below = contentOf([30, 40]);
    followFindingsChange();
    expect(marked(drawnRows)).toEqual([3, 19]);
    // The gutter marks every line at once: its rows are cheap.
    expect([...gutterMarks().diagnosticRows].sort((a, b) => a - b)).toEqual([3, 19, 21, 40, 61, 1500]);
    await afterThePaint();
    expect(marked(drawnRows)).toEqual([3, 19, 21, 40, 61]);
    // A row without a finding is not drawn again.
    expect(contentOf([30, 40]).map((node, index) => node === below[index])).toEqual([true, false]);
  });

  it("still waiting when the same findings come again are drawn with them", async () => {
    findings = [findingOn(3), findingOn(40)];
    followFindingsChange();
    // The same findings in a new list (a second check of the same text), before the paint.
    findings = [findingOn(3), findingOn(40)];
    followFindingsChange();
    await afterThePaint();
    expect(marked(drawnRows)).toEqual([3, 40]);
  });

  it("still waiting when findings change again show the newest", async () => {
    findings = [findingOn(30), findingOn(40)];
    followFindingsChange();
    await afterThePaint();
    findings = [findingOn(40, "newer"), findingOn(45)];
    followFindingsChange();
    // Before the paint: rows 30, 40 and 45 still show the first findings, row 45 as the newest want it.
    findings = [findingOn(45)];
    followFindingsChange();
    await afterThePaint();
    expect(marked(drawnRows)).toEqual([45]);
  });

  it("still showing findings that went keep none after an edit that moved them", async () => {
    findings = [findingOn(3), findingOn(40)];
    followFindingsChange();
    await afterThePaint();
    findings = [];
    followFindingsChange();
    // An edit (the findings were gone, so nobody follows it for them) moves row 40 to 41 before the paint.
    dispatchEdit(tab, { changes: [{ start: 0, end: 0, text: "new\n" }], selection: [{ start: 4, end: 4 }], cause: "input" }, { undo: "none" });
    await afterThePaint();
    expect(marked(drawnRows)).toEqual([]);
  });

  it("are drawn before the tab's view is kept when the tab is left", () => {
    findings = [findingOn(3), findingOn(40)];
    followFindingsChange();
    const layer = highlightLayer();
    parkActiveTabView();
    expect(layer.querySelector('[data-line="40"] .lsp-diagnostic')).not.toBeNull();
  });

  it("scrolled onto the screen before the paint show their findings once it is painted; rows drawn by the scroll at once", async () => {
    findings = [findingOn(50), findingOn(100)];
    followFindingsChange();
    scrollTo(90);
    expect(marked([100])).toEqual([100]);
    await afterThePaint();
    expect(marked([50, 100])).toEqual([50, 100]);
  });
});

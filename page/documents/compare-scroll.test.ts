// The two compare panes scroll together. jsdom neither clamps scroll
// positions nor fires scroll events: here the right pane clamps and, as in
// a browser, sends a scroll event only when its position changed.
import { beforeEach, expect, it, vi } from "vitest";

vi.mock("../shell", async () => (await import("../test-support/test-native")).shellMock());
vi.mock("../editor", async (importOriginal) => (await import("../test-support/test-native")).editorMock(await importOriginal()));

import { el } from "../ui";
import { wireCompareView } from "./compare-view";
import { resetDocumentsTest } from "../test-support/test-native";
import { connectPanelsToDocuments } from "../app/wiring/panel-hooks";
import { connectDocumentsToEditor } from "./wiring";

const MAX_RIGHT_SCROLL = 100;
let left: HTMLElement;
let right: HTMLElement;

/** The user scrolls the left pane. */
function scrollLeftPane(top: number): void {
  left.scrollTop = top;
  left.dispatchEvent(new Event("scroll"));
}

beforeEach(() => {
  resetDocumentsTest();
  connectDocumentsToEditor();
  connectPanelsToDocuments();
  wireCompareView();
  left = el("diff-left-scroll");
  right = el("diff-right-scroll");
  let rightTop = 0;
  Object.defineProperty(right, "scrollTop", {
    configurable: true,
    get: () => rightTop,
    set: (value: number) => {
      const clamped = Math.min(Math.max(0, value), MAX_RIGHT_SCROLL);
      if (clamped === rightTop) return;
      rightTop = clamped;
      // Its scroll event comes after the change, as its own task.
      queueMicrotask(() => right.dispatchEvent(new Event("scroll")));
    },
  });
});

it("follows the other pane again after it scrolled further than this one can", async () => {
  scrollLeftPane(80);
  await Promise.resolve();
  expect(right.scrollTop).toBe(80);
  // The right pane stops at its end: no echo comes back.
  scrollLeftPane(150);
  await Promise.resolve();
  scrollLeftPane(200);
  await Promise.resolve();
  expect(right.scrollTop).toBe(MAX_RIGHT_SCROLL);
  // The user's next scroll of the right pane is copied, not taken for an echo.
  right.scrollTop = 40;
  await Promise.resolve();
  expect(left.scrollTop).toBe(40);
});

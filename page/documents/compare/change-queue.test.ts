// @vitest-environment node
import { describe, expect, test } from "vitest";
import {
  closeExternalChangePrompt,
  dropExternalChangesOfTabs,
  emptyExternalChangeQueue,
  queueExternalChange,
  resumeExternalChange,
  showNextExternalChange,
  type ExternalChangeQueue,
} from "./change-queue";
import type { ExternalChange } from "./external-check";

function change(tabId: string, diskText = `${tabId} on disk`, modifiedMs = 1): ExternalChange {
  return { tabId, path: `/${tabId}.txt`, diskText, lineEnding: "\n", fingerprint: { length: diskText.length, modifiedMs } };
}

function ids(queue: ExternalChangeQueue): { shown: string | null; waiting: string[] } {
  return { shown: queue.shown?.diskText ?? null, waiting: queue.waiting.map((queued) => queued.diskText) };
}

describe("queueExternalChange", () => {
  test("shows at once when nothing else is on screen", () => {
    const step = queueExternalChange(emptyExternalChangeQueue, change("a"), false);
    expect(step.show).toEqual(change("a"));
    expect(ids(step.queue)).toEqual({ shown: "a on disk", waiting: [] });
  });

  test("waits while the compare view is open", () => {
    const step = queueExternalChange(emptyExternalChangeQueue, change("a"), true);
    expect(step.show).toBeNull();
    expect(ids(step.queue)).toEqual({ shown: null, waiting: ["a on disk"] });
  });

  test("a second tab's change waits behind the shown one", () => {
    let queue = queueExternalChange(emptyExternalChangeQueue, change("a"), false).queue;
    const step = queueExternalChange(queue, change("b"), false);
    queue = step.queue;
    expect(step.show).toBeNull();
    expect(ids(queue)).toEqual({ shown: "a on disk", waiting: ["b on disk"] });
  });

  test("a new change of the shown tab replaces it on screen instead of queueing", () => {
    const queue = queueExternalChange(emptyExternalChangeQueue, change("a", "first"), false).queue;
    const step = queueExternalChange(queue, change("a", "second", 2), false);
    expect(step.show?.diskText).toBe("second");
    expect(ids(step.queue)).toEqual({ shown: "second", waiting: [] });
  });

  test("a new change of a waiting tab replaces the older one and goes to the end", () => {
    let queue: ExternalChangeQueue = { shown: change("x"), waiting: [change("a", "old a"), change("b")] };
    queue = queueExternalChange(queue, change("a", "new a"), false).queue;
    expect(ids(queue)).toEqual({ shown: "x on disk", waiting: ["b on disk", "new a"] });
  });
});

describe("showNextExternalChange", () => {
  const waiting: ExternalChangeQueue = { shown: null, waiting: [change("a"), change("b")] };
  test.each([
    ["prompt hidden, view closed: the first waiting one", waiting, false, "a on disk", ["b on disk"]],
    ["the compare view is open", waiting, true, null, ["a on disk", "b on disk"]],
    ["a prompt on screen", { ...waiting, shown: change("x") }, false, null, ["a on disk", "b on disk"]],
    ["nothing waiting", emptyExternalChangeQueue, false, null, []],
  ])("%s", (_name, queue, compareOpen, shown, rest) => {
    const step = showNextExternalChange(queue, compareOpen);
    expect(step.show?.diskText ?? null).toBe(shown);
    expect(step.queue.waiting.map((queued) => queued.diskText)).toEqual(rest);
  });
});

describe("closeExternalChangePrompt", () => {
  const queue: ExternalChangeQueue = { shown: change("a"), waiting: [change("b")] };
  test.each([
    [true, "a on disk"],
    [false, null],
  ])("acknowledge %s", (acknowledge, acknowledged) => {
    const result = closeExternalChangePrompt(queue, acknowledge);
    expect(result.closed).toEqual(change("a"));
    expect(result.acknowledged?.diskText ?? null).toBe(acknowledged);
    expect(ids(result.queue)).toEqual({ shown: null, waiting: ["b on disk"] });
  });

  test("closing a hidden prompt closes nothing", () => {
    expect(closeExternalChangePrompt(emptyExternalChangeQueue, true)).toEqual({
      queue: emptyExternalChangeQueue,
      closed: null,
      acknowledged: null,
    });
  });
});

describe("resumeExternalChange", () => {
  test("the reviewed change comes back into the prompt", () => {
    const step = resumeExternalChange({ shown: null, waiting: [change("b")] }, change("a"), false);
    expect(ids(step.queue)).toEqual({ shown: "a on disk", waiting: ["b on disk"] });
  });

  test("a newer change of the same tab that arrived during the review wins over the reviewed one", () => {
    const queue: ExternalChangeQueue = { shown: null, waiting: [change("b"), change("a", "newer", 2)] };
    const step = resumeExternalChange(queue, change("a", "reviewed"), false);
    expect(step.show?.diskText).toBe("newer");
    expect(ids(step.queue)).toEqual({ shown: "newer", waiting: ["b on disk"] });
  });
});

test("dropExternalChangesOfTabs removes closed tabs' changes and hides their prompt", () => {
  const queue: ExternalChangeQueue = { shown: change("a"), waiting: [change("b"), change("c")] };
  const dropped = dropExternalChangesOfTabs(queue, new Set(["a", "c"]));
  expect(dropped.hidePrompt).toBe(true);
  expect(ids(dropped.queue)).toEqual({ shown: null, waiting: ["b on disk"] });

  const kept = dropExternalChangesOfTabs(queue, new Set(["b"]));
  expect(kept.hidePrompt).toBe(false);
  expect(ids(kept.queue)).toEqual({ shown: "a on disk", waiting: ["c on disk"] });
});

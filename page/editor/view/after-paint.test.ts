import { afterEach, beforeEach, expect, test, vi } from "vitest";
import { afterPaint } from "./after-paint";

beforeEach(() => {
  vi.useFakeTimers({ toFake: ["setTimeout", "clearTimeout", "requestAnimationFrame", "cancelAnimationFrame"] });
});

afterEach(() => {
  vi.useRealTimers();
});

test("runs once after the next frame however often it is asked, not inside the frame", () => {
  const run = vi.fn();
  const work = afterPaint(run);
  work.request();
  work.request();
  expect(work.pending).toBe(true);
  vi.advanceTimersToNextFrame();
  expect(run).not.toHaveBeenCalled();
  vi.advanceTimersByTime(1);
  expect(run).toHaveBeenCalledTimes(1);
  expect(work.pending).toBe(false);
  vi.advanceTimersByTime(100);
  expect(run).toHaveBeenCalledTimes(1);
});

test("a flush runs a queued run at once and only then; a cancel drops it", () => {
  const run = vi.fn();
  const work = afterPaint(run);
  work.flush();
  expect(run).not.toHaveBeenCalled();
  work.request();
  work.flush();
  expect(run).toHaveBeenCalledTimes(1);
  work.request();
  work.cancel();
  vi.advanceTimersByTime(100);
  expect(run).toHaveBeenCalledTimes(1);
});

test("a run may ask for the next frame again", () => {
  let runs = 0;
  const work = afterPaint(() => {
    runs += 1;
    if (runs < 3) work.request();
  });
  work.request();
  vi.advanceTimersByTime(200);
  expect(runs).toBe(3);
});

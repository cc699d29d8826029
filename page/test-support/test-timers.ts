// Test set-up for every page test file: a timer or animation frame that the
// code under test started and that is still waiting when the file's tests
// have ended is cancelled then, so it never fires after the file's page and
// modules are gone (it would fail the run with an error no test can catch).
// Within a file, the owners dispose of their timers themselves: cancelling
// one behind its owner's back would leave the owner waiting for it. Fake
// timers (vi.useFakeTimers) replace these functions while they are on; what
// they hold ends with them.
import { afterAll } from "vitest";

type Cancel = () => void;

const waiting = new Map<unknown, Cancel>();

function track<Args extends unknown[], Handle>(
  start: (callback: (...args: never[]) => void, ...rest: Args) => Handle,
  cancel: (handle: Handle) => void,
  once: boolean,
): [(callback: (...args: never[]) => void, ...rest: Args) => Handle, (handle: Handle) => void] {
  const started = (callback: (...args: never[]) => void, ...rest: Args): Handle => {
    let handle: Handle;
    const run = (...args: never[]) => {
      if (once) waiting.delete(handle);
      if (typeof callback === "function") callback(...args);
    };
    handle = start(run, ...rest);
    waiting.set(handle, () => cancel(handle));
    return handle;
  };
  const cancelled = (handle: Handle): void => {
    waiting.delete(handle);
    cancel(handle);
  };
  return [started, cancelled];
}

const scope = globalThis as unknown as Record<string, unknown>;

function wrap(startName: string, cancelName: string, once: boolean): void {
  const start = scope[startName] as ((...args: unknown[]) => unknown) | undefined;
  const cancel = scope[cancelName] as ((handle: unknown) => void) | undefined;
  if (typeof start !== "function" || typeof cancel !== "function") return;
  const [started, cancelled] = track(start.bind(globalThis), cancel.bind(globalThis), once);
  scope[startName] = started;
  scope[cancelName] = cancelled;
}

wrap("setTimeout", "clearTimeout", true);
wrap("setInterval", "clearInterval", false);
wrap("requestAnimationFrame", "cancelAnimationFrame", true);

afterAll(() => {
  const left = [...waiting.values()];
  waiting.clear();
  for (const cancel of left) cancel();
});

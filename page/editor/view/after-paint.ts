// Work that waits until the frame being drawn has been painted: a task
// queued from an animation frame runs after that frame's paint, so the
// frame that shows a scroll is not held up by what can follow it.

export interface AfterPaint {
  /** Queues `run` after the next paint unless it is queued already. */
  request(): void;
  /** Drops a queued run. */
  cancel(): void;
  /** Runs a queued run now (something needs its result before the paint). */
  flush(): void;
  readonly pending: boolean;
}

export function afterPaint(run: () => void): AfterPaint {
  let frame = 0;
  let timer: ReturnType<typeof setTimeout> | null = null;
  const cancel = () => {
    if (frame !== 0) cancelAnimationFrame(frame);
    if (timer !== null) clearTimeout(timer);
    frame = 0;
    timer = null;
  };
  const fire = () => {
    cancel();
    run();
  };
  return {
    request() {
      if (frame !== 0 || timer !== null) return;
      frame = requestAnimationFrame(() => {
        frame = 0;
        timer = setTimeout(fire, 0);
      });
    },
    cancel,
    flush() {
      if (frame !== 0 || timer !== null) fire();
    },
    get pending() {
      return frame !== 0 || timer !== null;
    },
  };
}

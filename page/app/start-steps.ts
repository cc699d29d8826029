// Runs the start sequence's steps in order. A step that throws, or whose
// promise rejects later, is logged as a warning and the next step still runs;
// asynchronous steps are started, never awaited. Each step's synchronous time
// is left as a performance measure ("nebri-step NAME", or another prefix) for
// the start-up benchmark.

export type StartStep = readonly [name: string, run: () => unknown];

function warnStepFailed(name: string, error: unknown): void {
  console.warn(`Start step "${name}" failed.`, error);
}

function measureStep(name: string, start: number, prefix = "nebri-step"): void {
  try {
    performance.measure(`${prefix} ${name}`, { start, end: performance.now() });
  } catch {
    // A page without user timing measures nothing.
  }
}

/** Runs one step of the page's build, measured as the start steps are; its errors go on to the caller. */
export function buildStep<T>(name: string, run: () => T): T {
  const start = performance.now();
  try {
    return run();
  } finally {
    measureStep(name, start);
  }
}

/** `measure`: the prefix of the steps' performance measures. */
export function runStartSteps(steps: readonly StartStep[], measure = "nebri-step"): void {
  for (const [name, run] of steps) {
    const start = performance.now();
    try {
      const result = run();
      if (result instanceof Promise) result.catch((error: unknown) => warnStepFailed(name, error));
    } catch (error) {
      warnStepFailed(name, error);
    }
    measureStep(name, start, measure);
  }
}

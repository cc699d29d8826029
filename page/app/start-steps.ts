// Runs the start sequence's steps in order. A step that throws, or whose
// promise rejects later, is logged as a warning and the next step still runs;
// asynchronous steps are started, never awaited.

export type StartStep = readonly [name: string, run: () => unknown];

function warnStepFailed(name: string, error: unknown): void {
  console.warn(`Start step "${name}" failed.`, error);
}

export function runStartSteps(steps: readonly StartStep[]): void {
  for (const [name, run] of steps) {
    try {
      const result = run();
      if (result instanceof Promise) result.catch((error: unknown) => warnStepFailed(name, error));
    } catch (error) {
      warnStepFailed(name, error);
    }
  }
}

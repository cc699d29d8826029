// Test helper for vi.mock factories: the module as it is, with some of its
// exports replaced. Load it in vi.hoisted, as the factories run before imports:
//   const { withStubs } = await vi.hoisted(() => import("./test-mocks"));
import { vi, type Mock } from "vitest";

/** A vi.mock factory that keeps the module and puts `stubs` in place of those exports. */
export function withStubs(stubs: Record<string, unknown>): (importOriginal: () => Promise<unknown>) => Promise<object> {
  return async (importOriginal) => ({ ...((await importOriginal()) as object), ...stubs });
}

/** A mock for each name, each made by `make` (by default one that does nothing). */
export function mocksNamed(names: readonly string[], make: () => Mock = () => vi.fn()): Record<string, Mock> {
  return Object.fromEntries(names.map((name) => [name, make()]));
}

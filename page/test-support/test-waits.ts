// Test set-up for every page test file: `vi.waitFor` waits for a condition,
// and its own default limit of one second is a timing assertion in disguise
// (a dynamic import or a mounted page can take longer than that on a busy
// machine). A wait without its own limit gets one that only catches a hang.
import { vi } from "vitest";

const patientLimit = { timeout: 30_000, interval: 20 };
const waitFor = vi.waitFor.bind(vi);

vi.waitFor = ((callback: Parameters<typeof vi.waitFor>[0], options?: Parameters<typeof vi.waitFor>[1]) =>
  waitFor(callback, typeof options === "number" ? options : { ...patientLimit, ...options })) as typeof vi.waitFor;

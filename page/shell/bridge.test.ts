// The page's side of the bridge, against a stand-in relay: JSON replies and
// long string answers handed over as they are.
import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { invoke } from "./bridge";

type Call = { id: number; command: string };
let calls: Call[] = [];
const onCall = (event: Event) => calls.push(JSON.parse((event as CustomEvent<string>).detail));

const reply = (body: unknown) => document.dispatchEvent(new CustomEvent("nebri:reply", { detail: JSON.stringify(body) }));
const replyText = (id: number, text: string) => {
  reply({ id, text: true });
  document.dispatchEvent(new CustomEvent("nebri:reply-text", { detail: text }));
};

beforeEach(() => {
  calls = [];
  (window as unknown as { __nebriShell?: unknown }).__nebriShell = { label: "main" };
  document.addEventListener("nebri:call", onCall);
});

afterEach(() => {
  document.removeEventListener("nebri:call", onCall);
  delete (window as unknown as { __nebriShell?: unknown }).__nebriShell;
});

describe("invoke", () => {
  it("resolves each call with its own answer, in whichever form and order the answers come", async () => {
    const text = "line\n".repeat(20000);
    const first = invoke<string>("read_file_text", { path: "/a" });
    const second = invoke<number>("file_byte_length", { path: "/b" });
    const third = invoke<string>("read_file_text", { path: "/c" });
    const [a, b, c] = calls;
    replyText(c!.id, `${text}c`);
    reply({ id: b!.id, ok: 7 });
    replyText(a!.id, text);
    await expect(first).resolves.toBe(text);
    await expect(second).resolves.toBe(7);
    await expect(third).resolves.toBe(`${text}c`);
  });

  it("parses a long JSON answer handed over as text, and rejects one that does not parse", async () => {
    const entries = Array.from({ length: 3000 }, (_, index) => ({ path: `/p/f${index}`, name: `f${index}`, isDirectory: false }));
    const listing = invoke("directory_children", { path: "/p" });
    const broken = invoke("directory_children", { path: "/q" });
    const [a, b] = calls;
    const jsonText = (id: number, text: string) => {
      reply({ id, json: true });
      document.dispatchEvent(new CustomEvent("nebri:reply-text", { detail: text }));
    };
    jsonText(a!.id, JSON.stringify(entries));
    jsonText(b!.id, "[{");
    await expect(listing).resolves.toEqual(entries);
    await expect(broken).rejects.toMatch(/JSON/);
  });

  it("rejects with the error text, and a string for no waiting call settles nothing", async () => {
    const call = invoke("read_file_text", { path: "/a" });
    document.dispatchEvent(new CustomEvent("nebri:reply-text", { detail: "stray" }));
    replyText(12345, "unknown call");
    reply({ id: calls[0]!.id, error: "This file is not valid UTF-8 text." });
    await expect(call).rejects.toBe("This file is not valid UTF-8 text.");
  });
});

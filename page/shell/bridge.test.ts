// The page's side of the bridge, against a stand-in relay: JSON replies and
// long string answers fetched by the names their replies give.
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { invoke } from "./bridge";

type Call = { id: number; command: string };
let calls: Call[] = [];
const onCall = (event: Event) => calls.push(JSON.parse((event as CustomEvent<string>).detail));

const reply = (body: unknown) => document.dispatchEvent(new CustomEvent("nebri:reply", { detail: JSON.stringify(body) }));
/** Long strings the stand-in shell keeps, by name, served by the stubbed fetch; the names fetched. */
const served = new Map<string, string>();
const fetched: string[] = [];
const name = (digit: string) => digit.repeat(32);
/** A long string answer: kept under a name of its own digit, which the reply gives. */
const replyText = (id: number, text: string, digit: string) => {
  served.set(name(digit), text);
  reply({ id, text: true, fetch: name(digit) });
};

beforeEach(() => {
  calls = [];
  served.clear();
  fetched.length = 0;
  // Each string is served as one part, from ?from=0, and forgotten then.
  vi.stubGlobal("fetch", async (url: string) => {
    const path = url.replace(/\?from=0$/, "");
    fetched.push(path);
    const body = served.get(path.replace("/answer-text/", ""));
    served.delete(path.replace("/answer-text/", ""));
    if (body === undefined) return new Response("", { status: 404 });
    const bytes = new TextEncoder().encode(body);
    return new Response(bytes, { headers: { "X-Answer-Length": String(bytes.byteLength) } });
  });
  (window as unknown as { __nebriShell?: unknown }).__nebriShell = { label: "main" };
  document.addEventListener("nebri:call", onCall);
});

afterEach(() => {
  vi.unstubAllGlobals();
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
    replyText(c!.id, `${text}c`, "c");
    reply({ id: b!.id, ok: 7 });
    replyText(a!.id, text, "a");
    await expect(first).resolves.toBe(text);
    await expect(second).resolves.toBe(7);
    await expect(third).resolves.toBe(`${text}c`);
    expect(fetched.sort()).toEqual([`/answer-text/${name("a")}`, `/answer-text/${name("c")}`]);
  });

  it("decodes a long string whose bytes come in parts split inside characters, its byte order mark kept", async () => {
    const text = `\uFEFFgrüße ☃ 𝄞\n`.repeat(4000);
    const bytes = new TextEncoder().encode(text);
    // Parts of 7 bytes: every multi-byte character is split somewhere.
    const parts = Array.from({ length: Math.ceil(bytes.length / 7) }, (_, index) => bytes.slice(index * 7, index * 7 + 7));
    const stream = () => new ReadableStream({ start: (controller) => { for (const part of parts) controller.enqueue(part); controller.close(); } });
    vi.stubGlobal("fetch", async () => new Response(stream(), { headers: { "X-Answer-Length": String(bytes.byteLength) } }));
    const call = invoke<string>("read_file_text", { path: "/a" });
    reply({ id: calls[0]!.id, text: true, fetch: name("a") });
    await expect(call).resolves.toBe(text);
  });

  it("rejects a long string answer the shell no longer keeps or whose name is not one the shell gives", async () => {
    const cases = [
      { reason: "not kept", fetch: name("d"), error: /404/, fetches: 1 },
      { reason: "a path, not a name", fetch: "../index.html", error: /announced/, fetches: 0 },
      { reason: "no name", fetch: undefined, error: /announced/, fetches: 0 },
    ];
    for (const entry of cases) {
      calls = [];
      fetched.length = 0;
      const call = invoke<string>("read_file_text", { path: "/a" });
      reply({ id: calls[0]!.id, text: true, fetch: entry.fetch });
      await expect(call, entry.reason).rejects.toMatch(entry.error);
      expect(fetched, entry.reason).toHaveLength(entry.fetches);
    }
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

  it("fetches the long strings of a JSON answer by the names its reply gives and puts them back in their places", async () => {
    const text = "line one\nline two \"quoted\"\n".repeat(5000);
    const saved = `${text}saved`;
    const kept = (): void => {
      served.set(name("a"), text);
      served.set(name("b"), saved);
      served.set(name("c"), `${text}c`);
    };
    const state = {
      openPaths: [],
      sessionTabs: [
        { id: "a", text: null, savedText: null },
        { id: "b", text: "short", savedText: null },
      ],
    };
    const places = [
      ["sessionTabs", 0, "text"],
      ["sessionTabs", 0, "savedText"],
      ["sessionTabs", 1, "savedText"],
    ];
    const names = [name("a"), name("b"), name("c")];
    const send = (id: number, announced: unknown, json = JSON.stringify(state)) => {
      reply({ id, json: true, strings: announced, places });
      document.dispatchEvent(new CustomEvent("nebri:reply-text", { detail: json }));
    };
    const cases: Array<{ name: string; strings: unknown; json?: string; fetches: number; expect: (call: Promise<unknown>) => Promise<void> }> = [
      {
        name: "every string in its place",
        strings: names,
        fetches: 3,
        expect: (call) =>
          expect(call).resolves.toEqual({
            openPaths: [],
            sessionTabs: [
              { id: "a", text, savedText: saved },
              { id: "b", text: "short", savedText: `${text}c` },
            ],
          }),
      },
      { name: "a string the shell no longer keeps", strings: [name("a"), name("b"), name("d")], fetches: 3, expect: (call) => expect(call).rejects.toMatch(/404/) },
      { name: "a place the answer does not hold as null", strings: names, json: JSON.stringify({ ...state, sessionTabs: [state.sessionTabs[1], state.sessionTabs[0]] }), fetches: 3, expect: (call) => expect(call).rejects.toMatch(/no place/) },
      { name: "names that do not match the places", strings: names.slice(1), fetches: 0, expect: (call) => expect(call).rejects.toMatch(/announced/) },
      { name: "a name that is not one the shell gives", strings: ["../index.html", name("b"), name("c")], fetches: 0, expect: (call) => expect(call).rejects.toMatch(/announced/) },
    ];
    for (const entry of cases) {
      calls = [];
      fetched.length = 0;
      kept();
      const call = invoke("saved_app_state");
      const after = invoke<number>("file_byte_length", { path: "/b" });
      send(calls[0]!.id, entry.strings, entry.json);
      // The next answer is not taken for a part of this one.
      reply({ id: calls[1]!.id, ok: 7 });
      await entry.expect(call);
      await expect(after, entry.name).resolves.toBe(7);
      expect(fetched, entry.name).toHaveLength(entry.fetches);
    }
  });

  it("rejects with the error text, and a string for no waiting call settles nothing", async () => {
    const call = invoke("read_file_text", { path: "/a" });
    document.dispatchEvent(new CustomEvent("nebri:reply-text", { detail: "stray" }));
    replyText(12345, "unknown call", "e");
    reply({ id: calls[0]!.id, error: "This file is not valid UTF-8 text." });
    await expect(call).rejects.toBe("This file is not valid UTF-8 text.");
  });
});

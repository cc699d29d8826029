// The page's side of the bridge, against a stand-in relay: JSON replies and
// long string answers handed over as they are.
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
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

  it("fetches the long strings of a JSON answer by the names its reply gives and puts them back in their places", async () => {
    const text = "line one\nline two \"quoted\"\n".repeat(5000);
    const saved = `${text}saved`;
    const name = (digit: string) => digit.repeat(32);
    const served = new Map([
      [name("a"), text],
      [name("b"), saved],
      [name("c"), `${text}c`],
    ]);
    const fetched: string[] = [];
    vi.stubGlobal("fetch", async (url: string) => {
      fetched.push(url);
      const body = served.get(url.replace("/answer-text/", ""));
      return body === undefined ? new Response("", { status: 404 }) : new Response(body);
    });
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
    try {
      for (const entry of cases) {
        calls = [];
        fetched.length = 0;
        const call = invoke("saved_app_state");
        const after = invoke<number>("file_byte_length", { path: "/b" });
        send(calls[0]!.id, entry.strings, entry.json);
        // The next answer is not taken for a part of this one.
        reply({ id: calls[1]!.id, ok: 7 });
        await entry.expect(call);
        await expect(after, entry.name).resolves.toBe(7);
        expect(fetched, entry.name).toHaveLength(entry.fetches);
      }
    } finally {
      vi.unstubAllGlobals();
    }
  });

  it("rejects with the error text, and a string for no waiting call settles nothing", async () => {
    const call = invoke("read_file_text", { path: "/a" });
    document.dispatchEvent(new CustomEvent("nebri:reply-text", { detail: "stray" }));
    replyText(12345, "unknown call");
    reply({ id: calls[0]!.id, error: "This file is not valid UTF-8 text." });
    await expect(call).rejects.toBe("This file is not valid UTF-8 text.");
  });
});

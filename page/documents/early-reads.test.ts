import { beforeEach, describe, expect, it, vi } from "vitest";

vi.mock("../shell", async () => (await import("../test-support/test-native")).shellMock());

import { answer, callsOf, native } from "../test-support/test-native";
import { dropEarlyReads, earlyOrFreshText, readEarly, takeEarlyRead } from "./early-reads";
import { LARGE_FILE_BYTES } from "./text-format";

beforeEach(() => {
  native.calls.length = 0;
  native.handlers.clear();
  dropEarlyReads();
  answer("read_file_text", ({ path }: Record<string, unknown>) => `text of ${String(path)}`);
});

const BOUND = LARGE_FILE_BYTES - 1;

/** The file on disk holds `bytes` when its text is read; a bounded read of more is refused. */
function fileOnDisk(bytes: number): void {
  answer("read_file_text", ({ path, maxBytes }: Record<string, unknown>) => {
    if (typeof maxBytes === "number" && bytes > maxBytes) throw "File is too large.";
    return `text of ${String(path)}`;
  });
}

describe("early reads", () => {
  // The size's answer, the bytes the text read then finds, and the reads in
  // order (their bounds) once the open has its text.
  it.each([
    ["a small file: its text comes from the early read", 4, 4, true, [BOUND]],
    ["a file at the bound's edge is still read early", BOUND, BOUND, true, [BOUND]],
    ["a file that needs the large-file question: no text before it is answered", LARGE_FILE_BYTES, LARGE_FILE_BYTES, false, [BOUND, undefined]],
    ["a file that shrank after its size: the size still asks the question", LARGE_FILE_BYTES, 4, false, [BOUND, undefined]],
    ["a file that grew past the bound after its size: read whole, as the size said", 4, LARGE_FILE_BYTES, false, [BOUND, undefined]],
    ["a size that cannot be read: the early text stands", "no size", 4, true, [BOUND]],
    ["a size that cannot be read and a file over the bound: read whole", "no size", LARGE_FILE_BYTES, false, [BOUND, undefined]],
  ])("%s", async (_case, size, bytes, early, reads) => {
    answer("file_byte_length", size);
    fileOnDisk(bytes);
    readEarly("/w/a.js");
    const read = takeEarlyRead("/w/a.js");
    expect(await read!.size).toBe(typeof size === "number" ? size : null);
    expect(await read!.text).toEqual(early ? { ok: true, value: "text of /w/a.js" } : null);
    expect(await earlyOrFreshText("/w/a.js", read)).toBe("text of /w/a.js");
    expect(callsOf("read_file_text")).toEqual(reads.map((maxBytes) => (maxBytes === undefined ? { path: "/w/a.js" } : { path: "/w/a.js", maxBytes })));
  });

  it("hands each early read out once, and none after they are dropped", () => {
    answer("file_byte_length", 4);
    readEarly("/w/a.js");
    readEarly("/w/b.js");
    expect(takeEarlyRead("/w/a.js")).not.toBeNull();
    expect(takeEarlyRead("/w/a.js")).toBeNull();
    dropEarlyReads();
    expect(takeEarlyRead("/w/b.js")).toBeNull();
  });

  it("fails the open with the early read's own error, without reading again", async () => {
    answer("file_byte_length", 4);
    answer("read_file_text", () => {
      throw "The file is not valid UTF-8.";
    });
    readEarly("/w/bin.dat");
    const early = takeEarlyRead("/w/bin.dat");
    await expect(earlyOrFreshText("/w/bin.dat", early)).rejects.toBe("The file is not valid UTF-8.");
    expect(callsOf("read_file_text")).toHaveLength(1);
  });
});

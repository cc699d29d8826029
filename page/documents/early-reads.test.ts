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

describe("early reads", () => {
  it.each([
    ["a small file: its text comes from the early read", 4, 1, "text of /w/a.js"],
    ["a file that needs the large-file question: its text is read only when asked", LARGE_FILE_BYTES, 0, "text of /w/a.js"],
    ["a size that cannot be read: the text is read only when asked", "no size", 0, "text of /w/a.js"],
  ])("%s", async (_case, size, readsBeforeOpen, text) => {
    answer("file_byte_length", size);
    readEarly("/w/a.js");
    const early = takeEarlyRead("/w/a.js");
    expect(await early!.size).toBe(typeof size === "number" ? size : null);
    await early!.text;
    expect(callsOf("read_file_text")).toHaveLength(readsBeforeOpen);
    expect(await earlyOrFreshText("/w/a.js", early)).toBe(text);
    expect(callsOf("read_file_text")).toHaveLength(1);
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

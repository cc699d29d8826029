// @vitest-environment node
import { describe, expect, it } from "vitest";
import {
  decodeFileText,
  encodeForSave,
  formatByteSize,
  getEncodingLabel,
  getLineEndingName,
  LARGE_FILE_BYTES,
  parseLineEndingName,
  SUPPORTED_FILE_EXTENSIONS,
  toWellFormedText,
} from "./text-format";

describe("decodeFileText", () => {
  it.each([
    ["plain LF", "a\nb", { text: "a\nb", encoding: "utf-8", lineEnding: "\n" }],
    ["BOM and CRLF then LF", "\uFEFFa\r\nb\nc", { text: "a\nb\nc", encoding: "utf-8-bom", lineEnding: "\r\n" }],
    ["lone CRs only", "a\rb\rc", { text: "a\nb\nc", encoding: "utf-8", lineEnding: "\n" }],
    ["a BOM only once", "\uFEFF\uFEFFx", { text: "\uFEFFx", encoding: "utf-8-bom", lineEnding: "\n" }],
    ["empty", "", { text: "", encoding: "utf-8", lineEnding: "\n" }],
  ])("%s", (_case, raw, decoded) => expect(decodeFileText(raw)).toEqual(decoded));
});

describe("encodeForSave", () => {
  it.each([
    ["CRLF without a break added at the end", { text: "a\nb", lineEnding: "\r\n", encoding: "utf-8" }, "a\r\nb"],
    ["BOM in front", { text: "a\nb\nc", lineEnding: "\r\n", encoding: "utf-8-bom" }, "\uFEFFa\r\nb\r\nc"],
    ["LF unchanged", { text: "a\n", lineEnding: "\n", encoding: "utf-8" }, "a\n"],
  ] as const)("%s", (_case, form, written) => expect(encodeForSave(form)).toBe(written));
});

describe("formatByteSize", () => {
  it.each([
    [512, "512 B"],
    [1023, "1023 B"],
    [1024, "1.00 KB"],
    [LARGE_FILE_BYTES, "3.00 MB"],
    [12.5 * 1024 * 1024, "12.5 MB"],
    [5 * 1024 ** 4, "5120.0 GB"],
  ])("%d bytes", (bytes, text) => expect(formatByteSize(bytes)).toBe(text));
});

describe("names", () => {
  it("labels encodings and line endings", () => {
    expect([getEncodingLabel("utf-8-bom"), getEncodingLabel("utf-8")]).toEqual(["UTF-8 BOM", "UTF-8"]);
    expect([getLineEndingName("\r\n"), getLineEndingName("\n")]).toEqual(["crlf", "lf"]);
    expect([parseLineEndingName("crlf"), parseLineEndingName("lf"), parseLineEndingName("x")]).toEqual(["\r\n", "\n", "\n"]);
  });

  it("lists the 112 supported extensions", () => {
    expect(SUPPORTED_FILE_EXTENSIONS).toHaveLength(112);
    expect(new Set(SUPPORTED_FILE_EXTENSIONS).size).toBe(112);
  });
});

describe("toWellFormedText", () => {
  it.each([
    ["a lone high surrogate", "a\uD800b", "a\uFFFDb"],
    ["a lone low surrogate", "\uDC00", "\uFFFD"],
    ["a pair", "x\uD83D\uDE00", "x\uD83D\uDE00"],
  ])("%s", (_case, text, wellFormed) => expect(toWellFormedText(text)).toBe(wellFormed));
});

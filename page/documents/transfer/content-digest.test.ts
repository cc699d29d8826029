// @vitest-environment node
import { expect, test } from "vitest";
import { contentDigest, hasSameContent } from "./content-digest";

const base = { text: "hello\nworld", lineEnding: "\n", encoding: "utf-8" };

test("equal contents share a digest", () => {
  expect(contentDigest({ ...base })).toBe(contentDigest(base));
  expect(contentDigest(base)).toMatch(/^11:[0-9a-f]{16}$/);
});

test.each([
  ["one letter", { ...base, text: "hello\nWorld" }],
  ["two letters swapped", { ...base, text: "hello\nwrold" }],
  ["a trailing break", { ...base, text: "hello\nworld\n" }],
  ["the line ending", { ...base, lineEnding: "\r\n" }],
  ["the encoding", { ...base, encoding: "utf-8-bom" }],
  ["text moved into the line ending field", { text: "hello\nworld\u0000\n", lineEnding: "", encoding: "utf-8" }],
])("differs by %s", (_name, other) => {
  expect(contentDigest(other)).not.toBe(contentDigest(base));
  expect(hasSameContent(other, base)).toBe(false);
});

test("no collisions among many near-identical texts", () => {
  const digests = new Set<string>();
  for (let i = 0; i < 20000; i += 1) digests.add(contentDigest({ ...base, text: `line ${i}` }));
  expect(digests.size).toBe(20000);
});

// @vitest-environment node
import { describe, expect, it } from "vitest";
import { isValidReplyEmail, messageWidth } from "./contact-rules";

describe("message width", () => {
  it.each([
    ["", 0],
    ["a".repeat(29), 29],
    ["あ".repeat(15), 30],
    ["é", 2],
    ["\u007f", 1],
    ["😀", 2],
    ["a\nb\tc", 5],
  ])("%j is %i wide", (text, width) => {
    expect(messageWidth(text)).toBe(width);
  });
});

describe("reply address pattern", () => {
  it.each([
    ["a@b.c", true],
    ["first.last@mail.example.org", true],
    ["a@.b.c", true],
    ["ユーザー@例え.jp", true],
    [`${"a".repeat(248)}@b.com`, true],
    [`${"a".repeat(249)}@b.com`, false],
    ["a@b@c.d", false],
    ["a b@c.d", false],
    ["a@b\u00a0c.d", false],
    ["a@bcd", false],
    ["a@.bcd", false],
    ["a@bcd.", false],
    ["@b.c", false],
    ["a@", false],
    ["", false],
  ])("%j passes: %s", (address, valid) => {
    expect(isValidReplyEmail(address)).toBe(valid);
  });
});

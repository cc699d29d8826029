// @vitest-environment node
import { describe, expect, it } from "vitest";
import { fillPlaceholders, placeholderNames } from "./placeholders";

describe("fillPlaceholders", () => {
  it.each([
    ["plain count", "{count} symbols", { count: 12 }, "12 symbols"],
    ["count in the middle", "심볼 {count}개", { count: 12 }, "심볼 12개"],
    ["summary", "Added {added} / Removed {removed} / Changed {changed}", { added: 3, removed: 1, changed: 2 }, "Added 3 / Removed 1 / Changed 2"],
    ["dollar patterns in a value", "{name} / {size}", { name: "a$&b$1$$.txt", size: "3 MiB" }, "a$&b$1$$.txt / 3 MiB"],
    ["placeholder text in a value", "{name} / {size}", { name: "{size}.txt", size: "3 MiB" }, "{size}.txt / 3 MiB"],
    ["value naming another placeholder", "{name}: {count}", { name: "{count}", count: 2 }, "{count}: 2"],
    ["only the first occurrence", "{name} and {name}", { name: "x" }, "x and {name}"],
    ["unknown placeholder stays", "{name} {other}", { name: "x" }, "x {other}"],
    ["markup stays text", "{name}", { name: "<b>x</b>" }, "<b>x</b>"],
    ["no placeholders", "Reset", { name: "x" }, "Reset"],
  ])("%s", (_case, template, values, expected) => {
    expect(fillPlaceholders(template, values)).toBe(expected);
  });

  it("does not take inherited names as values", () => {
    expect(fillPlaceholders("{toString}", {})).toBe("{toString}");
  });
});

describe("placeholderNames", () => {
  it.each([
    ["{name}／{size}", ["name", "size"]],
    ["Loading...", []],
    ["추가 {added} / 삭제 {removed} / 변경 {changed}", ["added", "removed", "changed"]],
  ])("%s", (template, names) => {
    expect(placeholderNames(template)).toEqual(names);
  });
});

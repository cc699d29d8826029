// @vitest-environment node
import { expect, it } from "vitest";
import { SlugTable, slugBase } from "./slugs";

it.each([
  ["Usage", "usage"],
  ["Getting started (Windows)", "getting-started-windows"],
  ["インストール 手順", "インストール-手順"],
  ["!!! ???", "section"],
  ["  Über   café_x-y ", "über-café_x-y"],
])("%j has the slug %j", (text, slug) => {
  expect(slugBase(text)).toBe(slug);
});

it.each([
  [["Usage", "Usage", "Usage"], ["usage", "usage-1", "usage-2"]],
  [["Usage-1", "Usage", "Usage"], ["usage-1", "usage", "usage-2"]],
  [["Usage", "Usage", "Usage 2", "Usage", "Usage-3", "Usage"], ["usage", "usage-1", "usage-2", "usage-3", "usage-3-1", "usage-4"]],
  [["A", "a", "A-1", "a"], ["a", "a-1", "a-1-1", "a-2"]],
])("the headings %j take the first free slugs %j", (texts, slugs) => {
  const table = new SlugTable<number>();
  expect(texts.map((text, index) => table.claim(text, index))).toEqual(slugs);
  expect(table.slugs.get(slugs.at(-1)!)).toBe(texts.length - 1);
});

it("twenty thousand equal headings number on without searching from 1 each time", () => {
  const table = new SlugTable<number>();
  let probes = 0;
  const has = table.slugs.has.bind(table.slugs);
  table.slugs.has = (slug: string) => {
    probes += 1;
    return has(slug);
  };
  for (let index = 0; index < 20000; index += 1) table.claim("Heading", index);
  expect(table.slugs.get("heading-19999")).toBe(19999);
  expect(probes).toBeLessThan(3 * 20000);
});

import { expect, it } from "vitest";
import { slugBase, uniqueSlug } from "./slugs";

it.each([
  ["Usage", "usage"],
  ["Getting started (Windows)", "getting-started-windows"],
  ["インストール 手順", "インストール-手順"],
  ["!!! ???", "section"],
  ["  Über   café_x-y ", "über-café_x-y"],
])("%j has the slug %j", (text, slug) => {
  expect(slugBase(text)).toBe(slug);
});

it("takes the first free numbered slug", () => {
  expect(uniqueSlug("Usage", new Set(["usage", "usage-1"]))).toBe("usage-2");
  expect(uniqueSlug("Usage", new Set(["usage-1"]))).toBe("usage");
});

// @vitest-environment node
import { describe, expect, it } from "vitest";
import { fingerprintKey, getBaseName, isPathInside, isSamePath, toDisplayPath } from "./paths";

describe("toDisplayPath", () => {
  it.each([
    ["\\\\?\\C:\\work\\a.txt", "C:\\work\\a.txt"],
    ["\\\\?\\UNC\\server\\share\\a.txt", "\\\\server\\share\\a.txt"],
    ["/home/me/a.txt", "/home/me/a.txt"],
    ["", ""],
  ])("%s", (path, shown) => {
    expect(toDisplayPath(path)).toBe(shown);
    expect(fingerprintKey(path)).toBe(shown);
  });
});

describe("getBaseName", () => {
  it.each([
    ["/home/me/notes.txt", "notes.txt"],
    ["notes.txt", "notes.txt"],
    ["/home/me/", "/home/me/"],
    ["/home/me/back\\slash.txt", "back\\slash.txt"],
  ])("%s", (path, name) => expect(getBaseName(path)).toBe(name));
});

describe("isSamePath", () => {
  it.each<[string | null, string | null, boolean]>([
    ["/a/b.txt", "/a/b.txt", true],
    ["/a/A.txt", "/a/a.txt", false],
    ["/a/b.txt", "/a/b.txt/", false],
    [null, null, false],
    ["/a", null, false],
  ])("%s and %s", (a, b, same) => expect(isSamePath(a, b)).toBe(same));
});

describe("isPathInside", () => {
  it.each([
    ["/work/src/a.ts", "/work/src", true],
    ["/work/src", "/work/src", true],
    ["/work/src/", "/work/src/", true],
    ["/work/src/a.ts", "/work/src/", true],
    ["/work/srcs/a.ts", "/work/src", false],
    ["/work/Src/a.ts", "/work/src", false],
    ["/work/src\\a.ts", "/work/src", false],
    ["/work/a.ts", "/", true],
    ["/work/a.ts", "", false],
  ])("%s in %s", (path, folder, inside) => expect(isPathInside(path, folder)).toBe(inside));
});

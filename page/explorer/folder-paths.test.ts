import { describe, expect, it } from "vitest";
import { getActionFolder, getEntryIconKind, getFolderName, getParentPath, isHiddenIgnoredEntry } from "./folder-paths";
import { clampSidebarWidth } from "./workspace-layout";

describe("folder paths", () => {
  it.each([
    ["/tmp/proj", "proj"],
    ["/tmp/proj/", "proj"],
    ["/", "/"],
    ["//", "//"],
    // "\" is part of a name on Linux, never a separator.
    ["/tmp/a\\b", "a\\b"],
  ])("getFolderName(%j) is %j", (path, name) => {
    expect(getFolderName(path)).toBe(name);
  });

  it.each([
    ["/p/src/main.rs", "/p/src"],
    ["/p/src/", "/p"],
    ["/p", null],
    ["/", null],
    ["relative", null],
    ["/p/a\\b", "/p"],
  ])("getParentPath(%j) is %j", (path, parent) => {
    expect(getParentPath(path)).toBe(parent);
  });

  it.each([
    [{ path: "/p/src", name: "src", isDirectory: true }, "/p/src"],
    [{ path: "/p/src/a.ts", name: "a.ts", isDirectory: false }, "/p/src"],
    [{ path: "/top.txt", name: "top.txt", isDirectory: false }, "/top.txt"],
  ])("getActionFolder of %j is %j", (target, folder) => {
    expect(getActionFolder(target)).toBe(folder);
  });

  it.each([
    ["node_modules", true, false, true],
    ["Node_Modules", true, false, true],
    ["BUILD", true, false, true],
    ["node_modules2", true, false, false],
    ["my-build", true, false, false],
    ["bin", false, false, false],
    ["node_modules", true, true, false],
    ["vender", true, false, true],
  ])("%j (folder %j, shown %j) hidden: %j", (name, isDirectory, shown, hidden) => {
    expect(isHiddenIgnoredEntry({ path: `/p/${name}`, name, isDirectory }, shown)).toBe(hidden);
  });
});

describe("getEntryIconKind", () => {
  it.each([
    ["index.html", "markup"],
    ["App.SVELTE", "markup"],
    ["site.scss", "style"],
    ["main.mts", "script"],
    ["lib.rs", "code"],
    ["Main.kt", "code"],
    ["Cargo.lock", "config"],
    [".env", "config"],
    ["notes.md", "text"],
    ["data.csv", "text"],
    ["Makefile", "file"],
    ["archive.zip", "file"],
  ])("%j is %j", (name, kind) => {
    expect(getEntryIconKind({ path: `/p/${name}`, name, isDirectory: false }, false)).toBe(kind);
  });

  it("takes the name when the path is empty, and folders by their state", () => {
    expect(getEntryIconKind({ path: "", name: "a.css", isDirectory: false }, false)).toBe("style");
    expect(getEntryIconKind({ path: "/p/a.css", name: "a.css", isDirectory: true }, false)).toBe("folder");
    expect(getEntryIconKind({ path: "/p/a.css", name: "a.css", isDirectory: true }, true)).toBe("folder-open");
  });
});

describe("clampSidebarWidth", () => {
  it.each([
    [100, 180],
    [180, 180],
    [260.4, 260],
    [260.5, 261],
    [520, 520],
    [9000, 520],
  ])("%j becomes %j", (width, clamped) => {
    expect(clampSidebarWidth(width)).toBe(clamped);
  });
});

import { describe, expect, it } from "vitest";
import { readOutlineWidth } from "../markdown";
import { detectUiLanguage } from "../settings";
import { isDetachedWindowAddress, readMinimapVisible, readShowIgnoredFolders } from "./stored-flags";

describe("stored values read at load", () => {
  it.each([
    [null, true],
    ["true", true],
    ["false", false],
    ["False", true],
    ["0", true],
    ["", true],
  ])("minimap wanted for %o: %s", (stored, visible) => {
    expect(readMinimapVisible(stored)).toBe(visible);
  });

  it.each([
    [null, false],
    ["true", true],
    ["TRUE", false],
    ["1", false],
    ["false", false],
  ])("ignored folders shown for %o: %s", (stored, shown) => {
    expect(readShowIgnoredFolders(stored)).toBe(shown);
  });

  it.each([
    [null, 224],
    ["", 224],
    ["abc", 224],
    ["139", 224],
    ["140", 140],
    ["300.5", 300.5],
    ["521", 520],
    ["Infinity", 224],
  ])("outline width for %o: %s", (stored, width) => {
    expect(readOutlineWidth(stored)).toBe(width);
  });
});

describe("isDetachedWindowAddress", () => {
  it.each([
    ["?detachedTab=17-abc", true],
    ["?detachedTab=", false],
    ["?other=1", false],
    ["", false],
    ["?a=1&detachedTab=x", true],
  ])("%s: %s", (search, detached) => {
    expect(isDetachedWindowAddress(search)).toBe(detached);
  });
});

describe("detectUiLanguage", () => {
  it.each([
    [["pt", "pt-BR"], "ptBr"],
    [["zh-TW"], "zhHant"],
    [["zh_CN"], "zhHans"],
    [["zh", "fr-CA"], "fr"],
    [["ru"], "en"],
    [["  JA-jp "], "ja"],
    [["", "ko-KR"], "ko"],
    [["zh-Hant-HK"], "zhHant"],
    [["pt-PT", "hi-IN"], "hi"],
    [[], "en"],
  ])("%o gives %s", (tags, code) => {
    expect(detectUiLanguage(tags)).toBe(code);
  });
});

// @vitest-environment node
import { describe, expect, test } from "vitest";
import {
  detachedTabStorageKey,
  detachedWindowLabel,
  detachedWindowUrl,
  isEditorWindowLabel,
  isTabPreviewLabel,
  makeWindowId,
  readDetachedTabId,
  tabPreviewWindowLabel,
} from "./window-labels";

test("a window id is the time, a dash and base-36 digits of a random fraction", () => {
  expect(makeWindowId(1700000000000, 0.5)).toBe("1700000000000-i");
  expect(makeWindowId()).toMatch(/^\d+-[0-9a-z]*$/);
});

test("labels, key and address of a detached window", () => {
  const id = "1700000000000-abc";
  expect(detachedWindowLabel(id)).toBe("detached-1700000000000-abc");
  expect(tabPreviewWindowLabel(id)).toBe("tab-preview-1700000000000-abc");
  expect(detachedTabStorageKey(id)).toBe("editor.detachedTab.1700000000000-abc");
  expect(detachedWindowUrl(id)).toBe("/?detachedTab=1700000000000-abc");
});

test("a label keeps only ASCII letters, digits, _ and -; the address encodes the id", () => {
  expect(detachedWindowLabel("a.b/c é_d")).toBe("detached-a-b-c--_d");
  expect(readDetachedTabId(detachedWindowUrl("a&b=c d").slice(1))).toBe("a&b=c d");
});

test.each([
  ["?detachedTab=17-x", "17-x"],
  ["?detachedTab=", ""],
  ["?other=1", null],
  ["", null],
])("readDetachedTabId(%j)", (search, id) => {
  expect(readDetachedTabId(search)).toBe(id);
});

describe("window kinds", () => {
  test.each([
    ["main", true, false],
    ["detached-17-x", true, false],
    ["tab-preview-17-x", false, true],
    ["Main", false, false],
    ["settings", false, false],
  ])("%s", (label, editor, preview) => {
    expect(isEditorWindowLabel(label)).toBe(editor);
    expect(isTabPreviewLabel(label)).toBe(preview);
  });
});

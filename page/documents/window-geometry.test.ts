import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";

vi.mock("../shell", async () => (await import("../test-support/test-native")).shellMock());
vi.mock("../editor", async (importOriginal) => (await import("../test-support/test-native")).editorMock(await importOriginal()));

import { rememberEditorFocus, restoreEditorFocus } from "../editor";
import { answer, callsOf, native, resetDocumentsTest } from "../test-support/test-native";
import { connectPanelsToDocuments } from "../app/wiring/panel-hooks";
import { connectDocumentsToEditor } from "./wiring";
import { watchWindowGeometry } from "./window-geometry";

beforeEach(async () => {
  resetDocumentsTest();
  connectDocumentsToEditor();
  connectPanelsToDocuments();
  vi.clearAllMocks();
  vi.useFakeTimers();
  answer("save_window_geometry", null);
  await watchWindowGeometry();
});

afterEach(() => vi.useRealTimers());

const resize = () => native.windowHandlers.get("resized")?.({ width: 1, height: 1 });

describe("watchWindowGeometry", () => {
  it("saves once, 160 ms after the last of a burst of moves and resizes", async () => {
    native.windowState.maximized = true;
    resize();
    await vi.advanceTimersByTimeAsync(100);
    native.windowHandlers.get("moved")?.({ x: 1, y: 1 });
    await vi.advanceTimersByTimeAsync(159);
    expect(callsOf("save_window_geometry")).toHaveLength(0);
    await vi.advanceTimersByTimeAsync(1);
    expect(callsOf("save_window_geometry")).toEqual([{ width: 1000, height: 720, x: 10, y: 20, maximized: true }]);
    expect(rememberEditorFocus).toHaveBeenCalledTimes(2);
  });

  it.each([
    ["minimised", { minimized: true }],
    ["unfocused", { focused: false }],
  ])("saves nothing for a %s window", async (_case, state) => {
    Object.assign(native.windowState, state);
    resize();
    await vi.advanceTimersByTimeAsync(200);
    expect(callsOf("save_window_geometry")).toHaveLength(0);
  });

  it("puts the editor focus back 40 ms after the window gains the focus", async () => {
    native.windowHandlers.get("focus")?.(true);
    await vi.advanceTimersByTimeAsync(39);
    expect(restoreEditorFocus).not.toHaveBeenCalled();
    await vi.advanceTimersByTimeAsync(1);
    expect(restoreEditorFocus).toHaveBeenCalledOnce();
  });
});

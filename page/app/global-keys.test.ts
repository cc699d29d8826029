import { beforeEach, describe, expect, it, vi } from "vitest";

const { withStubs } = await vi.hoisted(() => import("../test-support/test-mocks"));

vi.mock(
  "../documents",
  withStubs({
    saveTab: vi.fn(async () => undefined),
    resolveLargeFilePrompt: vi.fn(),
  }),
);
vi.mock("../online", () => ({ closeContactForm: vi.fn(), closeUpdateModal: vi.fn(), startUpdateChecks: vi.fn() }));
vi.mock(
  "../editor/editing/undo",
  withStubs({
    undoLastEdit: vi.fn(() => true),
    redoLastEdit: vi.fn(() => true),
  }),
);
vi.mock("../editor/editing/selection", withStubs({ syncInputLineSelection: vi.fn(() => null) }));
vi.mock("../editor/editing/selection-sync", withStubs({ scheduleSelectionSync: vi.fn() }));

import { resolveLargeFilePrompt, saveTab } from "../documents";
import { closeContactForm } from "../online";
import { el } from "../ui";
import { handleGlobalKeydown } from "./global-keys";
import { onSelectionDispatch, type SelectionView } from "../editor/model/selection-dispatch";
import { syncInputLineSelection } from "../editor/editing/selection";
import { redoLastEdit, undoLastEdit } from "../editor/editing/undo";
import { editorState } from "../editor/state";
import { makeUntitledTab } from "../editor/tab-record";
import { mountTestPage } from "../test-support/test-page";

function press(key: string, modifiers: Partial<KeyboardEventInit> = {}): KeyboardEvent {
  const event = new KeyboardEvent("keydown", { key, cancelable: true, bubbles: true, ...modifiers });
  handleGlobalKeydown(event);
  return event;
}

function show(id: string): void {
  el(id).hidden = false;
}

beforeEach(() => {
  vi.clearAllMocks();
  mountTestPage();
});

describe("Escape", () => {
  it("answers only the first shown modal, then the next one", () => {
    show("large-file-modal");
    show("contact-modal");
    const first = press("Escape");
    expect(first.defaultPrevented).toBe(true);
    expect(resolveLargeFilePrompt).toHaveBeenCalledWith(null);
    expect(closeContactForm).not.toHaveBeenCalled();

    el("large-file-modal").hidden = true;
    press("Escape");
    expect(closeContactForm).toHaveBeenCalledTimes(1);
    expect(resolveLargeFilePrompt).toHaveBeenCalledTimes(1);
  });

  it("leaves other modals and keeps its default when none of the list shows", () => {
    show("external-change-modal");
    show("diff-no-difference-modal");
    const event = press("Escape");
    expect(event.defaultPrevented).toBe(false);
    expect(el("external-change-modal").hidden).toBe(false);
  });
});

describe("while the Markdown image dialog is open", () => {
  it("handles neither Escape nor shortcuts", () => {
    el<HTMLDialogElement>("markdown-image-dialog").setAttribute("open", "");
    show("large-file-modal");
    expect(press("Escape").defaultPrevented).toBe(false);
    expect(press("s", { ctrlKey: true }).defaultPrevented).toBe(false);
    expect(resolveLargeFilePrompt).not.toHaveBeenCalled();
    expect(saveTab).not.toHaveBeenCalled();
  });
});

describe("shortcuts", () => {
  it("saves with Primary+S while a modal shows, and without a tab", () => {
    show("contact-modal");
    expect(press("s", { metaKey: true }).defaultPrevented).toBe(true);
    expect(saveTab).toHaveBeenCalledTimes(1);
  });

  it("does not treat Primary+Shift+S or Primary+Alt+Z as shortcuts", () => {
    el("editor").focus();
    expect(press("S", { ctrlKey: true, shiftKey: true }).defaultPrevented).toBe(false);
    expect(press("z", { ctrlKey: true, altKey: true }).defaultPrevented).toBe(false);
    expect(saveTab).not.toHaveBeenCalled();
    expect(undoLastEdit).not.toHaveBeenCalled();
  });

  it("undoes only with the editor or the shown preview focused", () => {
    el("replace-find").focus();
    expect(press("z", { ctrlKey: true }).defaultPrevented).toBe(false);
    el("editor").focus();
    expect(press("z", { ctrlKey: true }).defaultPrevented).toBe(true);
    expect(press("Z", { ctrlKey: true, shiftKey: true }).defaultPrevented).toBe(true);
    expect(undoLastEdit).toHaveBeenCalledTimes(1);
    expect(redoLastEdit).toHaveBeenCalledTimes(1);
  });

  it("undoes in the Markdown preview of the active tab", () => {
    const tab = makeUntitledTab("t1");
    tab.markdownView = { preview: true, scrollTop: 0, editorView: { scrollTop: 0, scrollLeft: 0, selectionStart: 0, selectionEnd: 0, selectionDirection: "none", focusTarget: "editor" } };
    editorState.openTabs = [tab];
    editorState.activeTabId = "t1";
    el("markdown-preview").hidden = false;
    el("markdown-document").focus();
    expect(press("z", { ctrlKey: true }).defaultPrevented).toBe(true);
    expect(undoLastEdit).toHaveBeenCalledTimes(1);
  });

  it("selects the whole document from the input line", () => {
    const tab = makeUntitledTab("t1");
    tab.text = "one\ntwo";
    editorState.openTabs = [tab];
    editorState.activeTabId = "t1";
    const editor = el<HTMLTextAreaElement>("editor");
    editor.value = tab.text;
    const inputLine = el<HTMLTextAreaElement>("input-line-editor");
    inputLine.hidden = false;
    inputLine.focus();
    const views: (SelectionView | undefined)[] = [];
    const stop = onSelectionDispatch((_tab, update) => views.push(update.view));
    expect(press("a", { ctrlKey: true }).defaultPrevented).toBe(true);
    stop();
    expect(syncInputLineSelection).toHaveBeenCalled();
    expect(document.activeElement).toBe(editor);
    expect([editor.selectionStart, editor.selectionEnd]).toEqual([0, 7]);
    expect([tab.selectionStart, tab.selectionEnd]).toEqual([0, 7]);
    // The view is asked to hide the input line: the selection spans both lines.
    expect(views).toEqual(["hide"]);
  });

  it("leaves Primary+A outside the input line to the focused element", () => {
    el("editor").focus();
    expect(press("a", { ctrlKey: true }).defaultPrevented).toBe(false);
  });
});

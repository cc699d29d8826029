import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";

vi.mock("../shell", async () => (await import("../test-support/test-native")).shellMock());
vi.mock("../editor", async (importOriginal) => (await import("../test-support/test-native")).editorMock(await importOriginal()));

import { editorState } from "../editor/state";
import { makeUntitledTab, type EditorTab } from "../editor/tab-record";
import { closeTab } from "./close";
import { toSavedTabState, toSavedTabViewState } from "./saved-tabs";
import type { TextRange } from "./text-range";
import { flushSessionSave, runSessionSave, scheduleSessionSave, SESSION_RETRY_LIMIT_MS, STAGED_PART_UNITS } from "./session-save";
import { documentsState } from "./state";
import { toWellFormedText } from "./text-format";
import { reorderTab } from "./tab-drag";
import { answer, callsOf, native, resetDocumentsTest } from "../test-support/test-native";
import { connectPanelsToDocuments } from "../app/wiring/panel-hooks";
import { connectDocumentsToEditor } from "./wiring";
import { followEditsInDocuments } from "./follow-edits";
import { tellViewUpdate } from "../editor/hooks";
import { dispatchEdit } from "../editor/model/dispatch";

function fileTab(id: string, text = "abc"): EditorTab {
  return { ...makeUntitledTab(id), path: `/w/${id}.txt`, text, savedText: text };
}

/** An edit through the editor's edit path, the caret after it. */
function type(tab: EditorTab, start: number, end: number, text: string) {
  return dispatchEdit(tab, { changes: [{ start, end, text }], selection: [{ start: start + text.length, end: start + text.length }], cause: "input" });
}

function openSession(...tabs: EditorTab[]): void {
  editorState.openTabs = tabs;
  editorState.activeTabId = tabs[0]?.id ?? null;
  documentsState.sessionBaseline = tabs.map(toSavedTabState);
  documentsState.sessionReady = true;
}

const fullSaves = () => callsOf("save_open_file_session");

type SentTab = Partial<EditorTab> & {
  id: string;
  revision?: string;
  base?: { revision: string | null; textLength: number; savedTextLength: number };
  textRange?: TextRange;
  savedTextRange?: TextRange;
  textStaged?: string;
  savedTextStaged?: string;
};

/**
 * A session store as the native side keeps it: each tab's texts under the
 * revision the page named them by ("" as restored). It refuses ranges whose
 * base it does not hold, as the native side does.
 */
function fakeStore(...tabs: EditorTab[]) {
  const texts = new Map(tabs.map((tab) => [tab.id, { revision: "", text: tab.text, savedText: tab.savedText }]));
  // Parts sent ahead of a save, by key: part 0 starts anew, each other must follow.
  const staged = new Map<string, string[]>();
  answer("stage_session_text_part", ({ key, index, text }: { key: string; index: number; text: string }) => {
    const parts = index === 0 ? [] : staged.get(key);
    if (!parts || parts.length !== index) throw `Part ${index} of staged text ${key} does not follow the parts before it.`;
    staged.set(key, [...parts, text]);
    return null;
  });
  const stagedText = (key: string) => {
    const parts = staged.get(key);
    if (!parts) throw `The session holds no staged text ${key}.`;
    return parts.join("");
  };
  const rangeText = (range: TextRange) => {
    if (range.staged === undefined) return range.text;
    if (range.text !== "") throw "A range has both a text and staged parts.";
    return stagedText(range.staged);
  };
  const applyRange = (text: string, range?: TextRange) =>
    range ? text.slice(0, range.start) + rangeText(range) + text.slice(range.end) : text;
  answer("save_open_file_session", (args: Record<string, unknown>) => {
    const next = new Map(texts);
    try {
      takeTabs(args, next);
    } finally {
      // A save takes the staged texts it names; the rest are stale.
      staged.clear();
    }
    texts.clear();
    for (const id of args.tabOrder as string[]) {
      const kept = next.get(id);
      if (kept) texts.set(id, kept);
    }
    return null;
  });
  const takeTabs = (args: Record<string, unknown>, next: typeof texts) => {
    for (const sent of args.tabs as SentTab[]) {
      if (!sent.base) {
        const text = sent.textStaged === undefined ? (sent.text ?? "") : stagedText(sent.textStaged);
        const savedText = sent.savedTextStaged === undefined ? (sent.savedText ?? "") : stagedText(sent.savedTextStaged);
        next.set(sent.id, { revision: sent.revision ?? "-", text, savedText });
        continue;
      }
      const kept = texts.get(sent.id);
      if (!kept || kept.revision !== (sent.base.revision ?? "") || kept.text.length !== sent.base.textLength) {
        throw `The session's text of tab ${sent.id} is not the one this change was made from.`;
      }
      next.set(sent.id, {
        revision: sent.revision ?? "-",
        text: applyRange(kept.text, sent.textRange),
        savedText: applyRange(kept.savedText, sent.savedTextRange),
      });
    }
  };
  answer("save_open_file_session_view_state", (args: Record<string, unknown>) => {
    for (const { id } of args.tabs as Array<{ id: string }>) if (!texts.has(id)) throw `The session holds no tab ${id}.`;
    return null;
  });
  return texts;
}
const viewSaves = () => callsOf("save_open_file_session_view_state");

beforeEach(() => {
  resetDocumentsTest();
  connectDocumentsToEditor();
  connectPanelsToDocuments();
  vi.useFakeTimers();
  answer("save_open_file_session", null);
  answer("save_open_file_session_view_state", null);
});

afterEach(() => vi.useRealTimers());

describe("scheduleSessionSave", () => {
  it("saves once, 250 ms after the first of ten edits within that time, with only the changed tab", async () => {
    const a = fileTab("a");
    const b = fileTab("b");
    openSession(a, b);
    const store = fakeStore(a, b);
    for (let i = 0; i < 10; i += 1) {
      if (i > 0) await vi.advanceTimersByTimeAsync(20);
      a.text += "x";
      scheduleSessionSave();
    }
    await vi.advanceTimersByTimeAsync(249 - 9 * 20);
    expect(native.calls).toHaveLength(0);
    await vi.advanceTimersByTimeAsync(1);
    expect(fullSaves()).toHaveLength(1);
    expect(fullSaves()[0]).toMatchObject({ paths: ["/w/a.txt", "/w/b.txt"], activePath: "/w/a.txt", tabOrder: ["a", "b"], activeTabId: "a" });
    expect((fullSaves()[0].tabs as SentTab[]).map((tab) => tab.id)).toEqual(["a"]);
    expect(store.get("a")?.text).toBe("abcxxxxxxxxxx");
  });

  it("typing without a pause reaches the store every 250 ms, never more than 250 ms behind", async () => {
    const a = fileTab("a");
    openSession(a);
    const store = fakeStore(a);
    // A key every 100 ms for two seconds: a wait put off by every key would
    // save nothing until the typing stops.
    for (let key = 1; key <= 20; key += 1) {
      a.text += String(key % 10);
      scheduleSessionSave();
      await vi.advanceTimersByTimeAsync(100);
      const stored = store.get("a")?.text ?? "abc";
      expect(a.text.length - stored.length, `keys not yet stored after key ${key}`).toBeLessThanOrEqual(3);
    }
    const duringTyping = fullSaves().length;
    expect(duringTyping).toBeGreaterThanOrEqual(6);
    expect(duringTyping).toBeLessThanOrEqual(7);
    await vi.advanceTimersByTimeAsync(250);
    expect(store.get("a")?.text).toBe(a.text);
    await vi.advanceTimersByTimeAsync(1000);
    expect(fullSaves()).toHaveLength(duringTyping + 1);
  });

  it("after a save under way, saves once more with the newest text, however many pauses came meanwhile", async () => {
    const a = fileTab("a");
    openSession(a);
    const store = fakeStore(a);
    const take = native.handlers.get("save_open_file_session")!;
    let release = () => {};
    answer("save_open_file_session", (args: Record<string, unknown>) => {
      if (fullSaves().length > 1) return take(args);
      // The first save is written slowly: typing with pauses goes on.
      return new Promise((resolve) => (release = () => resolve(take(args))));
    });
    a.text += "1";
    scheduleSessionSave();
    await vi.advanceTimersByTimeAsync(250);
    expect(fullSaves()).toHaveLength(1);
    for (const key of "2345") {
      a.text += key;
      scheduleSessionSave();
      await vi.advanceTimersByTimeAsync(300);
    }
    expect(fullSaves()).toHaveLength(1);
    release();
    await vi.advanceTimersByTimeAsync(0);
    expect(fullSaves()).toHaveLength(2);
    expect(store.get("a")?.text).toBe("abc12345");
    await vi.advanceTimersByTimeAsync(1000);
    expect(fullSaves()).toHaveLength(2);
    // Nor does each pause leave a save of its own behind to write the manifest again.
    expect(viewSaves()).toHaveLength(0);
    expect(documentsState.sessionSaveWaiting).toBe(false);
  });

  it("sends only the view state after a caret move", async () => {
    const a = fileTab("a");
    openSession(a);
    a.selectionStart = 2;
    await runSessionSave();
    expect(fullSaves()).toHaveLength(0);
    expect(viewSaves()).toEqual([{ activePath: "/w/a.txt", tabs: [expect.objectContaining({ id: "a" })], activeTabId: "a" }]);
    expect(document.querySelector<HTMLElement>(".editor-area")?.dataset.sessionSaveMode).toBe("view");
  });

  it.each(["moved", "scrolled"] as const)("saves the view state a moment after the editor tells %s, and not after a redraw", async (update) => {
    const a = fileTab("a");
    openSession(a);
    const stop = followEditsInDocuments();
    try {
      tellViewUpdate("redrawn", a);
      tellViewUpdate("restyled", a);
      await vi.advanceTimersByTimeAsync(300);
      expect(native.calls).toHaveLength(0);
      a.selectionStart = 2;
      tellViewUpdate(update);
      await vi.advanceTimersByTimeAsync(300);
      expect(viewSaves()).toHaveLength(1);
      expect(fullSaves()).toHaveLength(0);
    } finally {
      stop();
    }
  });

  it("saves a reorder in full without any tab text", async () => {
    openSession(fileTab("a"), fileTab("b"));
    reorderTab("b", "a", false);
    await runSessionSave();
    expect(fullSaves()[0]).toMatchObject({ tabs: [], tabOrder: ["b", "a"] });
  });

  it("saves in full after a tab is closed", async () => {
    openSession(fileTab("a"), fileTab("b"));
    await closeTab("b");
    await runSessionSave();
    expect(fullSaves()[0]).toMatchObject({ tabs: [], tabOrder: ["a"] });
  });

  it("does nothing before the initial load or in a detached window", async () => {
    openSession(fileTab("a"));
    documentsState.sessionReady = false;
    scheduleSessionSave();
    await vi.advanceTimersByTimeAsync(300);
    documentsState.sessionReady = true;
    editorState.isDetachedWindow = true;
    scheduleSessionSave();
    await runSessionSave();
    await vi.advanceTimersByTimeAsync(300);
    expect(native.calls).toHaveLength(0);
  });

  it("names the tab the guide was opened from as active", async () => {
    const a = fileTab("a");
    const guide = { ...makeUntitledTab("g"), markdownGuide: { scrollTop: 0, sourceTabId: "a" } };
    openSession(a, fileTab("b"));
    editorState.openTabs = [a, guide, editorState.openTabs[1]];
    editorState.activeTabId = "g";
    await runSessionSave();
    expect(viewSaves()[0]).toMatchObject({ activeTabId: "a", activePath: "/w/a.txt" });
  });
});

describe("the scroll and selection of tabs a full save leaves out", () => {
  it.each([
    ["the caret of a tab left out moved", (_a: EditorTab, b: EditorTab) => void (b.selectionStart = b.selectionEnd = 2), 1],
    ["a tab left out was scrolled", (_a: EditorTab, b: EditorTab) => void (b.scrollTop = 300), 1],
    ["only the sent tab moved", (a: EditorTab) => void (a.selectionStart = a.selectionEnd = 1), 0],
  ])("follow in a view-state save when %s", async (_case, move, followUps) => {
    const a = fileTab("a");
    const b = fileTab("b");
    openSession(a, b);
    move(a, b);
    a.text = "typed";
    await runSessionSave();
    expect((fullSaves()[0].tabs as EditorTab[]).map((tab) => tab.id)).toEqual(["a"]);
    expect(viewSaves()).toHaveLength(followUps);
    if (followUps) expect(viewSaves()[0].tabs).toEqual([expect.objectContaining({ id: "a" }), toSavedTabViewState(b)]);
    // The store holds it now: the next change sends no view state again.
    a.text = "typed again";
    await runSessionSave();
    expect(viewSaves()).toHaveLength(followUps);
  });

  it("are sent again after their view-state save failed", async () => {
    const a = fileTab("a");
    const b = fileTab("b");
    openSession(a, b);
    b.scrollTop = 300;
    a.text = "typed";
    answer("save_open_file_session_view_state", () => {
      throw "disk full";
    });
    vi.spyOn(console, "warn").mockImplementation(() => undefined);
    await runSessionSave();
    answer("save_open_file_session_view_state", null);
    a.text = "typed again";
    await runSessionSave();
    expect(fullSaves()).toHaveLength(2);
    expect(viewSaves().map((save) => (save.tabs as Array<{ scrollTop: number }>)[1].scrollTop)).toEqual([300, 300]);
  });

  it("leave no view-state save behind a switch that sent one already", async () => {
    const a = fileTab("a");
    const b = fileTab("b");
    openSession(a, b);
    b.scrollTop = 300;
    await runSessionSave();
    a.text = "typed";
    await runSessionSave();
    expect(viewSaves()).toHaveLength(1);
    expect(fullSaves()).toHaveLength(1);
  });
});

describe("after a failure", () => {
  it("sends every tab once a full save failed", async () => {
    const a = fileTab("a");
    openSession(a, fileTab("b"));
    answer("save_open_file_session", () => {
      throw "disk full";
    });
    const warn = vi.spyOn(console, "warn").mockImplementation(() => undefined);
    warn.mockClear();
    a.text = "changed";
    await runSessionSave();
    answer("save_open_file_session", null);
    await runSessionSave();
    // The failed save sent its ranges, then the tab whole.
    const sent = fullSaves().map((save) => (save.tabs as SentTab[]).map((tab) => `${tab.id}:${tab.text ?? "range"}`));
    expect(sent).toEqual([["a:range"], ["a:changed"], ["a:changed", "b:abc"]]);
    expect(warn.mock.calls).toEqual([["Failed to save open file session.", "disk full"]]);
  });

  it("saves in full once a view-state save failed", async () => {
    const a = fileTab("a");
    openSession(a);
    answer("save_open_file_session_view_state", () => {
      throw "no manifest";
    });
    vi.spyOn(console, "warn").mockImplementation(() => undefined);
    a.selectionStart = 1;
    await runSessionSave();
    await runSessionSave();
    expect(viewSaves()).toHaveLength(1);
    expect(fullSaves()).toHaveLength(1);
  });

  it("sends a lone surrogate as U+FFFD", async () => {
    openSession(fileTab("a", "x\uD800"));
    documentsState.sessionBaseline = null;
    await runSessionSave();
    expect((fullSaves()[0].tabs as EditorTab[])[0].text).toBe("x\uFFFD");
  });
});

describe("a save the store did not take", () => {
  /** Refuses the next `count` full saves, then lets the store take them. */
  function refuseFullSaves(count: number): void {
    const take = native.handlers.get("save_open_file_session")!;
    let refused = 0;
    answer("save_open_file_session", (args: Record<string, unknown>) => {
      if (refused < count) {
        refused += 1;
        throw "disk full";
      }
      return take(args);
    });
  }

  it.each([
    ["both tries of a full save failed", (store: ReturnType<typeof fakeStore>, a: EditorTab) => {
      refuseFullSaves(2);
      a.text = "typed";
    }],
    ["the store lost a tab it had taken", (store: ReturnType<typeof fakeStore>, a: EditorTab) => {
      store.delete("a");
      a.selectionStart = a.selectionEnd = 1;
    }],
  ])("is tried again without a further change when %s, with every tab whole", async (_case, fail) => {
    const a = fileTab("a");
    const b = fileTab("b");
    openSession(a, b);
    const store = fakeStore(a, b);
    vi.spyOn(console, "warn").mockImplementation(() => undefined);
    fail(store, a);
    scheduleSessionSave();
    await vi.advanceTimersByTimeAsync(250);
    // The store does not hold the tab as the page has it.
    expect(store.get("a")?.text).not.toBe(a.text);
    const calls = native.calls.length;
    // No edit, no caret move: the retry comes by itself.
    await vi.advanceTimersByTimeAsync(250);
    expect(native.calls.length).toBeGreaterThan(calls);
    expect(store.get("a")).toMatchObject({ text: a.text, savedText: "abc" });
    expect(store.get("b")).toMatchObject({ text: "abc" });
    const last = fullSaves().at(-1)!;
    expect((last.tabs as SentTab[]).map((tab) => [tab.id, tab.text])).toEqual([["a", a.text], ["b", "abc"]]);
    // Taken now: nothing more is sent.
    const settled = native.calls.length;
    await vi.advanceTimersByTimeAsync(60_000);
    expect(native.calls).toHaveLength(settled);
  });

  it("waits twice as long after each failure in a row, up to its limit, and 250 ms again after a success", async () => {
    const a = fileTab("a");
    openSession(a);
    documentsState.sessionBaseline = null;
    const tried: number[] = [];
    let refuse = true;
    answer("save_open_file_session", () => {
      tried.push(Date.now());
      if (refuse) throw "disk full";
      return null;
    });
    vi.spyOn(console, "warn").mockImplementation(() => undefined);
    const start = Date.now();
    scheduleSessionSave();
    await vi.advanceTimersByTimeAsync(250 + 500 + 1000 + 2000 + 4000 + 8000 + 16000 + 16000);
    const waits = tried.map((at, index) => at - (index === 0 ? start : tried[index - 1]));
    expect(waits).toEqual([250, 250, 500, 1000, 2000, 4000, 8000, SESSION_RETRY_LIMIT_MS]);
    refuse = false;
    await vi.advanceTimersByTimeAsync(SESSION_RETRY_LIMIT_MS);
    expect(tried).toHaveLength(9);
    // One failure after that success is tried again after the shortest wait.
    refuse = true;
    a.text = "typed";
    scheduleSessionSave();
    await vi.advanceTimersByTimeAsync(250);
    const failedAt = tried.at(-1)!;
    await vi.advanceTimersByTimeAsync(250);
    expect(tried.at(-1)! - failedAt).toBe(250);
  });

  it("leaves a change made while a save ran to the next save, even when the tabs changed too", async () => {
    const a = fileTab("a");
    openSession(a);
    const store = fakeStore(a);
    const take = native.handlers.get("save_open_file_session")!;
    let release = (): void => undefined;
    answer("save_open_file_session", (args: Record<string, unknown>) => new Promise((done) => (release = () => done(take(args)))));
    a.text = "abc typed";
    const first = runSessionSave();
    await vi.advanceTimersByTimeAsync(0);
    expect(fullSaves()).toHaveLength(1);
    // While the store writes it: a new tab opens and the typing is undone.
    editorState.openTabs = [a, fileTab("b")];
    a.text = "abc";
    release();
    await first;
    expect(store.get("a")?.text).toBe("abc typed");
    answer("save_open_file_session", take);
    await runSessionSave();
    expect(store.get("a")?.text).toBe("abc");
    expect([...store.keys()]).toEqual(["a", "b"]);
  });
});

describe("the texts of a full save", () => {
  const long = Array.from({ length: 2000 }, (_, i) => `line ${i}`).join("\n");

  it("are the replaced ranges of the stored ones, each save going on from the last", async () => {
    const a = fileTab("a", long);
    openSession(a);
    const store = fakeStore(a);
    a.text = long.slice(0, 5000) + "typed" + long.slice(5000);
    await runSessionSave();
    a.text = a.text.slice(0, 5000) + a.text.slice(5003);
    a.savedText = a.text;
    await runSessionSave();
    const [first, second] = fullSaves().map((save) => (save.tabs as SentTab[])[0]);
    expect(first).not.toHaveProperty("text");
    expect(first).not.toHaveProperty("savedText");
    expect(first).toMatchObject({
      id: "a",
      path: "/w/a.txt",
      base: { revision: null, textLength: long.length, savedTextLength: long.length },
      textRange: { start: 5000, end: 5000, text: "typed" },
    });
    expect(first).not.toHaveProperty("savedTextRange");
    expect(second.base).toEqual({ revision: first.revision, textLength: long.length + 5, savedTextLength: long.length });
    expect(second.textRange).toEqual({ start: 5000, end: 5003, text: "" });
    expect(second.savedTextRange).toEqual({ start: 5000, end: 5000, text: "ed" });
    expect(store.get("a")).toMatchObject({ text: a.text, savedText: a.text });
  });

  it.each([
    ["holds no texts of the tab", (store: ReturnType<typeof fakeStore>) => store.clear()],
    ["holds other texts", (store: ReturnType<typeof fakeStore>) => store.set("a", { revision: "elsewhere", text: long, savedText: long })],
  ])("go whole when the store %s, and then as ranges again", async (_case, loseTexts) => {
    const a = fileTab("a", long);
    const b = fileTab("b");
    openSession(a, b);
    const store = fakeStore(a, b);
    loseTexts(store);
    a.text = long + "!";
    await runSessionSave();
    expect(fullSaves()).toHaveLength(2);
    expect((fullSaves()[1].tabs as SentTab[]).map((tab) => [tab.id, tab.text])).toEqual([["a", long + "!"]]);
    expect(store.get("a")?.text).toBe(long + "!");
    a.text = long + "!?";
    await runSessionSave();
    expect((fullSaves()[2].tabs as SentTab[])[0].textRange).toEqual({ start: long.length + 1, end: long.length + 1, text: "?" });
    expect(store.get("a")?.text).toBe(long + "!?");
  });

  it("send a tab the store never had whole, beside the ranges of one it holds", async () => {
    const a = fileTab("a", long);
    openSession(a);
    const store = fakeStore(a);
    const b = fileTab("b", "new tab");
    editorState.openTabs = [a, b];
    a.text = "x" + long;
    await runSessionSave();
    expect(fullSaves()).toHaveLength(1);
    const [sentA, sentB] = fullSaves()[0].tabs as SentTab[];
    expect(sentA.textRange).toEqual({ start: 0, end: 0, text: "x" });
    expect(sentB).toMatchObject({ id: "b", text: "new tab", savedText: "new tab" });
    expect(sentB).not.toHaveProperty("base");
    expect([...store.keys()]).toEqual(["a", "b"]);
  });
});

describe("typing through the editor's edit path", () => {
  const long = Array.from({ length: 3000 }, (_, i) => `line ${i} of a long file`).join("\n");

  it("sends the ranges the edits made, typing at the top after edits near the end, and a save overtaken by typing still stores the newest text", async () => {
    const a = fileTab("a", long);
    openSession(a);
    const store = fakeStore(a);
    const stop = followEditsInDocuments();
    try {
      type(a, long.length - 10, long.length - 10, "end");
      await vi.advanceTimersByTimeAsync(250);
      expect((fullSaves()[0].tabs as SentTab[])[0].textRange).toEqual({ start: long.length - 10, end: long.length - 10, text: "end" });
      for (const [at, text] of [[0, "t"], [1, "o"], [2, "p"]] as const) type(a, at, at, text);
      type(a, 1, 2, "");
      await vi.advanceTimersByTimeAsync(250);
      expect((fullSaves()[1].tabs as SentTab[])[0].textRange).toEqual({ start: 0, end: 0, text: "tp" });
      expect(store.get("a")?.text).toBe(a.text);

      // A save that gives way to typing keeps the edits it would have sent: the next save sends them with the new ones.
      const stage = native.handlers.get("stage_session_text_part")!;
      let typed = 0;
      answer("stage_session_text_part", (args: { index: number }) => {
        if (args.index === 1 && typed < 1) {
          typed += 1;
          type(a, 5, 5, "while saving");
        }
        return stage(args);
      });
      type(a, 100, 100, "p".repeat(2 * STAGED_PART_UNITS + 10));
      await vi.advanceTimersByTimeAsync(250);
      expect(fullSaves()).toHaveLength(2);
      await vi.advanceTimersByTimeAsync(250);
      expect(fullSaves()).toHaveLength(3);
      expect(store.get("a")?.text).toBe(a.text);
      expect(a.text.slice(0, 17)).toBe("tplinwhile saving");
    } finally {
      stop();
    }
  });
});

describe("the texts known by the edits that made them", () => {
  type Step = readonly [start: number, end: number, text: string] | "save";
  const save = "save" as const;
  const lastFullTab = () => (fullSaves().at(-1)?.tabs as SentTab[] | undefined)?.[0];

  it.each<[string, string, Step[], TextRange | "view"]>([
    ["an edit undone before the save leaves the stored text: the save sends the view alone", "abcdef", [[2, 2, "x"], [2, 3, ""], save], "view"],
    ["a character typed over with itself leaves the stored text", "abcdef", [[1, 2, "b"], save], "view"],
    ["an edit undone after its save goes back as a range", "abcdef", [[2, 2, "x"], save, [2, 3, ""], save], { start: 2, end: 3, text: "" }],
    ["a low half typed after a lone high one makes the pair", "ab\uD83Dcd", [[3, 3, "\uDE00"], save], { start: 2, end: 3, text: "\u{1F600}" }],
    ["a high half typed before a lone low one makes the pair", "ab\uDE00cd", [[2, 2, "\uD83D"], save], { start: 2, end: 3, text: "\u{1F600}" }],
    ["a lone surrogate pasted inside the range goes as U+FFFD", "abcdef", [[3, 3, "x\uD800y"], save], { start: 3, end: 3, text: "x\uFFFDy" }],
    ["the low half of a pair taken away leaves U+FFFD", "ab\u{1F600}cd", [[3, 4, ""], save], { start: 2, end: 4, text: "\uFFFD" }],
    ["a text replaced whole goes whole in its range", "abcdef", [[0, 6, "uvw"], save], { start: 0, end: 6, text: "uvw" }],
    ["edits at both ends go as the range between them", "abcdef", [[0, 0, "<"], [7, 7, ">"], save], { start: 0, end: 6, text: "<abcdef>" }],
  ])("%s", async (_case, text, steps, last) => {
    const a = fileTab("a", text);
    openSession(a);
    const store = fakeStore(a);
    const stop = followEditsInDocuments();
    try {
      for (const step of steps) {
        if (step === "save") await runSessionSave();
        else type(a, ...step);
      }
      if (last === "view") {
        expect(fullSaves()).toHaveLength(0);
        expect(viewSaves()).toHaveLength(1);
      } else {
        expect(lastFullTab()?.textRange).toEqual(last);
      }
      expect(store.get("a")).toMatchObject({ text: toWellFormedText(a.text), savedText: toWellFormedText(text) });
    } finally {
      stop();
    }
  });

  it("keeps two tabs of one text apart: each sends its own edits, and the other stays out", async () => {
    const a = fileTab("a", "the same text");
    const b = fileTab("b", "the same text");
    openSession(a, b);
    const store = fakeStore(a, b);
    const stop = followEditsInDocuments();
    try {
      type(a, 4, 8, "one");
      await runSessionSave();
      type(b, 4, 8, "other");
      await runSessionSave();
      type(a, 4, 7, "same");
      await runSessionSave();
      expect(fullSaves().map((call) => (call.tabs as SentTab[]).map((tab) => [tab.id, tab.textRange]))).toEqual([
        [["a", { start: 4, end: 8, text: "one" }]],
        [["b", { start: 4, end: 8, text: "other" }]],
        [["a", { start: 4, end: 7, text: "same" }]],
      ]);
      expect(store.get("a")?.text).toBe("the same text");
      expect(store.get("b")?.text).toBe("the other text");
    } finally {
      stop();
    }
  });

  it("sends an edit made while the store took a save next, from the text that save sent", async () => {
    const a = fileTab("a", "0123456789");
    openSession(a);
    const store = fakeStore(a);
    const take = native.handlers.get("save_open_file_session")!;
    let typed = false;
    answer("save_open_file_session", (args: Record<string, unknown>) => {
      if (!typed) {
        typed = true;
        type(a, 0, 0, "while saving ");
      }
      return take(args);
    });
    const stop = followEditsInDocuments();
    try {
      type(a, 10, 10, "!");
      await vi.advanceTimersByTimeAsync(250);
      expect(store.get("a")?.text).toBe("0123456789!");
      await vi.advanceTimersByTimeAsync(250);
      expect(lastFullTab()?.textRange).toEqual({ start: 0, end: 0, text: "while saving " });
      expect(store.get("a")?.text).toBe(a.text);
      expect(a.text).toBe("while saving 0123456789!");
    } finally {
      stop();
    }
  });

  it("compares the texts once a text was written past the edits it followed", async () => {
    const a = fileTab("a", "abcdef");
    openSession(a);
    const store = fakeStore(a);
    const stop = followEditsInDocuments();
    try {
      type(a, 2, 2, "x");
      a.text = "abxcdefgh";
      await runSessionSave();
      expect(lastFullTab()?.textRange).toEqual({ start: 2, end: 6, text: "xcdefgh" });
      expect(store.get("a")?.text).toBe("abxcdefgh");
    } finally {
      stop();
    }
  });
});

describe("a long replacing text", () => {
  const stagedParts = () => callsOf("stage_session_text_part") as Array<{ key: string; index: number; text: string }>;
  // Three and a bit parts long, with a pair of surrogates across each place
  // where a plain cut would fall.
  const emoji = "\u{1F600}";
  const replaced = Array.from({ length: 4 }, () => "r".repeat(STAGED_PART_UNITS - 1) + emoji).join("") + "end";

  it("goes ahead in parts, none longer than the part size or cutting a pair, and the store joins them", async () => {
    const a = fileTab("a", "keep the start, old middle, keep the end");
    openSession(a);
    const store = fakeStore(a);
    a.text = `keep the start, ${replaced}, keep the end`;
    await runSessionSave();
    const parts = stagedParts();
    expect(parts.map((part) => part.index)).toEqual([0, 1, 2, 3, 4]);
    expect(new Set(parts.map((part) => part.key)).size).toBe(1);
    for (const part of parts) {
      expect(part.text.length).toBeLessThanOrEqual(STAGED_PART_UNITS);
      expect(toWellFormedText(part.text)).toBe(part.text);
    }
    expect(parts.map((part) => part.text).join("")).toBe(replaced);
    const [sent] = fullSaves()[0].tabs as SentTab[];
    expect(sent.textRange).toEqual({ start: 16, end: 26, text: "", staged: parts[0].key });
    expect(store.get("a")?.text).toBe(a.text);
    // A short change after it goes in the save itself again.
    a.text += "!";
    await runSessionSave();
    expect(stagedParts()).toHaveLength(5);
    expect((fullSaves()[1].tabs as SentTab[])[0].textRange).toEqual({ start: a.text.length - 1, end: a.text.length - 1, text: "!" });
    expect(store.get("a")?.text).toBe(a.text);
  });

  it("gives way to an edit made while its parts go, once; the next save takes the newest text", async () => {
    const a = fileTab("a", "old");
    openSession(a);
    const store = fakeStore(a);
    const stage = native.handlers.get("stage_session_text_part")!;
    let edits = 0;
    // Two edits, each while the second part of a save goes out.
    answer("stage_session_text_part", (args: { index: number }) => {
      if (args.index === 1 && edits < 2) {
        edits += 1;
        a.text += "typed";
        scheduleSessionSave();
      }
      return stage(args);
    });
    a.text = replaced;
    await runSessionSave();
    expect(fullSaves()).toHaveLength(0);
    expect(store.get("a")?.text).toBe("old");
    // The save the edit asked for: overtaken too, it goes through all the same.
    await vi.advanceTimersByTimeAsync(250);
    expect(fullSaves()).toHaveLength(1);
    expect(store.get("a")?.text).toBe(`${replaced}typed`);
    // And the edit that overtook it follows in a save of its own.
    await vi.advanceTimersByTimeAsync(250);
    expect(fullSaves()).toHaveLength(2);
    expect(store.get("a")?.text).toBe(`${replaced}typedtyped`);
    expect(a.text).toBe(`${replaced}typedtyped`);
    expect(documentsState.sessionSaveTimer).toBeNull();
  });

  it("goes whole, its texts in parts too, when the store refuses a part of the range", async () => {
    const a = fileTab("a", "old");
    openSession(a);
    const store = fakeStore(a);
    const stage = native.handlers.get("stage_session_text_part")!;
    answer("stage_session_text_part", (args: { key: string; index: number }) => {
      if (args.key.endsWith("-textRange") && args.index === 1) throw "Part 1 of staged text k does not follow the parts before it.";
      return stage(args);
    });
    a.text = replaced;
    await runSessionSave();
    const [sent] = fullSaves().at(-1)?.tabs as SentTab[];
    expect(sent).not.toHaveProperty("text");
    expect(sent).not.toHaveProperty("base");
    expect(sent.textStaged).toBe(`${sent.revision}-text`);
    // The saved text is short ("old"): it goes in the record.
    expect(sent.savedText).toBe("old");
    expect(store.get("a")).toMatchObject({ text: replaced, savedText: "old" });
  });

  it("of a tab the store never had goes in parts, its one text once when both are the same", async () => {
    const a = fileTab("a");
    openSession(a);
    const store = fakeStore(a);
    const b = fileTab("b", replaced);
    editorState.openTabs = [a, b];
    await runSessionSave();
    const [sent] = fullSaves()[0].tabs as SentTab[];
    expect(sent).toMatchObject({ id: "b", textStaged: `${sent.revision}-text`, savedTextStaged: `${sent.revision}-text` });
    expect(sent).not.toHaveProperty("text");
    expect(sent).not.toHaveProperty("savedText");
    expect(stagedParts()).toHaveLength(5);
    expect(store.get("b")).toMatchObject({ text: replaced, savedText: replaced });
  });
});

describe("flushSessionSave", () => {
  it("saves at once what waits for the debounce", async () => {
    const a = fileTab("a");
    openSession(a);
    a.text = "last keys";
    scheduleSessionSave();
    await flushSessionSave();
    expect(fullSaves()).toHaveLength(1);
    await vi.advanceTimersByTimeAsync(500);
    expect(fullSaves()).toHaveLength(1);
  });

  it("gives up waiting after its time limit", async () => {
    openSession(fileTab("a"));
    answer("save_open_file_session_view_state", () => new Promise(() => undefined));
    const flushed = flushSessionSave(100);
    await vi.advanceTimersByTimeAsync(100);
    await expect(flushed).resolves.toBeUndefined();
  });
});

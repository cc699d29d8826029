import { describe, expect, test } from "vitest";
import { makeUntitledTab, type EditorTab } from "../../editor/tab-record";
import { acceptTabTransfer, buildTabTransfer, decideReceivedTab, planTabRemoval } from "./receive";

function tab(id: string, path: string | null, text = "text", extra: Partial<EditorTab> = {}): EditorTab {
  return { ...makeUntitledTab(id), path, text, savedText: "text", ...extra };
}

describe("acceptTabTransfer", () => {
  const moved = tab("t", "/a.txt", "unsaved", { scrollTop: 120, selectionStart: 2, selectionEnd: 5 });
  const payload = buildTabTransfer(moved, "detached-1", "main");

  test("the target takes the tab with its text, scroll and selection", () => {
    expect(acceptTabTransfer(JSON.parse(JSON.stringify(payload)), "detached-1")).toMatchObject({
      id: "t",
      path: "/a.txt",
      text: "unsaved",
      savedText: "text",
      scrollTop: 120,
      selectionStart: 2,
      selectionEnd: 5,
    });
  });

  test.each([
    ["addressed to another window", payload, "detached-2"],
    ["sent by this window", { ...payload, sourceLabel: "detached-1" }, "detached-1"],
    ["without a target: every window would take it", { ...payload, targetLabel: undefined }, "detached-1"],
    ["without a tab", { ...payload, tab: undefined }, "detached-1"],
    ["a tab that is no record", { ...payload, tab: "text" }, "detached-1"],
    ["no object", "payload", "detached-1"],
  ])("refused: %s", (_name, value, own) => {
    expect(acceptTabTransfer(value, own)).toBeNull();
  });

  test("the transfer form carries no Markdown view state", () => {
    const withView = { ...moved, markdownView: { preview: true, scrollTop: 3, editorView: null } } as unknown as EditorTab;
    expect(Object.keys(buildTabTransfer(withView, "x", "y").tab)).not.toContain("markdownView");
  });
});

describe("decideReceivedTab", () => {
  const incoming = tab("moved", "/notes.txt", "moved text");
  const fixedId = () => "fresh";

  test.each([
    ["nothing of it here: appended as it is", [tab("a", "/a.txt")], { kind: "append", tab: incoming }],
    ["the path is here with the same content: that tab is shown", [tab("mine", "/notes.txt", "moved text")], { kind: "activate-existing", tabId: "mine" }],
    ["the path is here with other text: the moved copy is kept too", [tab("mine", "/notes.txt", "my text")], { kind: "append", tab: incoming }],
    [
      "the path is here in the same content but another line ending: kept too",
      [tab("mine", "/notes.txt", "moved text", { lineEnding: "\r\n" })],
      { kind: "append", tab: incoming },
    ],
    ["another letter case is another file", [tab("mine", "/Notes.txt", "moved text")], { kind: "append", tab: incoming }],
    ["the same tab came back unchanged", [tab("moved", "/notes.txt", "moved text")], { kind: "activate-existing", tabId: "moved" }],
    ["its id is taken by other content: a new id", [tab("moved", "/other.txt")], { kind: "append", tab: { ...incoming, id: "fresh" } }],
  ])("%s", (_name, tabs, expected) => {
    expect(decideReceivedTab(tabs, incoming, fixedId)).toEqual(expected);
  });

  test("untitled tabs: same id and content shows the existing one, else a new id", () => {
    const untitled = tab("u", null, "draft");
    expect(decideReceivedTab([tab("u", null, "draft")], untitled, fixedId)).toEqual({ kind: "activate-existing", tabId: "u" });
    expect(decideReceivedTab([tab("u", null, "other")], untitled, fixedId)).toEqual({ kind: "append", tab: { ...untitled, id: "fresh" } });
    expect(decideReceivedTab([tab("v", null, "draft")], untitled, fixedId)).toEqual({ kind: "append", tab: untitled });
  });

  test("a new id never collides with a tab here", () => {
    const ids = ["taken", "fresh"];
    const decision = decideReceivedTab([tab("moved", "/x"), tab("taken", "/y")], incoming, () => ids.shift()!);
    expect(decision).toEqual({ kind: "append", tab: { ...incoming, id: "fresh" } });
  });
});

describe("planTabRemoval", () => {
  const tabs = [tab("a", null), tab("b", null), tab("c", null)];
  const ids = (list: EditorTab[]) => list.map((entry) => entry.id);

  test.each([
    ["the active middle tab: its left neighbour", "b", "b", ["a", "c"], "a", "a"],
    ["the active first tab: the new first", "a", "a", ["b", "c"], "b", "b"],
    ["an inactive tab: the active one stays, nothing to show", "c", "a", ["a", "b"], "a", null],
  ])("%s", (_name, removed, active, rest, nextActive, shown) => {
    const plan = planTabRemoval(tabs, removed, active)!;
    expect(ids(plan.tabs)).toEqual(rest);
    expect(plan.activeTabId).toBe(nextActive);
    expect(plan.show?.id ?? null).toBe(shown);
    expect(plan.emptied).toBe(false);
  });

  test("the last tab empties the window", () => {
    expect(planTabRemoval([tab("a", null)], "a", "a")).toEqual({ tabs: [], activeTabId: null, show: null, emptied: true });
  });

  test("an unknown tab changes nothing", () => {
    expect(planTabRemoval(tabs, "zz", "a")).toBeNull();
  });
});

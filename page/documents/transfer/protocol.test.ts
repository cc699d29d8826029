// Windows that meet only through the pure decisions of this folder: a tab's
// unsaved text must survive every order in which the events arrive.
import { describe, expect, test } from "vitest";
import { makeUntitledTab, type EditorTab } from "../../editor/tab-record";
import { decideTabClaim, isHandoverConfirmation, makeTabClaim, type TabClaim } from "./ownership";
import { acceptTabTransfer, buildTabTransfer, decideReceivedTab, planTabRemoval } from "./receive";

type Win = { label: string; tabs: EditorTab[]; activeTabId: string | null; asked: string[] };

function win(label: string, tabs: EditorTab[]): Win {
  return { label, tabs, activeTabId: tabs[0]?.id ?? null, asked: [] };
}

function fileTab(id: string, path: string | null, text: string, savedText = "on disk"): EditorTab {
  return { ...makeUntitledTab(id), path, text, savedText };
}

function remove(target: Win, tabId: string): void {
  const plan = planTabRemoval(target.tabs, tabId, target.activeTabId);
  if (!plan) return;
  target.tabs = plan.tabs;
  target.activeTabId = plan.activeTabId;
}

/** A person asked about a dirty copy answers "keep mine". */
function deliverClaim(target: Win, claim: TabClaim): void {
  for (const decision of decideTabClaim(claim, target.label, target.tabs)) {
    if (decision.kind === "remove") remove(target, decision.tabId);
    else target.asked.push(decision.tabId);
  }
}

/** The receiver takes the payload and answers with its claim, or null when it refused. */
function receive(target: Win, payload: unknown): TabClaim | null {
  const incoming = acceptTabTransfer(JSON.parse(JSON.stringify(payload)), target.label);
  if (!incoming) return null;
  const decision = decideReceivedTab(target.tabs, incoming, () => `${incoming.id}-copy`);
  if (decision.kind === "activate-existing") {
    target.activeTabId = decision.tabId;
    return makeTabClaim(target.label, target.tabs.find((tab) => tab.id === decision.tabId)!, incoming.id);
  }
  target.tabs = [...target.tabs, decision.tab];
  target.activeTabId = decision.tab.id;
  return makeTabClaim(target.label, decision.tab, incoming.id);
}

function texts(...windows: Win[]): string[] {
  return windows.flatMap((entry) => entry.tabs.map((tab) => `${entry.label}:${tab.path ?? "untitled"}:${tab.text}`)).sort();
}

describe("moving a tab between windows", () => {
  test("the dirty tab arrives, leaves its window on the claim, and a clean copy elsewhere goes", () => {
    const a = win("main", [fileTab("t", "/notes.txt", "unsaved"), fileTab("o", "/other.txt", "on disk")]);
    const b = win("detached-b", [fileTab("x", "/notes.txt", "on disk")]);
    const c = win("detached-c", []);
    const claim = receive(c, buildTabTransfer(a.tabs[0], c.label, a.label))!;
    // The giver still has the tab until the claim arrives.
    expect(a.tabs.map((tab) => tab.id)).toEqual(["t", "o"]);
    expect(isHandoverConfirmation({ tabId: "t", targetLabel: c.label }, claim)).toBe(true);
    for (const other of [a, b, c]) deliverClaim(other, claim);
    expect(texts(a, b, c)).toEqual(["detached-c:/notes.txt:unsaved", "main:/other.txt:on disk"]);
    expect(a.activeTabId).toBe("o");
  });

  test("a receiver with its own different edits of the path keeps both; a third window is asked", () => {
    const a = win("main", [fileTab("t", "/notes.txt", "edits in A")]);
    const b = win("detached-b", [fileTab("x", "/notes.txt", "edits in B")]);
    const c = win("detached-c", [fileTab("y", "/notes.txt", "edits in C")]);
    const claim = receive(c, buildTabTransfer(a.tabs[0], c.label, a.label))!;
    for (const other of [a, b, c]) deliverClaim(other, claim);
    expect(texts(a, b, c)).toEqual([
      "detached-b:/notes.txt:edits in B",
      "detached-c:/notes.txt:edits in A",
      "detached-c:/notes.txt:edits in C",
    ]);
    expect(b.asked).toEqual(["x"]);
  });

  test("a receiver that already shows the same content shows its tab; the giver's copy goes", () => {
    const a = win("main", [fileTab("t", "/notes.txt", "same")]);
    const c = win("detached-c", [fileTab("y", "/notes.txt", "same"), fileTab("z", "/z.txt", "on disk")]);
    c.activeTabId = "z";
    const claim = receive(c, buildTabTransfer(a.tabs[0], c.label, a.label))!;
    expect(c.activeTabId).toBe("y");
    deliverClaim(a, claim);
    expect(texts(a, c)).toEqual(["detached-c:/notes.txt:same", "detached-c:/z.txt:on disk"]);
  });

  test("without a claim the tab stays where it was", () => {
    const a = win("main", [fileTab("t", "/notes.txt", "unsaved")]);
    const stray = win("tab-preview-1", []);
    expect(receive(stray, buildTabTransfer(a.tabs[0], "detached-gone", a.label))).toBeNull();
    expect(texts(a)).toEqual(["main:/notes.txt:unsaved"]);
  });

  test("a late claim after the person typed on in the giver asks instead of dropping", () => {
    const a = win("main", [fileTab("t", "/notes.txt", "unsaved")]);
    const c = win("detached-c", []);
    const claim = receive(c, buildTabTransfer(a.tabs[0], c.label, a.label))!;
    a.tabs[0] = { ...a.tabs[0], text: "unsaved and more" };
    deliverClaim(a, claim);
    expect(a.asked).toEqual(["t"]);
    expect(texts(a, c)).toEqual(["detached-c:/notes.txt:unsaved", "main:/notes.txt:unsaved and more"]);
  });

  test("a tab sent twice (the first claim lost) ends in one window, not zero", () => {
    const a = win("main", [fileTab("t", null, "draft", "")]);
    const c = win("detached-c", []);
    const first = receive(c, buildTabTransfer(a.tabs[0], c.label, a.label))!;
    const second = receive(c, buildTabTransfer(a.tabs[0], c.label, a.label))!;
    for (const claim of [second, first]) {
      deliverClaim(a, claim);
      deliverClaim(c, claim);
    }
    expect(texts(a, c)).toEqual(["detached-c:untitled:draft"]);
  });

  test("a payload without a target is taken by nobody, so claims cannot empty every window", () => {
    const a = win("main", [fileTab("t", "/notes.txt", "unsaved")]);
    const b = win("detached-b", []);
    const c = win("detached-c", []);
    const payload = { ...buildTabTransfer(a.tabs[0], "", a.label), targetLabel: undefined };
    expect([receive(b, payload), receive(c, payload)]).toEqual([null, null]);
    expect(texts(a, b, c)).toEqual(["main:/notes.txt:unsaved"]);
  });
});

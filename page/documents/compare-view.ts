// The side-by-side compare view: the active tab on the left, another file or
// the text on disk on the right, with panes that scroll together.
import { el } from "../editor/elements";
import { captureEditSnapshot, recordUndoFromSnapshot, setDocumentText } from "../editor/pending";
import { editorState } from "../editor/state";
import type { EditorTab } from "../editor/tab-record";
import { uiText } from "../editor/ui-texts";
import { settingsState } from "../settings";
import { dialog } from "../shell";
import {
  compareCloseFollowUp,
  compareLabels,
  planCompareAccept,
  planCompareOpen,
  prepareCompareText,
  type CompareAcceptSide,
  type CompareRow,
  type CompareSide,
  type ExternalChange,
} from "./compare";
import { applyNoDifferenceTexts, formatCompareSummary } from "./compare-texts";
import { resumeExternalChange, showNextExternalChange } from "./external-changes";
import { readFileText } from "./file-commands";
import { fingerprintKey, isSamePath, toDisplayPath } from "./paths";
import { activeTab, documentsState } from "./state";
import { updateDirtyDot } from "./tab-bar";
import { SUPPORTED_FILE_EXTENSIONS } from "./text-format";

function renderCompareLine(side: CompareSide, width: number): HTMLElement {
  const line = document.createElement("div");
  line.className = "diff-line";
  line.dataset.kind = side.kind;
  const number = document.createElement("span");
  number.className = "diff-line-number";
  number.style.minWidth = `${width}ch`;
  number.textContent = side.lineNumber === null ? "" : String(side.lineNumber);
  const text = document.createElement("span");
  text.className = "diff-line-text";
  // An empty line keeps its height.
  text.textContent = side.text === "" ? "\u00a0" : side.text;
  line.append(number, text);
  return line;
}

export function renderCompareRows(rows: readonly CompareRow[]): void {
  const width = String(rows.length).length + 1;
  for (const side of ["left", "right"] as const) {
    const fragment = document.createDocumentFragment();
    for (const row of rows) fragment.append(renderCompareLine(row[side], width));
    el(`diff-${side}-code`).replaceChildren(fragment);
  }
}

function showNoDifference(): void {
  applyNoDifferenceTexts();
  el("diff-no-difference-modal").hidden = false;
  requestAnimationFrame(() => el("diff-no-difference-ok").focus());
}

function setViewShown(shown: boolean): void {
  el("diff-area").hidden = !shown;
  const workspace = el("diff-area").closest<HTMLElement>(".editor-workspace");
  if (workspace) {
    if (shown) workspace.dataset.diffActive = "true";
    else delete workspace.dataset.diffActive;
  }
}

/** Opens the view, or says "No differences" when the texts are equal. */
export function openCompareView(
  tab: EditorTab,
  rightText: string,
  rightTitle: string,
  change: ExternalChange | null = null,
): void {
  const opening = planCompareOpen(tab, rightText, rightTitle, change);
  if (opening.kind === "no-difference") {
    showNoDifference();
    if (change) resumeExternalChange(change);
    return;
  }
  documentsState.compareSession = opening.session;
  documentsState.compareSummary = opening.summary;
  applyCompareTexts();
  el("diff-left-title").textContent = opening.leftTitle;
  el("diff-right-title").textContent = opening.rightTitle;
  el("diff-summary").textContent = formatCompareSummary(opening.summary);
  renderCompareRows(opening.rows);
  el("diff-left-scroll").scrollTop = 0;
  el("diff-right-scroll").scrollTop = 0;
  setViewShown(true);
}

/** `resume`: a reviewed external change is offered again. */
export function closeCompareView(resume = true): void {
  const session = documentsState.compareSession;
  if (!session) return;
  documentsState.compareSession = null;
  documentsState.compareSummary = null;
  setViewShown(false);
  el("diff-left-code").replaceChildren();
  el("diff-right-code").replaceChildren();
  const follow = compareCloseFollowUp(session, resume);
  setTimeout(() => {
    if (follow.kind === "resume") resumeExternalChange(follow.change);
    else showNextExternalChange();
  }, 0);
}

export function acceptCompareSide(side: CompareAcceptSide): void {
  const session = documentsState.compareSession;
  const tab = session ? editorState.openTabs.find((candidate) => candidate.id === session.leftTabId) : undefined;
  const plan = planCompareAccept(session, side, tab);
  if (plan.kind === "none") return;
  if (plan.kind === "accept" && tab) {
    if (plan.replaceText !== null) {
      if (editorState.activeTabId === tab.id) {
        const snapshot = captureEditSnapshot();
        setDocumentText(plan.replaceText, 0, 0);
        recordUndoFromSnapshot(snapshot, plan.replaceText, 0, 0);
      } else tab.text = plan.replaceText;
    }
    Object.assign(tab, plan.patch);
    const acknowledged = plan.acknowledged;
    if (acknowledged && isSamePath(tab.path, acknowledged.path)) {
      documentsState.rememberedFingerprints.set(fingerprintKey(acknowledged.path), { ...acknowledged.fingerprint });
    }
    updateDirtyDot(tab);
  }
  closeCompareView(false);
}

/** The toolbar's "Compare files": the active tab against a chosen file. */
export async function compareWithFile(): Promise<void> {
  const tab = activeTab();
  if (!tab) {
    await dialog.message(uiText("fileCompareNoActive"), { kind: "info" });
    return;
  }
  const chosen = await dialog.open({
    title: uiText("fileCompareChoose"),
    multiple: false,
    filters: [{ name: "Supported files", extensions: [...SUPPORTED_FILE_EXTENSIONS] }],
  });
  const path = Array.isArray(chosen) ? chosen[0] : chosen;
  if (!path) return;
  await compareWithPath(toDisplayPath(path));
}

export async function compareWithPath(path: string): Promise<void> {
  const tab = activeTab();
  if (!tab) return;
  try {
    const text = prepareCompareText(await readFileText(path));
    closeCompareView(false);
    openCompareView(tab, text, path);
  } catch (error) {
    console.error("Failed to read the file to compare.", error);
    await dialog.message(String(error), { kind: "error" });
  }
}

export function applyCompareTexts(): void {
  const labels = compareLabels(settingsState.uiLanguage, !!documentsState.compareSession?.externalChange);
  el("diff-title").textContent = uiText("fileCompareTitle");
  el("diff-left-label").textContent = labels.leftLabel;
  el("diff-right-label").textContent = labels.rightLabel;
  el("diff-accept-left").textContent = labels.accept;
  el("diff-accept-right").textContent = labels.accept;
  if (documentsState.compareSummary) el("diff-summary").textContent = formatCompareSummary(documentsState.compareSummary);
}

/** Each pane follows the other's scrolling; the echo of a sync is ignored. */
function syncPaneScroll(): void {
  const left = el("diff-left-scroll");
  const right = el("diff-right-scroll");
  let syncing: HTMLElement | null = null;
  const follow = (from: HTMLElement, to: HTMLElement) => () => {
    if (syncing === to) {
      syncing = null;
      return;
    }
    if (to.scrollTop === from.scrollTop && to.scrollLeft === from.scrollLeft) return;
    syncing = from;
    to.scrollTop = from.scrollTop;
    to.scrollLeft = from.scrollLeft;
  };
  left.addEventListener("scroll", follow(left, right), { passive: true });
  right.addEventListener("scroll", follow(right, left), { passive: true });
}

export function wireCompareView(): void {
  el("diff-button").addEventListener("click", () => void compareWithFile().catch((error) => console.error("Failed to compare files.", error)));
  el("diff-exit").addEventListener("click", () => closeCompareView(true));
  el("diff-accept-left").addEventListener("click", () => acceptCompareSide("left"));
  el("diff-accept-right").addEventListener("click", () => acceptCompareSide("right"));
  el("diff-no-difference-ok").addEventListener("click", () => (el("diff-no-difference-modal").hidden = true));
  syncPaneScroll();
}

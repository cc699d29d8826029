// The side-by-side compare view: the active tab on the left, another file or
// the text on disk on the right, with panes that scroll together.
import { el, uiText, settingsState } from "../ui";
import {
  applyMinimapVisibility,
  buildMinimapRows,
  captureTabViewState,
  documentText,
  editorState,
  type EditorTab,
  getActiveTab,
  replaceTabText,
  syncEditorScroll,
} from "../editor";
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
import { documentsPageHooks } from "./page-hooks";
import { tellShownTabsChange } from "./shown-tabs";
import { applyNoDifferenceTexts, formatCompareSummary } from "./compare-texts";
import { resumeExternalChange, showNextExternalChange } from "./external-queue";
import { readFileText } from "./file-commands";
import { fingerprintKey, getBaseName, isSamePath, toDisplayPath } from "./paths";
import { scheduleSessionSave } from "./session-save";
import { documentsState } from "./state";
import { refreshStatus, updateTabStatus } from "./status";
import { updateDirtyDot } from "./tab-face";
import { activateTab } from "./tab-switch";
import { SUPPORTED_FILE_EXTENSIONS } from "./text-format";

function renderCompareLine(side: CompareSide, width: number): HTMLElement {
  const line = document.createElement("div");
  line.className = `diff-line diff-${side.kind}`;
  const number = document.createElement("span");
  number.className = "diff-line-number";
  number.style.minWidth = `${width}ch`;
  number.textContent = side.lineNumber === null ? "" : String(side.lineNumber);
  const text = document.createElement("code");
  text.className = "diff-line-text";
  // An empty line keeps its height.
  text.textContent = side.text === "" ? "\u00a0" : side.text;
  line.append(number, text);
  return line;
}

/** One line per row in each pane, so both panes always have as many lines. */
function renderCompareRows(rows: readonly CompareRow[]): void {
  const width = String(rows.length).length + 1;
  for (const side of ["left", "right"] as const) {
    const fragment = document.createDocumentFragment();
    for (const row of rows) fragment.append(renderCompareLine(row[side], width));
    el(`diff-${side}-code`).replaceChildren(fragment);
  }
}

function markDiffActive(open: boolean): void {
  const value = String(open);
  for (const selector of [".workspace-shell", ".editor-workspace"]) {
    const part = document.querySelector<HTMLElement>(selector);
    if (part) part.dataset.diffActive = value;
  }
  el("diff-area").hidden = !open;
  el("diff-button").dataset.active = value;
}

/** Shows or hides the view in place of the tab bar and the editor; nothing when already so. */
function setCompareViewOpen(open: boolean): void {
  if (documentsState.compareViewOpen === open) return;
  documentsState.compareViewOpen = open;
  if (open) {
    captureTabViewState();
    // The minimap has nothing to show while the editor is hidden.
    documentsState.minimapVisibleBeforeCompare = editorState.minimapVisible;
    editorState.minimapVisible = false;
    applyMinimapVisibility(false);
    documentsPageHooks.closePopovers();
  }
  markDiffActive(open);
  tellShownTabsChange("compare-view");
  if (open) return;
  editorState.minimapVisible = documentsState.minimapVisibleBeforeCompare;
  applyMinimapVisibility();
  if (editorState.minimapVisible) buildMinimapRows(documentText());
  refreshStatus();
  syncEditorScroll();
  el("editor").focus({ preventScroll: true });
}

function showNoDifferenceModal(change: ExternalChange | null): void {
  closeCompareView(false);
  documentsPageHooks.closePopovers();
  // A reviewed change with nothing to show comes back once this is dismissed.
  documentsState.noDifferenceChange = change;
  applyNoDifferenceTexts();
  el("diff-no-difference-modal").hidden = false;
  setTimeout(() => el("diff-no-difference-ok").focus(), 0);
}

export function dismissNoDifferenceModal(): void {
  el("diff-no-difference-modal").hidden = true;
  const change = documentsState.noDifferenceChange;
  documentsState.noDifferenceChange = null;
  closeCompareView(false);
  setTimeout(() => (change ? resumeExternalChange(change) : showNextExternalChange()), 0);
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
    showNoDifferenceModal(change);
    return;
  }
  documentsState.compareSession = opening.session;
  documentsState.compareSummary = opening.summary;
  el("diff-left-title").textContent = opening.leftTitle;
  el("diff-right-title").textContent = opening.rightTitle;
  el("diff-summary").textContent = formatCompareSummary(opening.summary);
  applyCompareTexts();
  renderCompareRows(opening.rows);
  for (const side of ["left", "right"]) {
    const pane = el(`diff-${side}-scroll`);
    pane.scrollTop = 0;
    pane.scrollLeft = 0;
  }
  setCompareViewOpen(true);
}

/** `resume`: a reviewed external change is offered again. */
export function closeCompareView(resume = true): void {
  const session = documentsState.compareSession;
  documentsState.compareSession = null;
  documentsState.compareSummary = null;
  setCompareViewOpen(false);
  if (!session) return;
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
    if (editorState.activeTabId !== tab.id) activateTab(tab.id);
    // One undo step, whether the tab could be brought to the front or not.
    if (plan.replaceText !== null) replaceTabText(tab, plan.replaceText, "compare");
    Object.assign(tab, plan.patch);
    const acknowledged = plan.acknowledged;
    if (acknowledged && isSamePath(tab.path, acknowledged.path)) {
      documentsState.rememberedFingerprints.set(fingerprintKey(acknowledged.path), { ...acknowledged.fingerprint });
    }
    updateDirtyDot(tab);
    updateTabStatus(tab);
    scheduleSessionSave();
  }
  closeCompareView(false);
}

/** The toolbar's "Compare files": the active tab against a chosen file. */
async function compareWithFile(): Promise<void> {
  const tab = getActiveTab();
  if (tab?.markdownGuide) return;
  if (!tab) {
    window.alert(uiText("fileCompareNoActive"));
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
  const tab = getActiveTab();
  if (!tab) return;
  let text: string;
  try {
    text = prepareCompareText(await readFileText(path));
  } catch (error) {
    console.error(`Failed to compare ${path}`, error);
    window.alert(`${uiText("binaryFileBlocked")}\n\n${getBaseName(path)}`);
    return;
  }
  closeCompareView(false);
  openCompareView(tab, text, path);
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
    const [beforeTop, beforeLeft] = [to.scrollTop, to.scrollLeft];
    to.scrollTop = from.scrollTop;
    to.scrollLeft = from.scrollLeft;
    // Only a pane that moved sends an echo; one already at its end sends none to wait for.
    syncing = to.scrollTop !== beforeTop || to.scrollLeft !== beforeLeft ? from : null;
  };
  left.addEventListener("scroll", follow(left, right), { passive: true });
  right.addEventListener("scroll", follow(right, left), { passive: true });
}

export function wireCompareView(): void {
  el("diff-button").addEventListener("click", () => void compareWithFile().catch((error) => console.error("Failed to compare files.", error)));
  el("diff-exit").addEventListener("click", () => closeCompareView(true));
  el("diff-accept-left").addEventListener("click", () => acceptCompareSide("left"));
  el("diff-accept-right").addEventListener("click", () => acceptCompareSide("right"));
  el("diff-no-difference-ok").addEventListener("click", dismissNoDifferenceModal);
  syncPaneScroll();
}

// The one road from a file path to an open tab, and the entry points onto it:
// the open dialog, dropped files, a second launch's files; and a new empty tab.
import { el, uiText } from "../ui";
import {
  cancelRenderLoading,
  createUntitledTab,
  editorState,
  type EditorTab,
  insertOpenTab,
  makeUntitledTab,
  offerFoundText,
  parkActiveTabView,
  setOpenTabs,
  showRenderLoading,
  showTabInEditor,
} from "../editor";
import { type AnswerParts, dialog, getCurrentWindow, hasNativeBridge, listen, takeAnswerParts, type DragDropPayload } from "../shell";
import { earlyOrFreshText, takeEarlyRead } from "./early-reads";
import { readFileByteLength, readPathKind } from "./file-commands";
import { rememberFingerprint } from "./fingerprints";
import { askLargeFileMode } from "./large-file-prompt";
import { queryFileOwner, requestFocusFileTab } from "./ownership-wiring";
import { documentsPageHooks } from "./page-hooks";
import { getBaseName, isSamePath, toDisplayPath } from "./paths";
import { renderTabBar } from "./tab-bar";
import { activateTab } from "./tab-switch";
import { heldTypedAhead, type TypedAhead } from "./typed-ahead";
import { decodeFileText, LARGE_FILE_BYTES, stripBom, SUPPORTED_FILE_EXTENSIONS } from "./text-format";

/** A new empty tab (with the flag, the built-in Markdown guide), shown and in the bar. */
export function openUntitledTab(guide = false): EditorTab {
  const tab = createUntitledTab(guide);
  renderTabBar();
  return tab;
}

function findOpenTab(path: string): EditorTab | null {
  return editorState.openTabs.find((tab) => isSamePath(tab.path, path)) ?? null;
}

/** A text decodes to itself, UTF-8 with LF breaks, when it holds no CR and does not start with a byte-order mark. */
function decodesToItself(found: AnswerParts): boolean {
  const first = found.parts[0] ?? "";
  return !found.lines.carriageReturn && stripBom(first) === first;
}

function buildFileTab(path: string, raw: string, lightweightMode: boolean): EditorTab {
  // A long text read in parts is never read whole here (that copies it into
  // one string): what decoding would find in it was found where it was read.
  const found = takeAnswerParts(raw);
  const plain = found !== null && decodesToItself(found);
  const { text, encoding, lineEnding } = plain ? { text: raw, encoding: "utf-8" as const, lineEnding: "\n" as const } : decodeFileText(raw);
  if (plain) offerFoundText(text, found);
  return {
    ...makeUntitledTab(crypto.randomUUID()),
    path,
    text,
    savedText: text,
    lineEnding,
    savedLineEnding: lineEnding,
    encoding,
    savedEncoding: encoding,
    lightweightMode,
  };
}

/** What one path came to: a tab of this window (new or already open), or nothing. */
type OpenOutcome = { tab: EditorTab; added: boolean } | null;

interface OpenRoad {
  /** The other windows' answer whether one of them has the path. */
  owner: () => Promise<string | null>;
  /** Show the new tab at once; otherwise it joins the list behind the shown tab. */
  show: boolean;
  /** Runs before the large-file question or a failure alert. */
  beforeDialog: () => void;
}

async function openOne(path: string, road: OpenRoad): Promise<OpenOutcome> {
  const open = findOpenTab(path);
  if (open) return { tab: open, added: false };
  const owner = await road.owner();
  if (owner !== null) {
    await requestFocusFileTab(owner, path);
    return null;
  }
  // Keys typed from the answer to the large-file question until the tab shows (see typed-ahead.ts).
  let typedAhead: TypedAhead | null = null;
  try {
    const early = takeEarlyRead(path);
    const size = await (early?.size ?? readFileByteLength(path));
    let lightweight = false;
    if (size !== null && size >= LARGE_FILE_BYTES) {
      road.beforeDialog();
      const choice = await askLargeFileMode(path, size);
      if (choice === null) return null;
      lightweight = choice === "lightweight";
      typedAhead = heldTypedAhead();
    }
    showRenderLoading();
    const raw = await earlyOrFreshText(path, early);
    // Another open of the same path may have finished while this one waited.
    const opened = findOpenTab(path);
    if (opened) {
      cancelRenderLoading();
      typedAhead?.drop();
      return { tab: opened, added: false };
    }
    const tab = buildFileTab(path, raw, lightweight);
    if (road.show) {
      parkActiveTabView();
      insertOpenTab(tab);
      showTabInEditor(tab);
      renderTabBar();
    } else {
      // Not drawn, scanned or made active until it is shown.
      setOpenTabs([...editorState.openTabs, tab], editorState.activeTabId);
    }
    // Typed into the tab once its text area has the focus (a list's tab shows at its end).
    typedAhead?.release(road.show);
    return { tab, added: true };
  } catch (error) {
    typedAhead?.drop();
    cancelRenderLoading();
    road.beforeDialog();
    console.error(`Failed to open ${path}`, error);
    window.alert(`${uiText("binaryFileBlocked")}\n\n${getBaseName(path)}`);
    return null;
  }
}

/** Opens one file, or brings its tab to the front. Never rejects. */
export async function openDocumentPath(rawPath: string): Promise<void> {
  const path = toDisplayPath(rawPath);
  const outcome = await openOne(path, { owner: () => queryFileOwner(path), show: true, beforeDialog: () => undefined });
  if (outcome?.added) await rememberFingerprint(path);
  else if (outcome) activateTab(outcome.tab.id);
}

/** The tab bar follows a long list at this pace while its files are read. */
const LIST_BAR_INTERVAL_MS = 250;

/**
 * Opens the files in list order, as one open after the other would, and
 * ends with the last one that came to a tab of this window active. Only
 * that tab is drawn: the others join the list unshown, and the other
 * windows are asked about every path at once.
 */
export async function openDocumentPaths(rawPaths: readonly string[]): Promise<void> {
  if (rawPaths.length < 2) {
    for (const path of rawPaths) await openDocumentPath(path);
    return;
  }
  const paths = rawPaths.map(toDisplayPath);
  const owners = new Map<string, Promise<string | null>>();
  for (const path of paths) if (!findOpenTab(path) && !owners.has(path)) owners.set(path, queryFileOwner(path));
  let target: EditorTab | null = null;
  let unshown = false;
  let barDrawnAt = performance.now();
  const bringForward = (): void => {
    if (target && target.id !== editorState.activeTabId && editorState.openTabs.includes(target)) activateTab(target.id);
    else if (unshown) cancelRenderLoading();
    unshown = false;
    renderTabBar();
    barDrawnAt = performance.now();
  };
  const fingerprints: Promise<void>[] = [];
  for (const path of paths) {
    const outcome = await openOne(path, {
      owner: () => owners.get(path) ?? queryFileOwner(path),
      show: false,
      beforeDialog: bringForward,
    });
    if (!outcome) continue;
    target = outcome.tab;
    if (!outcome.added) continue;
    unshown = true;
    fingerprints.push(rememberFingerprint(path));
    if (performance.now() - barDrawnAt >= LIST_BAR_INTERVAL_MS) {
      renderTabBar();
      barDrawnAt = performance.now();
    }
  }
  bringForward();
  await Promise.all(fingerprints);
}

/** A dropped folder becomes the workspace (the last one wins), then the files open. */
async function openDroppedPaths(paths: readonly string[]): Promise<void> {
  let folder: string | null = null;
  const files: string[] = [];
  for (const path of paths) {
    const kind = await readPathKind(path);
    if (kind === "directory") folder = path;
    else if (kind === "file") files.push(path);
  }
  if (folder !== null) await documentsPageHooks.openWorkspaceFolder(folder);
  await openDocumentPaths(files);
}

export async function showOpenDialog(): Promise<void> {
  const chosen = await dialog.open({
    multiple: true,
    filters: [{ name: "Supported files", extensions: [...SUPPORTED_FILE_EXTENSIONS] }],
  });
  if (typeof chosen === "string") await openDocumentPaths([chosen]);
  else if (Array.isArray(chosen)) await openDocumentPaths(chosen.filter((path) => typeof path === "string"));
}

function setDropOverlay(visible: boolean): void {
  el("drop-overlay").dataset.visible = String(visible);
}

export function handleDragDrop(payload: DragDropPayload): void {
  if (payload.type === "enter" || payload.type === "over") {
    setDropOverlay(true);
    return;
  }
  setDropOverlay(false);
  if (payload.type === "drop" && Array.isArray(payload.paths)) void openDroppedPaths(payload.paths);
}

export async function listenFileDrop(): Promise<void> {
  if (!hasNativeBridge()) {
    console.warn("Opening dropped files needs the window shell.");
    return;
  }
  try {
    await getCurrentWindow().onDragDropEvent(handleDragDrop);
  } catch (error) {
    console.warn("Opening dropped files needs the window shell.", error);
  }
}

/** The second launches' lists, each opened after the one before. */
let handedOver: Promise<void> = Promise.resolve();

/**
 * Opens the files of each second launch, one list after the other in the
 * order they came. Called once the start's own tabs are in place: the shell
 * keeps a second launch's files for this window until it listens, so the
 * ones sent while the page was starting come now, after those.
 */
export async function listenOpenFiles(): Promise<void> {
  if (!hasNativeBridge()) {
    console.warn("Opening files of a second launch needs the window shell.");
    return;
  }
  try {
    await listen<{ paths?: unknown }>("open-files", (event) => {
      const paths = event.payload?.paths;
      if (!Array.isArray(paths)) return;
      const files = paths.filter((path): path is string => typeof path === "string");
      handedOver = handedOver.then(() => openDocumentPaths(files)).catch((error: unknown) => console.warn("Failed to open a second launch's files.", error));
    });
  } catch (error) {
    console.warn("Opening files of a second launch needs the window shell.", error);
  }
}

// What the documents tell and ask of a subsystem that follows what the
// window shows of its tabs (the Markdown view): the element the tab bar
// holds for a tab's button, the built-in guide tab's title, and a notice
// each time the bar is drawn anew or the compare view opens or closes. The
// documents import no such subsystem: it connects here when the page starts.
import { ListenerList, type EditorTab } from "../editor";

export const shownTabsHooks = {
  /** The element the bar holds for a tab's button: the button itself, or a wrapper around it. */
  tabBarItem: (_tab: EditorTab, button: HTMLElement): HTMLElement => button,
  /** The built-in guide tab's title in the interface language. */
  guideTabTitle: (): string => "",
};

export function connectShownTabs(hooks: Partial<typeof shownTabsHooks>): void {
  Object.assign(shownTabsHooks, hooks);
}

/** What changed in what the window shows: the tab bar was drawn anew, or the compare view opened or closed. */
export type ShownTabsChange = "tab-bar" | "compare-view";

const listeners = new ListenerList<[ShownTabsChange]>();

/** Subscribes to every change of what the window shows of the tabs; answers the unsubscribe. */
export function onShownTabsChange(listener: (change: ShownTabsChange) => void): () => void {
  return listeners.add(listener);
}

export function tellShownTabsChange(change: ShownTabsChange): void {
  listeners.tell(change);
}

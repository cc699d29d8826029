// The eye button of the explorer: whether folders on the ignore list show.
import { el, createIcon, writeStoredText } from "../ui";
import { getTooltipText } from "../settings";
import { explorerState } from "./state";

/** Stores the choice and shows it on the button. */
export function applyIgnoredFoldersToggle(): void {
  const shown = explorerState.showIgnoredFolders;
  writeStoredText("editor.showIgnoredFolders", String(shown));
  const button = el("toggle-ignored-folders");
  button.dataset.active = String(shown);
  const tooltipKey = shown ? "hideIgnoredFolders" : "showIgnoredFolders";
  button.dataset.tooltipKey = tooltipKey;
  button.setAttribute("aria-label", getTooltipText(tooltipKey));
  const icon = createIcon(shown ? "eye" : "eye-off");
  if (icon) button.replaceChildren(icon);
}


// The behaviour settings as the editor reads them, at every keystroke.
import { settingsState, type BehaviorSettings } from "../ui";

export function behavior(): BehaviorSettings {
  return settingsState.behaviorSettings;
}

/** One tab with the "tabs" indent style, else four spaces. */
export function getIndentUnit(): string {
  return behavior().indentStyle === "tabs" ? "\t" : "    ";
}

export function isWrapMode(): boolean {
  return behavior().lineWrap === "wrap";
}

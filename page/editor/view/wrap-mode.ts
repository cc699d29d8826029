// Whether long lines wrap (the behaviour setting `lineWrap`).
import { settingsState } from "../settings-state";

export function isWrapMode(): boolean {
  return settingsState.behaviorSettings.lineWrap === "wrap";
}

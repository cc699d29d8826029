// Whether long lines wrap (the behaviour setting `lineWrap`).
import { settingsState } from "../../ui";

export function isWrapMode(): boolean {
  return settingsState.behaviorSettings.lineWrap === "wrap";
}

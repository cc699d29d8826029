// Whether long lines wrap (the behaviour setting `lineWrap`).
import { settingsState } from "../../settings";

export function isWrapMode(): boolean {
  return settingsState.behaviorSettings.lineWrap === "wrap";
}

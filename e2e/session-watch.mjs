// Watching the session store: a page script that counts the page's full
// session saves as the bridge carries them (window.__saves.sent, .answered,
// and .open: the ids of those sent and not answered yet), and the store's
// tabs as the next start would get them.
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { join } from "node:path";
import { buildDir, profileEnv, until } from "./harness.mjs";

const invokeBinary = join(buildDir, "native/nebri-invoke");

/** The session's tabs as the next start gets them, read by a process of its own. */
export function storedTabs(profile) {
  const reply = execFileSync(invokeBinary, ["saved_app_state"], { env: profileEnv(profile), encoding: "utf8", maxBuffer: 1 << 28 });
  return JSON.parse(reply).sessionTabs;
}

/** Waits until the store's first tab holds `text`. */
export async function waitForStoredText(profile, text) {
  const last = await until(() => storedTabs(profile)[0]?.text, (stored) => stored === text);
  assert.ok(last === text, `stored text ends ${JSON.stringify(last?.slice(-40))}, expected ${JSON.stringify(text.slice(-40))}`);
}

export const WATCH_SAVES = `
  window.__saves = { sent: 0, answered: 0, open: new Set() };
  document.addEventListener("nebri:call", (event) => {
    const found = /^\\{"id":(\\d+),"command":"save_open_file_session"/.exec(String(event.detail).slice(0, 80));
    if (found) { window.__saves.sent += 1; window.__saves.open.add(Number(found[1])); }
  }, true);
  document.addEventListener("nebri:reply", (event) => {
    const found = /^\\{"id":(\\d+)/.exec(String(event.detail));
    if (found && window.__saves.open.delete(Number(found[1]))) window.__saves.answered += 1;
  }, true);`;

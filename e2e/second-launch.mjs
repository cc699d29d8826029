// A second launch as a test sees it: it ends only once the running instance
// has put its files in the page, so a test that holds that page back waits
// for the launch to reach the instance instead of for its end.
import assert from "node:assert/strict";
import { readFileSync } from "node:fs";
import { join } from "node:path";
import { runEditor, until } from "./harness.mjs";

/** The running instance's socket for `profile`. */
export const instanceSocket = (profile) => join(profile.runtime, "com.nebri.desktop", "instance.sock");

/** The connections the running instance has accepted on `socket` and still holds open (from /proc/net/unix). */
export function acceptedLaunches(socket) {
  return readFileSync("/proc/net/unix", "utf8")
    .split("\n")
    .map((line) => line.trim().split(/\s+/))
    .filter((fields) => fields[5] === "03" && fields[7] === socket).length;
}

/**
 * A second launch with `args`; resolves { exit } (the promise of its exit
 * code) once the running instance holds its connection or the launch ended.
 */
export async function launchReachingFirst(profile, args) {
  let ended = false;
  const exit = runEditor(profile, args).finally(() => (ended = true));
  assert.ok(await until(() => ended || acceptedLaunches(instanceSocket(profile)) > 0), "the second launch never reached the first");
  return { exit };
}

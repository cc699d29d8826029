// Starts e2e/loopback_server.py for a test and reads the test build's
// online settings (written by scripts/online-test-settings.sh).
import { spawn } from "node:child_process";
import { existsSync, mkdirSync, mkdtempSync, readFileSync, renameSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { dirname, join } from "node:path";
import { buildDir, makeProfile, repoRoot, startEditor, waitFor } from "./harness.mjs";

/**
 * The loopback port, signing key and test authority the build was made
 * with, or null when the build points at the maker's sites. They are kept
 * beside the authority the build trusts (`caFolder`), wherever that is.
 */
export function onlineTestSettings() {
  const cache = join(buildDir, "CMakeCache.txt");
  if (!existsSync(cache)) return null;
  const built = readFileSync(cache, "utf8");
  const roots = /^NEBRI_EXTRA_ROOTS:FILEPATH=(.+)$/m.exec(built);
  const file = roots && join(dirname(roots[1]), "settings.json");
  if (!file || !existsSync(file)) return null;
  const settings = JSON.parse(readFileSync(file, "utf8"));
  const site = /^NEBRI_EDITOR_SITE:STRING=(.*)$/m.exec(built);
  return site && site[1] === settings.base ? settings : null;
}

/**
 * Starts the server; resolves { base, port, setRoutes, requests, stop }.
 * Options: port (0: any), contactKey, tls ({ cert, key }).
 */
export async function startLoopbackServer({ port = 0, contactKey, tls, routes = {} } = {}) {
  const folder = mkdtempSync(join(tmpdir(), "nebri-loopback-"));
  const script = join(folder, "routes.json");
  const log = join(folder, "requests.jsonl");
  const setRoutes = (table) => {
    writeFileSync(`${script}.tmp`, JSON.stringify({ routes: table }));
    renameSync(`${script}.tmp`, script);
  };
  setRoutes(routes);
  const args = [join(repoRoot, "e2e/loopback_server.py"), "--script", script, "--log", log, "--port", String(port), "--lifetime", "600"];
  if (contactKey) args.push("--contact-key", contactKey);
  if (tls) args.push("--tls", tls.cert, tls.key);
  const child = spawn("python3", args, { stdio: ["ignore", "pipe", "inherit"] });
  const listening = await new Promise((resolvePort, reject) => {
    let output = "";
    child.stdout.on("data", (chunk) => {
      output += chunk;
      const found = /port (\d+)/.exec(output);
      if (found) resolvePort(Number(found[1]));
    });
    child.on("exit", (code) => reject(new Error(`loopback server exited with ${code}`)));
  });
  return {
    port: listening,
    base: `${tls ? "https" : "http"}://127.0.0.1:${listening}`,
    setRoutes,
    requests: () =>
      existsSync(log)
        ? readFileSync(log, "utf8").split("\n").filter(Boolean).map((line) => JSON.parse(line))
        : [],
    stop: () => {
      child.kill("SIGTERM");
      rmSync(folder, { recursive: true, force: true });
    },
  };
}

/**
 * An `xdg-open` first on the search path of `profile` that only records
 * its arguments, one per line; `opened()` reads them back.
 */
export function recordingXdgOpen(profile) {
  const bin = join(profile.root, "bin");
  const log = join(profile.root, "xdg-open.log");
  mkdirSync(bin, { recursive: true });
  writeFileSync(join(bin, "xdg-open"), `#!/bin/sh\nprintf '%s\\n' "$@" >> '${log}'\n`, { mode: 0o755 });
  return {
    env: { PATH: `${bin}:${process.env.PATH}` },
    opened: () => (existsSync(log) ? readFileSync(log, "utf8").split("\n").filter(Boolean) : []),
  };
}

/**
 * A test build's editor with its sites' loopback server on the build's
 * port, answering `routes` from the start; resolves { server, driver,
 * profile, opened, restart, stop }.
 * `restart` stops the editor and starts it again on the same profile;
 * `opened` lists what the editor handed to `xdg-open`.
 */
export async function startOnlineEditor(settings, routes = {}) {
  const server = await startLoopbackServer({ port: settings.port, contactKey: settings.signingKey, routes });
  const profile = makeProfile();
  const xdgOpen = recordingXdgOpen(profile);
  let session;
  const launch = async () => {
    session = await startEditor(profile, { env: xdgOpen.env, waitForStart: true });
    await waitFor(session.driver, "return document.readyState === 'complete' && !!document.getElementById('app-update-dot')");
  };
  try {
    await launch();
  } catch (error) {
    await session?.stop();
    server.stop();
    profile.remove();
    throw error;
  }
  const editor = {
    server,
    profile,
    opened: xdgOpen.opened,
    driver: session.driver,
    restart: async () => {
      await session.stop();
      await launch();
      editor.driver = session.driver;
    },
    stop: async () => {
      await session?.stop();
      server.stop();
      profile.remove();
    },
  };
  return editor;
}

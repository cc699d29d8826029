// Starts e2e/loopback_server.py for a test and reads the test build's
// online settings (written by scripts/online-test-settings.sh).
import { spawn } from "node:child_process";
import { existsSync, mkdtempSync, readFileSync, renameSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { buildDir, makeProfile, repoRoot, startEditor, waitFor } from "./harness.mjs";

/**
 * The loopback port, signing key and test authority the build was made
 * with, or null when the build points at the maker's sites.
 */
export function onlineTestSettings() {
  const file = join(buildDir, "online-test/settings.json");
  const cache = join(buildDir, "CMakeCache.txt");
  if (!existsSync(file) || !existsSync(cache)) return null;
  const settings = JSON.parse(readFileSync(file, "utf8"));
  const built = /^NEBRI_EDITOR_SITE:STRING=(.*)$/m.exec(readFileSync(cache, "utf8"));
  return built && built[1] === settings.base ? settings : null;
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
 * A test build's editor with its sites' loopback server on the build's
 * port; resolves { server, driver, stop }.
 */
export async function startOnlineEditor(settings) {
  const server = await startLoopbackServer({ port: settings.port, contactKey: settings.signingKey });
  const profile = makeProfile();
  let session;
  try {
    session = await startEditor(profile);
    await waitFor(session.driver, "return document.readyState === 'complete'");
  } catch (error) {
    await session?.stop();
    server.stop();
    profile.remove();
    throw error;
  }
  const stop = async () => {
    await session.stop();
    server.stop();
    profile.remove();
  };
  return { server, driver: session.driver, stop };
}

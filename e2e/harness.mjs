// Starts the built editor in a real window through WebKitWebDriver, with a
// home folder of its own, and hands the test a selenium driver.
import { spawn } from "node:child_process";
import { mkdtempSync, mkdirSync, rmSync, chmodSync } from "node:fs";
import { createServer } from "node:net";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";
import { after, before } from "node:test";
import { By, Builder } from "selenium-webdriver";
import { editorPids, profilePids } from "./processes.mjs";
import { describeStuckStart } from "./start-diagnosis.mjs";

export const repoRoot = resolve(import.meta.dirname, "..");
// The test build (scripts/build-test.sh) unless NEBRI_BUILD_DIR names another.
export const buildDir = resolve(process.env.NEBRI_BUILD_DIR || join(repoRoot, "build-test"));
export const editorBinary = join(buildDir, "native/src/shell/nebri");

function freePort() {
  return new Promise((resolvePort, reject) => {
    const server = createServer();
    server.listen(0, "127.0.0.1", () => {
      const { port } = server.address();
      server.close(() => resolvePort(port));
    });
    server.on("error", reject);
  });
}

/** A home folder with its own XDG folders, removed by `remove`. */
export function makeProfile() {
  const root = mkdtempSync(join(tmpdir(), "nebri-e2e-"));
  const profile = {
    root,
    home: join(root, "home"),
    config: join(root, "home/.config"),
    data: join(root, "home/.local/share"),
    runtime: join(root, "run"),
    remove: () => rmSync(root, { recursive: true, force: true }),
  };
  for (const folder of [profile.home, profile.config, profile.data, profile.runtime]) mkdirSync(folder, { recursive: true });
  chmodSync(profile.runtime, 0o700);
  return profile;
}

export function profileEnv(profile) {
  return {
    ...process.env,
    HOME: profile.home,
    XDG_CONFIG_HOME: profile.config,
    XDG_DATA_HOME: profile.data,
    XDG_CACHE_HOME: join(profile.home, ".cache"),
    XDG_RUNTIME_DIR: profile.runtime,
    NO_AT_BRIDGE: "1",
    WEBKIT_DISABLE_COMPOSITING_MODE: "1",
  };
}

async function waitForDriver(port, child) {
  const listening = await until(async () => {
    // Its port taken before it bound it, the driver ends at once.
    if (child.exitCode !== null) throw new PortTaken(`WebKitWebDriver exited with ${child.exitCode}`);
    try {
      return (await fetch(`http://127.0.0.1:${port}/status`)).ok;
    } catch {
      return false; // not listening yet
    }
  });
  if (!listening) throw new Error("WebKitWebDriver did not start");
}

async function waitProfileGone(profile) {
  const startedAt = performance.now();
  while (profilePids(profile).length > 0 && performance.now() - startedAt < WAIT_LIMIT_MS) {
    await new Promise((resolveWait) => setTimeout(resolveWait, 10));
  }
}

async function killProfileProcesses(profile) {
  for (const pid of profilePids(profile)) {
    try {
      process.kill(pid, "SIGKILL");
    } catch {
      // already gone
    }
  }
  await waitProfileGone(profile);
}

async function endProfileProcesses(profile) {
  await waitProfileGone(profile);
  await killProfileProcesses(profile);
}

/**
 * A start that lost a loopback port to another program between the moment
 * it was found free and the moment it was bound: the driver's own port, or
 * the port WebKitWebDriver picks for the editor's inspector server (the
 * editor then runs, but the driver can never reach it). On a busy machine
 * some other process takes such a port now and then; the start is tried
 * again with new ports.
 */
class PortTaken extends Error {}
const START_ATTEMPTS = 5;
const INSPECTOR_PORT_TAKEN = /Failed to start remote inspector server[^\n]*Address already in use/;

/**
 * Starts the editor with `args` for `profile` (`env` adds to or replaces
 * the profile's environment). Returns { driver, stop }.
 * `stop` ends the session and the driver's whole process group.
 * With `waitForStart`, returns once the page's start has shown the window
 * (see `waitForStart`): a test that sends "open-files" itself asks for it.
 */
export async function startEditor(profile, options = {}) {
  const session = await startEditorRetrying(profile, options);
  if (options.waitForStart) {
    await waitForStart(session.driver).catch(async (error) => {
      await session.stop().catch(() => undefined);
      throw error;
    });
  }
  return session;
}

/** Starts the editor, again with new ports while a port was taken. */
async function startEditorRetrying(profile, options) {
  for (let attempt = 1; ; attempt += 1) {
    try {
      return await startEditorOnce(profile, options);
    } catch (error) {
      if (!(error instanceof PortTaken) || attempt >= START_ATTEMPTS) throw error;
      // The editor of the failed start must be gone before the next one
      // starts, or that one would hand its files to it.
      await killProfileProcesses(profile);
    }
  }
}

async function startEditorOnce(profile, { args = [], cwd, env = {} } = {}) {
  const port = await freePort();
  const driverProcess = spawn("WebKitWebDriver", [`--port=${port}`, "--host=127.0.0.1"], {
    env: { ...profileEnv(profile), ...env },
    cwd: cwd ?? profile.home,
    detached: true,
    stdio: ["ignore", "ignore", "pipe"],
  });
  let driverLog = "";
  let inspectorPortTaken;
  const portTaken = new Promise((_, reject) => (inspectorPortTaken = reject));
  portTaken.catch(() => undefined);
  driverProcess.stderr.on("data", (chunk) => {
    driverLog += chunk;
    if (INSPECTOR_PORT_TAKEN.test(driverLog)) inspectorPortTaken(new PortTaken(`the editor's inspector port was taken: ${driverLog}`));
  });
  const killGroup = () => {
    try {
      process.kill(-driverProcess.pid, "SIGKILL");
    } catch {
      // already gone
    }
    // A program the driver started may still hold the pipe: let go of it so
    // the test process does not wait for it.
    driverProcess.stderr.destroy();
    driverProcess.unref();
  };
  try {
    await waitForDriver(port, driverProcess);
    const capabilities = {
      browserName: "nebri",
      "webkitgtk:browserOptions": { binary: editorBinary, args: ["--automation", ...args] },
    };
    // Without automation the session request never answers: bound it.
    let sessionTimer;
    const driver = await Promise.race([
      new Builder().usingServer(`http://127.0.0.1:${port}`).withCapabilities(capabilities).build(),
      portTaken,
      new Promise((_, reject) => {
        sessionTimer = setTimeout(() => {
          const running = editorPids(profile);
          const where = running.length > 0 ? `\n${describeStuckStart(profile, running)}` : "";
          reject(new Error(`no session (editor processes of this profile: ${running.join(", ") || "none"}): ${driverLog}${where}`));
        }, WAIT_LIMIT_MS);
      }),
    ]).finally(() => clearTimeout(sessionTimer));
    await driver.manage().setTimeouts({ script: WAIT_LIMIT_MS, implicit: 0 });
    const stop = async () => {
      let quitTimer;
      await Promise.race([
        driver.quit().catch(() => undefined),
        new Promise((r) => {
          quitTimer = setTimeout(r, 5000);
        }),
      ]);
      clearTimeout(quitTimer);
      killGroup();
      // The editor runs in a session of its own and saves once more as it
      // ends: stopped means its last process of this profile is gone.
      const stoppedAt = performance.now();
      while (editorPids(profile).length > 0 && performance.now() - stoppedAt < WAIT_LIMIT_MS) {
        await new Promise((resolveWait) => setTimeout(resolveWait, 10));
      }
      // A next start of this profile would hand its files to an editor still
      // ending and find no window of its own: say so here instead.
      const left = editorPids(profile);
      if (left.length > 0) throw new Error(`the editor did not end after its session was closed: ${left.join(", ")}`);
      // WebKit's helper processes follow the editor out a moment later and
      // write into the profile's data folder until then: the profile can be
      // removed once none is left. One that outstays the limit is killed.
      await endProfileProcesses(profile);
    };
    return { driver, stop, port };
  } catch (error) {
    killGroup();
    throw error;
  }
}

/** Calls a native command from the page; resolves {ok} or {error}. */
export async function invokeInPage(driver, command, args = {}) {
  return driver.executeAsyncScript(
    `const [command, args, done] = arguments;
     const reply = (body) => done(body);
     const id = Math.floor(Math.random() * 1e9);
     const onReply = (event) => {
       const message = JSON.parse(event.detail);
       if (message.id !== id) return;
       document.removeEventListener("nebri:reply", onReply);
       // A long string is fetched by the name the reply gives.
       if (message.text === true) {
         fetch("/answer-text/" + message.fetch).then((response) => response.text()).then(
           (text) => reply({ ok: text }), (error) => reply({ error: String(error) }));
         return;
       }
       // A long value as its JSON text follows in the next text event; its
       // long strings (null in that text) are fetched by the names the reply
       // gives, and put in their places.
       if (message.json === true) {
         document.addEventListener("nebri:reply-text", async (text) => {
           try {
             const names = message.strings ?? [];
             const strings = await Promise.all(names.map((name) => fetch("/answer-text/" + name).then((response) => response.text())));
             const value = JSON.parse(text.detail);
             (message.places ?? []).forEach((place, index) => {
               const holder = place.slice(0, -1).reduce((at, step) => at[step], value);
               holder[place[place.length - 1]] = strings[index];
             });
             reply({ ok: value });
           } catch (error) {
             reply({ error: String(error) });
           }
         }, { once: true });
         return;
       }
       reply("error" in message ? { error: message.error } : { ok: message.ok });
     };
     document.addEventListener("nebri:reply", onReply);
     document.dispatchEvent(new CustomEvent("nebri:call", { detail: JSON.stringify({ id, command, args }) }));`,
    command,
    args,
  );
}

/**
 * How long a wait looks before it gives up. Only a hang should reach it: a
 * busy machine makes the editor slow, never wrong, so no test waits on a
 * guess of how fast it is.
 */
export const WAIT_LIMIT_MS = 120000;

/**
 * Reads `read()` again and again until `done` holds for what it gave, and
 * returns the last value read, whether or not `done` held by `limitMs` (the
 * caller's assertion then names what was seen).
 */
export async function until(read, done = (value) => Boolean(value), limitMs = WAIT_LIMIT_MS) {
  const deadline = Date.now() + limitMs;
  for (;;) {
    const value = await read();
    if (done(value) || Date.now() > deadline) return value;
    await new Promise((r) => setTimeout(r, 50));
  }
}

/**
 * Waits until `condition` (a script returning a truthy value, given `args`)
 * holds, and returns that value. Every argument after the script goes to
 * the script: a wait with a limit of its own is `waitWithin`.
 */
export function waitFor(driver, script, ...args) {
  return waitWithin(driver, WAIT_LIMIT_MS, script, ...args);
}

/** As `waitFor`, giving up after `limitMs`. */
export async function waitWithin(driver, limitMs, script, ...args) {
  const last = await until(
    () => driver.executeScript(script, ...args).catch((error) => ({ scriptError: String(error) })),
    (value) => value && !value.scriptError,
    limitMs,
  );
  if (last && !last.scriptError) return last;
  throw new Error(`condition not met within ${limitMs} ms: ${script} (last: ${JSON.stringify(last)})`);
}

/**
 * Runs `script` (given `args`) again and again until `done` holds for its
 * answer, and returns that answer; fails with the last one read.
 */
export async function readUntil(driver, script, done, ...args) {
  const holds = (value) => value !== null && done(value);
  const last = await until(() => driver.executeScript(script, ...args).catch(() => null), holds);
  if (holds(last)) return last;
  throw new Error(`not met within ${WAIT_LIMIT_MS} ms: ${done} (last: ${JSON.stringify(last)?.slice(0, 2000)})`);
}

/**
 * Clicks the element `css` finds. A click that another element takes is
 * rethrown with what lies at the element's centre, so the failure names it.
 */
export async function clickOn(driver, css) {
  const element = await driver.findElement(By.css(css));
  try {
    await element.click();
  } catch (error) {
    if (error?.name !== "ElementClickInterceptedError") throw error;
    const seen = await driver
      .executeScript(
        `const box = arguments[0].getBoundingClientRect();
         const name = (node) => node.tagName.toLowerCase() + (node.id ? "#" + node.id : "") +
           (typeof node.className === "string" && node.className ? "." + node.className.trim().split(/\s+/).join(".") : "");
         return { box: [box.left, box.top, box.width, box.height],
                  at: document.elementsFromPoint(box.left + box.width / 2, box.top + box.height / 2).slice(0, 5).map(name) };`,
        element,
      )
      .catch((reason) => ({ unreadable: String(reason) }));
    error.message = `${error.message} click on ${css} taken; at its centre now: ${JSON.stringify(seen)}`;
    throw error;
  }
}

/** Runs the editor binary directly (a second launch), resolving its exit code. */
export function runEditor(profile, args, { cwd } = {}) {
  return new Promise((resolveRun) => {
    const child = spawn(editorBinary, args, { env: profileEnv(profile), cwd: cwd ?? profile.home, stdio: "ignore" });
    const timer = setTimeout(() => child.kill("SIGKILL"), WAIT_LIMIT_MS);
    child.on("exit", (code) => {
      clearTimeout(timer);
      resolveRun(code);
    });
  });
}

/** Switches the driver to the window whose page runs under `label`. */
export async function switchToLabel(driver, label) {
  // A window may still be loading its page: look again until it answers.
  const found = await until(async () => {
    for (const handle of await driver.getAllWindowHandles()) {
      try {
        await driver.switchTo().window(handle);
        const current = await driver.executeScript("return window.__nebriShell && window.__nebriShell.label");
        if (current === label) return handle;
      } catch {
        // closing or not ready yet
      }
    }
    return null;
  });
  if (found) return found;
  throw new Error(`no window ${label}`);
}

/**
 * Waits until the page's start has shown the window (its tabs, or none, in
 * place): its listeners are set then. A test that sends "open-files" itself
 * must wait for this first, since the event is dropped while the page does
 * not listen yet (a second launch's is held for the window instead).
 */
export function waitForStart(driver) {
  return waitFor(driver, "return performance.getEntriesByName('nebri-start-shown').length > 0");
}

/**
 * One editor for the tests of the surrounding describe block: started before
 * them with a home folder of its own, stopped and removed after them.
 */
export function sharedEditor() {
  const state = { profile: null, session: null };
  before(async () => {
    state.profile = makeProfile();
    state.session = await startEditor(state.profile, { waitForStart: true });
  });
  after(async () => {
    await state.session?.stop();
    state.profile?.remove();
  });
  return { driver: () => state.session.driver, profile: () => state.profile };
}

/** Picks the line-wrap setting ("wrap" or "scroll") as the settings menu does. */
export function chooseLineWrap(driver, value) {
  return driver.executeScript(
    `const select = document.getElementById("line-wrap-select");
     select.value = arguments[0];
     select.dispatchEvent(new Event("change", { bubbles: true }));`,
    value,
  );
}

/**
 * Replays a composition as WebKitGTK delivers it ("k", "か", "漢", then the
 * committed "漢字") into the text area that `areaSource` (script text) picks,
 * in place of its selection.
 */
export async function replayComposition(driver, areaSource = "document.activeElement") {
  await driver.executeScript(`
    const area = (() => ${areaSource})();
    area.focus();
    const fire = (type, init) => area.dispatchEvent(type.startsWith("composition")
      ? new CompositionEvent(type, { bubbles: true, ...init })
      : new InputEvent(type, { bubbles: true, cancelable: type === "beforeinput", ...init }));
    const put = (inputType, data, isComposing, from, to) => {
      fire("beforeinput", { inputType, data, isComposing });
      area.setRangeText(data ?? "", from, to, "end");
      fire("input", { inputType, data, isComposing });
    };
    const start = area.selectionStart;
    const end = area.selectionEnd;
    fire("compositionstart", { data: "" });
    let composed = "";
    for (const step of ["k", "か", "漢"]) {
      fire("compositionupdate", { data: step });
      // The first step takes the selection's place, later ones the composed text's.
      put("insertCompositionText", step, true, start, composed ? start + composed.length : end);
      composed = step;
    }
    put("deleteCompositionText", null, true, start, start + composed.length);
    put("insertFromComposition", "漢字", false, start, start);
    fire("compositionend", { data: "漢字" });`);
}

/** Page script text: opens `path` as the workspace through the toolbar button, its folder dialog answered without showing. */
export function folderDialogScript(path) {
  return `const hook = (event) => {
      const call = JSON.parse(event.detail);
      if (call.command !== "shell:dialog|open") return;
      event.stopImmediatePropagation();
      window.removeEventListener("nebri:call", hook, true);
      document.dispatchEvent(new CustomEvent("nebri:reply", { detail: JSON.stringify({ id: call.id, ok: ${JSON.stringify(path)} }) }));
    };
    window.addEventListener("nebri:call", hook, true);
    document.getElementById("open-folder").click();`;
}

export function openFolderByDialog(driver, path) {
  return driver.executeScript(folderDialogScript(path));
}

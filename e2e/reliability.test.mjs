// The user's text survives what a hostile world does to the editor: a
// damaged session store, an absurd state file, a crashed web process and a
// signal to the whole process group.
import { test } from "node:test";
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { readFileSync, readdirSync, statSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { By } from "selenium-webdriver";
import { buildDir, invokeInPage, makeProfile, profileEnv, startEditor, until, WAIT_LIMIT_MS, waitFor } from "./harness.mjs";
import { editorPids, processGroup, webProcessPids } from "./processes.mjs";
import { launchReachingFirst } from "./second-launch.mjs";

const invokeBinary = join(buildDir, "native/nebri-invoke");

/** Runs one command against the profile's store, as the editor would. */
function invoke(profile, command, args) {
  return execFileSync(invokeBinary, [command, JSON.stringify(args)], { env: profileEnv(profile), encoding: "utf8" }).trim();
}

const sessionDir = (profile) => join(profile.config, "com.nebri.desktop", "editor-session");
const stateFile = (profile) => join(profile.config, "com.nebri.desktop", "editor-state.json");

const untitled = (id, text) => ({ id, title: "Untitled", text, savedText: "", lineEnding: "\n", savedLineEnding: "\n", encoding: "utf-8", savedEncoding: "utf-8" });

function saveTabs(profile, tabs) {
  const reply = invoke(profile, "save_open_file_session", {
    paths: [],
    activePath: null,
    tabs,
    tabOrder: tabs.map((tab) => tab.id),
    activeTabId: tabs[0].id,
  });
  assert.equal(reply, "null");
}

const TABS_SCRIPT = `return [...document.querySelectorAll('#tab-list button.tab')].map((tab) => tab.querySelector('.tab-title').textContent);`;

/** Every tab's title and text, read by showing each tab in turn. */
async function tabsWithTexts(driver, count) {
  await waitFor(driver, `return document.querySelectorAll('#tab-list button.tab').length === ${count}`);
  const titles = await driver.executeScript(TABS_SCRIPT);
  const seen = [];
  for (let index = 0; index < titles.length; index += 1) {
    const buttons = await driver.findElements(By.css("#tab-list button.tab"));
    await buttons[index].click();
    await waitFor(driver, `return document.querySelectorAll('#tab-list button.tab')[${index}].dataset.active === 'true'`);
    seen.push({ title: titles[index], text: await driver.executeScript("return document.getElementById('editor').value") });
  }
  return seen;
}

async function waitUntil(check, what) {
  assert.ok(await until(check), `never happened: ${what}`);
}

test("a damaged manifest and a repeated tab id lose no text", async (t) => {
  const damages = [
    ["empty", (manifest) => writeFileSync(manifest, "")],
    ["truncated", (manifest) => writeFileSync(manifest, readFileSync(manifest, "utf8").slice(0, 20))],
  ];
  for (const [name, damage] of damages) {
    await t.test(name, async () => {
      const profile = makeProfile();
      saveTabs(profile, [untitled("u", "only copy"), untitled("v", "second text")]);
      damage(join(sessionDir(profile), "manifest.json"));
      const editor = await startEditor(profile);
      try {
        const tabs = await tabsWithTexts(editor.driver, 2);
        assert.deepEqual(tabs, [
          { title: "Untitled", text: "only copy" },
          { title: "Untitled", text: "second text" },
        ]);
      } finally {
        await editor.stop();
      }
      // The saves of that run kept them: they come back once more.
      const state = JSON.parse(invoke(profile, "saved_app_state", {}));
      assert.deepEqual(state.sessionTabs.map((tab) => tab.text), ["only copy", "second text"]);
      profile.remove();
    });
  }

  await t.test("repeated id", async () => {
    const profile = makeProfile();
    saveTabs(profile, [untitled("a", "first text"), untitled("b", "second text")]);
    const manifestPath = join(sessionDir(profile), "manifest.json");
    writeFileSync(manifestPath, readFileSync(manifestPath, "utf8").replace('"id":"b"', '"id":"a"'));
    const editor = await startEditor(profile);
    try {
      assert.deepEqual(await tabsWithTexts(editor.driver, 2), [
        { title: "Untitled", text: "first text" },
        { title: "Untitled", text: "second text" },
      ]);
    } finally {
      await editor.stop();
    }
    profile.remove();
  });
});

test("a state file with an absurd window size or position still gives a working window", async () => {
  const profile = makeProfile();
  saveTabs(profile, [untitled("u", "still here")]);
  writeFileSync(stateFile(profile), JSON.stringify({ windowWidth: 40000, windowHeight: 32767, windowX: 29999, windowY: 10 }));
  const editor = await startEditor(profile);
  try {
    await waitFor(editor.driver, "return document.getElementById('editor').value === 'still here'");
    const size = await editor.driver.executeScript("return [window.outerWidth, window.outerHeight, window.screenX]");
    assert.ok(size[0] <= 1280 && size[1] <= 800 && size[2] < 1280, `window ${size}`);
  } finally {
    await editor.stop();
  }
  const stored = JSON.parse(readFileSync(stateFile(profile), "utf8"));
  assert.ok(stored.windowWidth <= 1280 && stored.windowHeight <= 800 && stored.windowX < 1280, JSON.stringify(stored));
  profile.remove();
});

test("a crashed web process gives the page and its tabs back", async () => {
  const profile = makeProfile();
  saveTabs(profile, [untitled("u", "before the crash")]);
  const manifestPath = join(sessionDir(profile), "manifest.json");
  const editor = await startEditor(profile);
  try {
    await waitFor(editor.driver, "return document.getElementById('editor').value === 'before the crash'");
    // The page's first save after its start has begun; a call behind it
    // answers once it is on disk.
    await waitFor(editor.driver, "return document.querySelector('.editor-area').dataset.sessionSaveMode === 'view'");
    await invokeInPage(editor.driver, "path_kind", { path: "/" });
    const pages = webProcessPids(profile);
    assert.ok(pages.length > 0, "a web process runs");
    const before = statSync(manifestPath, { bigint: true }).mtimeNs;
    // The driver's session ends with the web process, so the page that comes
    // back is seen through what it does: a new web process, and the first
    // save of a restored session, which names the tab with its text.
    for (const pid of pages) process.kill(pid, "SIGKILL");
    await waitUntil(() => webProcessPids(profile).some((pid) => !pages.includes(pid)), "a new web process");
    await waitUntil(() => statSync(manifestPath, { bigint: true }).mtimeNs !== before, "the restored page saves");
    const state = JSON.parse(invoke(profile, "saved_app_state", {}));
    assert.deepEqual(state.sessionTabs.map((tab) => tab.text), ["before the crash"]);
  } finally {
    await editor.stop();
  }
  profile.remove();
});

// Files handed over while the page is dead are kept for the page that comes
// back. The new web process is stopped as soon as it is seen, so its page
// cannot have loaded when the second launch hands the file over.
test("a second launch while a crashed page comes back: its file opens in the new page", async () => {
  const profile = makeProfile();
  saveTabs(profile, [untitled("u", "before the crash")]);
  const file = join(profile.home, "handed.txt");
  writeFileSync(file, "handed over during the reload\n");
  const editor = await startEditor(profile, { waitForStart: true });
  let stopped = null;
  try {
    const pages = webProcessPids(profile);
    assert.ok(pages.length > 0, "a web process runs");
    for (const pid of pages) process.kill(pid, "SIGKILL");
    // Looked for without a pause between looks: the new process must not get
    // as far as its page.
    const limit = Date.now() + WAIT_LIMIT_MS;
    while (stopped === null && Date.now() < limit) {
      stopped = webProcessPids(profile).find((pid) => !pages.includes(pid)) ?? null;
      if (stopped === null) await new Promise((resolve) => setImmediate(resolve));
    }
    assert.ok(stopped !== null, "no new web process");
    process.kill(stopped, "SIGSTOP");
    // The launch ends once the new page has the file: here it only reaches
    // the instance while the page is held.
    const { exit } = await launchReachingFirst(profile, [file]);
    process.kill(stopped, "SIGCONT");
    stopped = null;
    assert.equal(await exit, 0, "the second launch did not report its file opened");
    const holdsFile = () => {
      const state = JSON.parse(invoke(profile, "saved_app_state", {}));
      return (state.sessionTabs ?? []).some((tab) => tab.path === file);
    };
    await waitUntil(holdsFile, "the new page opens the handed-over file");
    const state = JSON.parse(invoke(profile, "saved_app_state", {}));
    assert.deepEqual(state.sessionTabs.map((tab) => tab.path ?? tab.text), ["before the crash", file]);
  } finally {
    if (stopped !== null) process.kill(stopped, "SIGCONT");
    await editor.stop();
  }
  profile.remove();
});

test("a signal to the editor's process group right after typing loses nothing", async (t) => {
  for (const signal of ["SIGTERM", "SIGHUP"]) {
    await t.test(signal, async () => {
      const profile = makeProfile();
      saveTabs(profile, [untitled("u", "")]);
      const editor = await startEditor(profile);
      try {
        await waitFor(editor.driver, "return document.querySelectorAll('#tab-list button.tab').length === 1");
        await editor.driver.findElement(By.css("#editor")).sendKeys("typed just now");
        await waitFor(editor.driver, "return document.getElementById('editor').value === 'typed just now'");
        // At once, inside the session save's delay.
        const [first] = editorPids(profile);
        // The launcher split from the editor before any library's start made
        // a thread: a fork beside one could hand the editor a lock held for good.
        assert.equal(readdirSync(`/proc/${first}/task`).length, 1, "the launcher runs one thread");
        process.kill(-processGroup(first), signal);
        await waitUntil(() => editorPids(profile).length === 0, "the editor ends");
      } finally {
        await editor.stop();
      }
      const state = JSON.parse(invoke(profile, "saved_app_state", {}));
      assert.deepEqual(state.sessionTabs.map((tab) => tab.text), ["typed just now"]);
      profile.remove();
    });
  }
});

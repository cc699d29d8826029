// The start of the window as a person meets it: the stored session and the
// file named at launch come back together, each tab with its own text, and
// the window answers its shortcuts from the first moment it shows a tab.
import { test } from "node:test";
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { existsSync, mkdirSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { By, Key } from "selenium-webdriver";
import { buildDir, invokeInPage, makeProfile, profileEnv, startEditor, until, waitFor, waitForStart } from "./harness.mjs";
import { chord } from "./editor-input.mjs";
import { startPrivateDisplay } from "./private-display.mjs";
import { editorPids, profilePids } from "./processes.mjs";
import { acceptedLaunches, instanceSocket, launchReachingFirst } from "./second-launch.mjs";

/** The tab bar and what the editor shows of the active tab. */
const VIEW_SCRIPT = `
  const tabs = [...document.querySelectorAll("#tab-list button.tab")];
  const titleOf = (tab) => tab.querySelector(".tab-title").textContent;
  const active = tabs.find((tab) => tab.dataset.active === "true");
  return {
    titles: tabs.map(titleOf),
    active: active ? titleOf(active) : null,
    text: document.getElementById("editor").value,
    loading: document.getElementById("editor-render-loader").dataset.visible === "true",
  };`;

async function waitForView(driver, check) {
  const last = await until(() => driver.executeScript(VIEW_SCRIPT).catch(() => null), (seen) => seen && check(seen));
  if (last && check(last)) return last;
  assert.fail(`the window never showed it; last seen: ${JSON.stringify(last)}`);
}

async function showTitle(driver, title, text) {
  await driver.findElement(By.xpath(`//button[contains(@class,'tab')][.//span[@class='tab-title' and text()='${title}']]`)).click();
  return waitForView(driver, (seen) => seen.active === title && seen.text === text && !seen.loading);
}

const lines = (name, count) => Array.from({ length: count }, (_, line) => `${name} line ${line + 1}`).join("\n") + "\n";

test("a restored session and a new file named at launch: the file is shown after the restored tabs, each of which comes back exactly when chosen", async () => {
  const profile = makeProfile();
  const work = join(profile.root, "work");
  mkdirSync(work);
  const texts = { "a.txt": lines("a", 300), "b.txt": lines("b", 50), "c.txt": lines("c", 200) };
  const path = (name) => join(work, name);
  for (const [name, text] of Object.entries(texts)) writeFileSync(path(name), text);
  const typed = `typed ${texts["a.txt"]}`;

  let editor = await startEditor(profile, { args: [path("a.txt"), path("b.txt")] });
  try {
    const { driver } = editor;
    await waitForView(driver, (seen) => seen.titles.length === 2 && seen.text === texts["b.txt"] && !seen.loading);
    await showTitle(driver, "a.txt", texts["a.txt"]);
    await driver.findElement(By.css("#editor")).sendKeys(Key.CONTROL, Key.HOME, Key.CONTROL);
    await driver.actions().sendKeys("typed ").perform();
    await waitForView(driver, (seen) => seen.text === typed);
    const stored = await until(
      async () => (await invokeInPage(driver, "saved_app_state")).ok,
      (state) => state?.sessionTabs?.some((tab) => tab.text === typed) && state.sessionTabs.length === 2,
    );
    assert.ok(stored?.sessionTabs?.some((tab) => tab.text === typed), "the store holds the typed text");
  } finally {
    await editor.stop();
  }

  try {
    editor = await startEditor(profile, { args: [path("c.txt")] });
    const { driver } = editor;
    const seen = await waitForView(driver, (view) => view.titles.length === 3 && view.text === texts["c.txt"] && !view.loading);
    assert.deepEqual(seen.titles, ["a.txt", "b.txt", "c.txt"]);
    assert.equal(seen.active, "c.txt");
    await showTitle(driver, "b.txt", texts["b.txt"]);
    await showTitle(driver, "a.txt", typed);
    await showTitle(driver, "c.txt", texts["c.txt"]);
  } finally {
    await editor.stop();
    profile.remove();
  }
});

test("the find panel opens by its shortcut as soon as the named file is shown", async () => {
  const profile = makeProfile();
  const file = join(profile.home, "find.txt");
  writeFileSync(file, "needle one needle two\n");
  const editor = await startEditor(profile, { args: [file] });
  try {
    const { driver } = editor;
    await waitForView(driver, (seen) => seen.active === "find.txt" && seen.text.startsWith("needle"));
    await chord(driver, [Key.CONTROL], "f");
    await waitFor(driver, `const panel = document.getElementById("replace-panel"); return (!panel.hidden && panel.dataset.mode === "find" && document.activeElement?.id === "replace-find") || null`);
    await driver.findElement(By.css("#replace-find")).sendKeys("two", Key.ENTER);
    const caret = await until(
      () => driver.executeScript(`return document.getElementById("editor").selectionEnd;`),
      (end) => end === "needle one needle two".length,
    );
    assert.equal(caret, "needle one needle two".length, "Enter in the find field goes to the match");
  } finally {
    await editor.stop();
    profile.remove();
  }
});

/** Runs one command against the profile's store through nebri-invoke, as the editor would (its arguments on standard input). */
function invokeStore(profile, command, args = {}) {
  const output = execFileSync(join(buildDir, "native/nebri-invoke"), [command, "-"], {
    env: profileEnv(profile),
    input: JSON.stringify(args),
    encoding: "utf8",
    maxBuffer: 64 * 1024 * 1024,
  });
  return JSON.parse(output);
}

test("a restored session whose unsaved tab is long comes back exact: its text, its caret, and the text a key then saves", async () => {
  const profile = makeProfile();
  // Long enough that its texts are handed to the page apart from the rest of
  // the stored state; every kind of character JSON would have to escape.
  const line = (n) => `${n}\tgr\u00fc\u00df "quoted" back\\slash \u65e5\u672c \u{1f600} </script> \u2028${"x".repeat(n % 37)}`;
  const text = Array.from({ length: 1200 }, (_, n) => line(n)).join("\n");
  const savedText = Array.from({ length: 1200 }, (_, n) => line(n + 1)).join("\n");
  const caret = text.indexOf("\n", Math.floor(text.length / 2));
  const tab = (id, tabText, saved, selection) => ({
    id, title: "Untitled", text: tabText, savedText: saved, lineEnding: "\n", savedLineEnding: "\n",
    encoding: "utf-8", savedEncoding: "utf-8", selectionStart: selection, selectionEnd: selection,
  });
  const tabs = [tab("long", text, savedText, caret), tab("short", "small text", "", 3)];
  assert.equal(invokeStore(profile, "save_open_file_session", { paths: [], activePath: null, tabs, tabOrder: ["long", "short"], activeTabId: "long" }), null);

  const editor = await startEditor(profile);
  try {
    const { driver } = editor;
    const seen = await waitForView(driver, (view) => view.titles.length === 2 && view.text === text && !view.loading);
    assert.equal(seen.active, "Untitled");
    const selection = await until(
      () => driver.executeScript(`const e = document.getElementById("editor"); return [e.selectionStart, e.selectionEnd];`),
      (range) => range[0] === caret && range[1] === caret,
    );
    assert.deepEqual(selection, [caret, caret], "the caret comes back where it was");
    await driver.actions().sendKeys("Z").perform();
    const typed = `${text.slice(0, caret)}Z${text.slice(caret)}`;
    const stored = await until(
      () => invokeStore(profile, "saved_app_state").sessionTabs,
      (stored) => stored?.find((entry) => entry.id === "long")?.text === typed,
    );
    const long = stored.find((entry) => entry.id === "long");
    assert.ok(long.text === typed, "the store holds the restored text with the key typed at its caret");
    assert.ok(long.savedText === savedText, "and the saved text as it was");
    assert.deepEqual(stored.find((entry) => entry.id === "short")?.text, "small text");
  } finally {
    await editor.stop();
    profile.remove();
  }
});

test("a file of 3 MiB named at launch after another: the question comes first, and Cancel leaves the other one shown", async () => {
  const profile = makeProfile();
  const small = join(profile.home, "small.txt");
  writeFileSync(small, "small\n");
  writeFileSync(join(profile.home, "big.log"), Buffer.alloc(3 * 1024 * 1024, 0x61));
  const editor = await startEditor(profile, { args: [small, join(profile.home, "big.log")] });
  try {
    const { driver } = editor;
    await waitFor(driver, `return document.getElementById("large-file-modal").hidden ? null : true`);
    assert.equal(await driver.executeScript(`return document.getElementById("large-file-details").textContent`), "big.log / 3.00 MB");
    assert.deepEqual((await driver.executeScript(VIEW_SCRIPT)).titles, ["small.txt"]);
    await driver.findElement(By.css("#large-file-cancel")).click();
    await waitFor(driver, `return document.getElementById("large-file-modal").hidden || null`);
    const seen = await waitForView(driver, (view) => view.text === "small\n" && !view.loading);
    assert.deepEqual([seen.titles, seen.active], [["small.txt"], "small.txt"]);
  } finally {
    await editor.stop();
    profile.remove();
  }
});

const QUESTION_SCRIPT = `const modal = document.getElementById("large-file-modal");
  return modal.hidden ? null : document.getElementById("large-file-details").textContent`;

// A second launch's files open once the start's own tabs are in place,
// whenever they were sent: as soon as the window has a session (before the
// page's start has run, as a rule), while the start waits on the question
// about a large file named at launch, or after the start. The launch ends
// with success once the page has them, in the second case only after the
// question was answered.
for (const [when, named, beforeLaunch, afterLaunch] of [
  ["while the window is still starting", "a.txt", async () => undefined, async () => undefined],
  [
    "while the start asks about the large file named at launch",
    "big.log",
    (driver) => waitFor(driver, QUESTION_SCRIPT),
    async (driver) => {
      // The question stays the start's, and nothing has opened yet.
      assert.equal(await driver.executeScript(QUESTION_SCRIPT), "big.log / 3.00 MB");
      assert.deepEqual((await driver.executeScript(VIEW_SCRIPT)).titles, []);
      await driver.findElement(By.css("#large-file-full")).click();
    },
  ],
  ["once its start has run", "a.txt", waitForStart, async () => undefined],
]) {
  test(`a second launch ${when}: its files open after the one named at launch, in order, each once`, async () => {
    const profile = makeProfile();
    const path = (name) => join(profile.home, name);
    const texts = { "b.txt": "handed over first\n", "c.txt": "handed over last\n" };
    for (const [name, text] of Object.entries(texts)) writeFileSync(path(name), text);
    if (named === "big.log") writeFileSync(path(named), Buffer.alloc(3 * 1024 * 1024, 0x61));
    else writeFileSync(path(named), "named at launch\n");
    const editor = await startEditor(profile, { args: [path(named)] });
    try {
      const { driver } = editor;
      await beforeLaunch(driver);
      const { exit } = await launchReachingFirst(profile, [path("b.txt"), path(named), path("c.txt")]);
      await afterLaunch(driver);
      assert.equal(await exit, 0);
      const seen = await waitForView(driver, (view) => view.active === "c.txt" && view.text === texts["c.txt"] && !view.loading);
      assert.deepEqual(seen.titles, [named, "b.txt", "c.txt"]);
      assert.equal(await driver.executeScript(QUESTION_SCRIPT), null, "no question is left open");
      await showTitle(driver, "b.txt", texts["b.txt"]);
    } finally {
      await editor.stop();
      profile.remove();
    }
  });
}

/** A first instance of `profile` started on a private display that answers nothing; resolves once it holds the instance lock. */
async function startHeldFirstInstance(profile) {
  const display = await startPrivateDisplay();
  display.pause();
  const starting = startEditor(profile, { env: { DISPLAY: display.name } });
  starting.catch(() => undefined);
  // The lock is held and the socket bound before the display is opened.
  assert.ok(await until(() => existsSync(instanceSocket(profile))), "the first instance never took the lock");
  return { display, starting };
}

// The running instance takes a second launch on from the moment it holds the
// instance lock, not once its window is up: here its display answers nothing
// until the second launch has reached it, and that launch waits for its file
// to open instead of giving up.
test("a second launch while the first is still reaching its display: it waits, and ends with success once its file has opened", async () => {
  const profile = makeProfile();
  const file = join(profile.home, "early.txt");
  writeFileSync(file, "handed over early\n");
  const { display, starting } = await startHeldFirstInstance(profile);
  try {
    const { exit } = await launchReachingFirst(profile, [file]);
    display.resume();
    assert.equal(await exit, 0, "the second launch did not report its file opened");
    const { driver } = await starting;
    const seen = await waitForView(driver, (view) => view.active === "early.txt" && view.text === "handed over early\n" && !view.loading);
    assert.deepEqual(seen.titles, ["early.txt"]);
  } finally {
    display.resume();
    await (await starting.catch(() => null))?.stop();
    display.stop();
    profile.remove();
  }
});

// The first instance is killed while its display still answers nothing,
// after a second launch has handed it a file and before any window of it
// exists: that launch does not end as if the file had opened; it becomes
// the instance itself and its own window opens the file.
test("a second launch whose first instance is killed before its window exists: it takes over and opens its file", async () => {
  const profile = makeProfile();
  const file = join(profile.home, "kept.txt");
  writeFileSync(file, "not lost\n");
  const { display, starting } = await startHeldFirstInstance(profile);
  // The first instance's processes: the editor, then the driver that started it.
  const first = [...new Set([...editorPids(profile), ...profilePids(profile)])];
  const second = startEditor(profile, { args: [file] });
  second.catch(() => undefined);
  try {
    assert.ok(await until(() => acceptedLaunches(instanceSocket(profile)) > 0), "the second launch never reached the first");
    for (const pid of first) {
      try {
        process.kill(pid, "SIGKILL");
      } catch {
        // already gone
      }
    }
    const { driver } = await second;
    const seen = await waitForView(driver, (view) => view.active === "kept.txt" && view.text === "not lost\n" && !view.loading);
    assert.deepEqual(seen.titles, ["kept.txt"]);
  } finally {
    await (await second.catch(() => null))?.stop();
    await starting.catch(() => null);
    display.stop();
    profile.remove();
  }
});

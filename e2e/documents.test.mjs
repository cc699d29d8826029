// Opening, saving, closing and the session that comes back, in the real
// window. Files reach the editor as a person's would: on the command line
// and through a second launch.
import { test } from "node:test";
import assert from "node:assert/strict";
import { mkdirSync, readFileSync, readdirSync, rmSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { By, Key } from "selenium-webdriver";
import { editorBinary, invokeInPage, makeProfile, runEditor, startEditor, until, WAIT_LIMIT_MS, waitFor } from "./harness.mjs";

const BOM = Buffer.from([0xef, 0xbb, 0xbf]);

/** What a person sees: the tabs, the status bar's format and the editor. */
const VIEW_SCRIPT = `
  const tabs = [...document.querySelectorAll('#tab-list button.tab')].map((tab) => ({
    title: tab.querySelector('.tab-title').textContent,
    dirty: tab.querySelector('.dirty-dot').dataset.visible === 'true',
    active: tab.dataset.active === 'true',
  }));
  const editor = document.getElementById('editor');
  return {
    tabs,
    encoding: document.getElementById('document-encoding').textContent,
    lineEnding: document.getElementById('document-line-ending').textContent,
    text: editor.value,
    caret: editor.selectionStart,
    largeFilePrompt: !document.getElementById('large-file-modal').hidden,
  };`;

const view = (driver) => driver.executeScript(VIEW_SCRIPT);

/** Waits until the seen state passes `check`; fails with the last state. */
async function waitForView(driver, check) {
  const last = await until(() => view(driver).catch(() => null), (seen) => seen && check(seen));
  if (last && check(last)) return last;
  assert.fail(`the window never showed it; last seen: ${JSON.stringify(last)}`);
}

async function waitForFile(path, expected) {
  await until(() => readFileSync(path).equals(expected));
  assert.deepEqual(readFileSync(path), expected);
}

async function acceptAlert(driver, answer = true) {
  const alert = await driver.wait(() => driver.switchTo().alert().catch(() => null), WAIT_LIMIT_MS);
  const text = await alert.getText();
  if (answer) await alert.accept();
  else await alert.dismiss();
  return text;
}

const editorField = (driver) => driver.findElement(By.css("#editor"));
const tabButton = (driver, title) =>
  driver.findElement(By.xpath(`//button[contains(@class,'tab')][.//span[@class='tab-title' and text()='${title}']]`));

/** Opens the format panel and picks the option with the keyboard, as the select's own list is native. */
async function chooseFormat(driver, selectId, value) {
  const panelShown = await driver.executeScript("return !document.getElementById('format-panel').hidden");
  if (!panelShown) await driver.findElement(By.css("#format-status-button")).click();
  const select = driver.findElement(By.css(`#${selectId}`));
  const values = await driver.executeScript(`return [...arguments[0].options].map((option) => option.value)`, select);
  const current = values.indexOf(await select.getAttribute("value"));
  const target = values.indexOf(value);
  const key = target > current ? Key.ARROW_DOWN : Key.ARROW_UP;
  for (let step = 0; step < Math.abs(target - current); step += 1) await select.sendKeys(key);
}

/** The editor process of this profile (several tests may run side by side). */
function editorPid(profile) {
  for (const entry of readdirSync("/proc")) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const command = readFileSync(`/proc/${entry}/cmdline`, "utf8").split("\0")[0];
      const environment = readFileSync(`/proc/${entry}/environ`, "utf8").split("\0");
      if (command === editorBinary && environment.includes(`HOME=${profile.home}`)) return Number(entry);
    } catch {
      // gone or not ours
    }
  }
  return null;
}

async function endEditor(profile, signal) {
  const pid = editorPid(profile);
  assert.ok(pid, "the editor process is running");
  process.kill(pid, signal);
  await until(() => editorPid(profile) === null);
}

test("opening, the format panel, saving and closing as a person does", async () => {
  const profile = makeProfile();
  const work = join(profile.root, "work");
  mkdirSync(join(work, "gone"), { recursive: true });
  const wFile = join(work, "w.txt");
  writeFileSync(wFile, Buffer.concat([BOM, Buffer.from("a\r\nb\nc")]));
  const { driver, stop } = await startEditor(profile, { args: [wFile] });
  try {
    let seen = await waitForView(driver, (state) => state.text === "a\nb\nc");
    assert.deepEqual(seen.tabs, [{ title: "w.txt", dirty: false, active: true }]);
    assert.equal(seen.encoding, "UTF-8 BOM");
    assert.equal(seen.lineEnding, "CRLF");

    await editorField(driver).sendKeys(Key.CONTROL, "s", Key.CONTROL);
    await waitForFile(wFile, Buffer.concat([BOM, Buffer.from("a\r\nb\r\nc")]));

    await chooseFormat(driver, "line-ending-select", "lf");
    seen = await waitForView(driver, (state) => state.tabs[0]?.dirty);
    assert.equal(seen.lineEnding, "LF");
    await chooseFormat(driver, "line-ending-select", "crlf");
    await waitForView(driver, (state) => !state.tabs[0]?.dirty && state.lineEnding === "CRLF");

    // Closing a tab with unsaved changes asks first; "Cancel" keeps it.
    await chooseFormat(driver, "line-ending-select", "lf");
    await tabButton(driver, "w.txt").findElement(By.css(".tab-close")).click();
    assert.equal(await acceptAlert(driver, false), "w.txt has unsaved changes. Close it?");
    await waitForView(driver, (state) => state.tabs.length === 1 && state.tabs[0].dirty);

    // A save into a folder that was removed meanwhile.
    const goneFile = join(work, "gone", "x.txt");
    writeFileSync(goneFile, "x\n");
    assert.equal(await runEditor(profile, [goneFile]), 0);
    await waitForView(driver, (state) => state.tabs[1]?.title === "x.txt" && state.tabs[1].active);
    await chooseFormat(driver, "encoding-select", "utf-8-bom");
    rmSync(join(work, "gone"), { recursive: true });
    await editorField(driver).sendKeys(Key.CONTROL, "s", Key.CONTROL);
    assert.equal(await acceptAlert(driver), `Failed to save file.\n\n${goneFile}\n\nParent folder does not exist.`);
    seen = await waitForView(driver, (state) => state.tabs.length === 2);
    assert.equal(seen.tabs[1].dirty, true);

    // From 3 MiB on the editor asks first; Escape opens nothing.
    const bigFile = join(work, "big.log");
    writeFileSync(bigFile, Buffer.alloc(3 * 1024 * 1024, 0x61));
    assert.equal(await runEditor(profile, [bigFile]), 0);
    await waitForView(driver, (state) => state.largeFilePrompt);
    const prompt = await driver.executeScript(`return {
      title: document.getElementById('large-file-title').textContent,
      details: document.getElementById('large-file-details').textContent,
      buttons: [...document.querySelectorAll('#large-file-modal button')].map((button) => button.textContent),
    }`);
    assert.deepEqual(prompt, {
      title: "Large file",
      details: "big.log / 3.00 MB",
      buttons: ["Cancel", "Open quickly", "Wait and open normally"],
    });
    await driver.actions().sendKeys(Key.ESCAPE).perform();
    seen = await waitForView(driver, (state) => !state.largeFilePrompt);
    assert.equal(seen.tabs.length, 2);

    // A binary file is refused with its name.
    const binaryFile = join(work, "data.bin");
    writeFileSync(binaryFile, Buffer.from([0x50, 0x4b, 0x00, 0x01]));
    assert.equal(await runEditor(profile, [binaryFile]), 0);
    assert.equal(await acceptAlert(driver), "This file appears to be binary or is not supported as text.\n\ndata.bin");
    seen = await view(driver);
    assert.deepEqual(seen.tabs.map((tab) => tab.title), ["w.txt", "x.txt"]);
  } finally {
    await stop();
    profile.remove();
  }
});

test("the session comes back after closing and after a kill", async () => {
  const profile = makeProfile();
  const work = join(profile.root, "work");
  mkdirSync(work);
  const eFile = join(work, "e.txt");
  writeFileSync(eFile, "one\n");

  let editor = await startEditor(profile, { args: [eFile] });
  try {
    await waitForView(editor.driver, (state) => state.text === "one\n");
    await editorField(editor.driver).sendKeys(Key.CONTROL, Key.HOME, Key.CONTROL, "X");
    await editor.driver.findElement(By.css("#new-file")).click();
    await waitForView(editor.driver, (state) => state.tabs.length === 2 && state.text === "");
    await editorField(editor.driver).sendKeys("hello", Key.ARROW_LEFT, Key.ARROW_LEFT);
    await waitForView(editor.driver, (state) => state.text === "hello" && state.caret === 3);
    // Closing at once: the pending save is flushed before the window goes.
    await endEditor(profile, "SIGTERM");
  } finally {
    await editor.stop();
  }

  try {
    editor = await startEditor(profile);
    // The caret is put back once the tab is drawn.
    let seen = await waitForView(editor.driver, (state) => state.tabs.length === 2 && state.text === "hello" && state.caret === 3);
    assert.deepEqual(seen.tabs, [
      { title: "e.txt", dirty: true, active: false },
      { title: "Untitled", dirty: true, active: true },
    ]);
    await tabButton(editor.driver, "e.txt").click();
    await waitForView(editor.driver, (state) => state.text === "Xone\n" && state.tabs[0].active);
    await editor.stop();

    // A file named on the command line that the session holds becomes active.
    editor = await startEditor(profile, { args: [eFile] });
    seen = await waitForView(editor.driver, (state) => state.tabs.length === 2 && state.tabs[0].active);
    assert.equal(seen.text, "Xone\n");

    // Killed once the session store holds the last keystroke: nothing typed is lost.
    await editorField(editor.driver).sendKeys(Key.CONTROL, Key.END, Key.CONTROL, "tail");
    await waitForView(editor.driver, (state) => state.text === "Xone\ntail");
    const stored = await until(
      async () => (await invokeInPage(editor.driver, "saved_app_state")).ok,
      (state) => state?.sessionTabs?.some((tab) => tab.text === "Xone\ntail"),
    );
    assert.ok(stored?.sessionTabs?.some((tab) => tab.text === "Xone\ntail"), "the session store holds the typed text");
    await endEditor(profile, "SIGKILL");
    await editor.stop();

    editor = await startEditor(profile);
    seen = await waitForView(editor.driver, (state) => state.tabs.length === 2 && state.tabs[0].active);
    assert.equal(seen.text, "Xone\ntail");
  } finally {
    await editor.stop();
    profile.remove();
  }
});

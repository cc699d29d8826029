// The explorer in the real window: a workspace folder browsed, changed from
// its menu and searched, the desktop's file manager asked through a recording
// xdg-open, the path copied to the X clipboard and pasted back, and the
// workspace and width coming back after a restart.
import { test } from "node:test";
import assert from "node:assert/strict";
import { chmodSync, existsSync, mkdirSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { By, Key } from "selenium-webdriver";
import { makeProfile, startEditor, until, waitFor } from "./harness.mjs";

// Docs and docs sort as equals, so the tree is compared as a sorted list.
/** The next dialog of the kind answers `reply` without showing itself. */
function answerNextDialog(driver, command, reply) {
  return driver.executeScript(
    `const [command, reply] = arguments;
    const hook = (event) => {
      const call = JSON.parse(event.detail);
      if (call.command !== command) return;
      event.stopImmediatePropagation();
      window.removeEventListener("nebri:call", hook, true);
      document.dispatchEvent(new CustomEvent("nebri:reply", { detail: JSON.stringify({ id: call.id, ok: reply }) }));
    };
    window.addEventListener("nebri:call", hook, true);`,
    command,
    reply,
  );
}

const TREE = `return [...document.querySelectorAll('#folder-tree > *')].map((row) =>
  row.classList.contains('folder-tree-row') ? (row.querySelector('.folder-tree-marker').textContent + ' ' + row.querySelector('.folder-tree-name').textContent).trim() : '[' + row.textContent + ']').sort();`;
const TABS = `return [...document.querySelectorAll('#tab-list button.tab')].map((tab) => tab.querySelector('.tab-title').textContent + (tab.querySelector('.dirty-dot').dataset.visible === 'true' ? '*' : ''));`;

async function waitForScript(driver, script, expected) {
  const last = await until(() => driver.executeScript(script), (seen) => JSON.stringify(seen) === JSON.stringify(expected));
  assert.deepEqual(last, expected);
}

/** Runs `action` (script text using `row`) on the row of a name once the tree shows it; a folder being listed again shows "Loading..." for a moment. */
function onRow(driver, name, action) {
  return waitFor(
    driver,
    `const row = [...document.querySelectorAll('#folder-tree .folder-tree-row')].find((r) => r.querySelector('.folder-tree-name').textContent === arguments[0]);
    if (!row) return false;
    ${action};
    return true;`,
    name,
  );
}

const clickRow = (driver, name) => onRow(driver, name, "row.click()");

/**
 * Opens the folders group of the search results once the answer shows
 * `count` folders (until then the tree says "Loading..."). Found and clicked
 * in one step: a listing still landing draws the results anew.
 */
function openFolderResults(driver, count) {
  return waitFor(
    driver,
    `const header = document.querySelector('#folder-tree [data-search-group="folders"]');
    if (!header || header.querySelector('.folder-search-group-count').textContent !== arguments[0]) return false;
    header.click();
    return true;`,
    String(count),
  );
}

async function menuAction(driver, name, action) {
  // The right button's menu event, as the web view delivers it to the row.
  await onRow(
    driver,
    name,
    `const rect = row.getBoundingClientRect();
    row.dispatchEvent(new MouseEvent("contextmenu", { bubbles: true, cancelable: true, button: 2, clientX: rect.left + 10, clientY: rect.top + 5 }))`,
  );
  await waitFor(driver, "return !document.getElementById('folder-context-menu').hidden");
  await driver.findElement(By.css(`#folder-context-menu button[data-action="${action}"]`)).click();
}

async function enterName(driver, name) {
  await waitFor(driver, "return !document.getElementById('path-entry-modal').hidden && document.activeElement.id === 'path-entry-input'");
  const input = driver.findElement(By.id("path-entry-input"));
  await input.clear();
  await input.sendKeys(name, Key.ENTER);
}

test("a workspace browsed, changed, searched and restored", async () => {
  const profile = makeProfile();
  const proj = join(profile.home, "proj");
  const markup = "<img src=x onerror=alert(1)>.txt";
  for (const folder of ["docs", "Docs", "src/deep", "node_modules"]) mkdirSync(join(proj, folder), { recursive: true });
  writeFileSync(join(proj, "docs/a.txt"), "a\n");
  writeFileSync(join(proj, "Docs/b.txt"), "b\n");
  writeFileSync(join(proj, "src/deep/needle.rs"), "fn main() {}\n");
  writeFileSync(join(proj, "notes.txt"), "notes\n");
  writeFileSync(join(proj, markup), "x\n");
  const bin = join(profile.root, "bin");
  const opened = join(profile.root, "xdg-open.log");
  mkdirSync(bin);
  writeFileSync(join(bin, "xdg-open"), `#!/bin/sh\nprintf '%s\\n' "$@" >> '${opened}'\n`);
  chmodSync(join(bin, "xdg-open"), 0o755);
  const path = process.env.PATH;
  process.env.PATH = `${bin}:${path}`;
  let session = await startEditor(profile);
  process.env.PATH = path;
  try {
    let { driver } = session;
    await waitFor(driver, "return !!document.getElementById('open-folder')");
    await answerNextDialog(driver, "shell:dialog|open", proj);
    await driver.findElement(By.id("open-folder")).click();
    await waitForScript(driver, TREE, ["> Docs", "> docs", "> src", markup, "notes.txt"].sort());
    assert.equal(await driver.executeScript("return document.querySelector('#folder-tree img')"), null);

    // Expand, open a file, make it dirty.
    await clickRow(driver, "docs");
    await waitForScript(driver, TREE, ["> Docs", "v docs", "a.txt", "> src", markup, "notes.txt"].sort());
    await clickRow(driver, "a.txt");
    await waitFor(driver, "return document.getElementById('editor').value === 'a\\n'");
    await driver.findElement(By.id("editor")).sendKeys(Key.CONTROL, Key.END, Key.CONTROL, "more");
    await clickRow(driver, "Docs");
    await waitFor(driver, "return [...document.querySelectorAll('.folder-tree-name')].some((n) => n.textContent === 'b.txt')");

    // New file and folder from the menu.
    await menuAction(driver, "notes.txt", "new-file");
    await enterName(driver, "made.txt");
    await until(() => existsSync(join(proj, "made.txt")));
    await menuAction(driver, "src", "new-folder");
    await enterName(driver, "fresh");
    await until(() => existsSync(join(proj, "src/fresh")));

    // Rename the folder of the dirty tab, then save: the new path is written, the old one never again.
    await menuAction(driver, "docs", "rename");
    await enterName(driver, "papers");
    await until(() => existsSync(join(proj, "papers/a.txt")));
    await driver.findElement(By.id("editor")).sendKeys(Key.CONTROL, "s", Key.CONTROL);
    await until(() => readFileSync(join(proj, "papers/a.txt"), "utf8") === "a\nmore");
    assert.equal(readFileSync(join(proj, "papers/a.txt"), "utf8"), "a\nmore");
    assert.equal(existsSync(join(proj, "docs")), false);

    // Delete a folder holding a dirty tab beside one that differs only in case.
    await clickRow(driver, "b.txt");
    await waitFor(driver, "return document.getElementById('editor').value === 'b\\n'");
    await clickRow(driver, "papers");
    await waitFor(driver, "return [...document.querySelectorAll('.folder-tree-name')].some((n) => n.textContent === 'a.txt')");
    await clickRow(driver, "a.txt");
    await waitFor(driver, "return document.getElementById('editor').value === 'a\\nmore'");
    await driver.findElement(By.id("editor")).sendKeys("!");
    await waitForScript(driver, TABS, ["a.txt*", "b.txt"]);
    await answerNextDialog(driver, "shell:dialog|message", true);
    await menuAction(driver, "papers", "delete");
    await until(() => !existsSync(join(proj, "papers")));
    await waitForScript(driver, TABS, ["b.txt"]);
    assert.equal(existsSync(join(proj, "Docs/b.txt")), true);

    // A failed delete says why and keeps the tree.
    await driver.executeScript("window.__alerts = []; window.alert = (text) => window.__alerts.push(text);");
    await answerNextDialog(driver, "shell:dialog|message", true);
    rmSync(join(proj, "notes.txt"));
    await menuAction(driver, "notes.txt", "delete");
    const alerts = await waitFor(driver, "return window.__alerts.length > 0 && window.__alerts");
    assert.match(alerts[0], /^Operation failed\.\n\n./);

    // Reveal and copy path.
    await menuAction(driver, "src", "reveal");
    await until(() => existsSync(opened) && readFileSync(opened, "utf8").includes(join(proj, "src")));
    assert.match(readFileSync(opened, "utf8"), new RegExp(join(proj, "src").replace(/[.*+?^${}()|[\]\\]/g, "\\$&")));
    await menuAction(driver, "made.txt", "copy-path");
    await clickRow(driver, "made.txt");
    await waitFor(driver, "return [...document.querySelectorAll('.tab-title')].some((t) => t.textContent === 'made.txt' && t.closest('.tab').dataset.active === 'true')");
    await driver.findElement(By.id("editor")).sendKeys(Key.CONTROL, "v", Key.CONTROL);
    await waitFor(driver, "return document.getElementById('editor').value === arguments[0]", join(proj, "made.txt"));

    // The eye toggle.
    assert.equal(await driver.executeScript("return [...document.querySelectorAll('.folder-tree-name')].some((n) => n.textContent === 'node_modules')"), false);
    await driver.findElement(By.id("toggle-ignored-folders")).click();
    await waitFor(driver, "return [...document.querySelectorAll('.folder-tree-name')].some((n) => n.textContent === 'node_modules')");
    assert.equal(await driver.executeScript("return localStorage.getItem('editor.showIgnoredFolders')"), "true");
    await driver.findElement(By.id("toggle-ignored-folders")).click();

    // The resizer: dragged far right it stops at 520.
    const resizer = await driver.findElement(By.id("sidebar-resizer"));
    await driver.actions().move({ origin: resizer }).press().move({ origin: resizer, x: 600, y: 0 }).release().perform();
    await waitFor(driver, "return getComputedStyle(document.documentElement).getPropertyValue('--sidebar-width').trim() === '520px'");

    // Search and reveal.
    const search = driver.findElement(By.id("folder-search-input"));
    await search.sendKeys("ndl");
    await waitFor(driver, "return [...document.querySelectorAll('.folder-search-result .folder-tree-name')].some((n) => n.textContent === 'needle.rs')");
    await search.clear();
    await search.sendKeys("deep", Key.ENTER);
    await openFolderResults(driver, 1);
    await clickRow(driver, "deep");
    await waitFor(driver, "return document.activeElement.dataset && document.activeElement.dataset.path === arguments[0]", join(proj, "src/deep"));
    assert.equal(await search.getAttribute("value"), "");

    // After a reload the page's request 1 still gets results.
    await driver.navigate().refresh();
    await waitFor(driver, "return document.querySelectorAll('#folder-tree .folder-tree-row').length > 0");
    await driver.findElement(By.id("folder-search-input")).sendKeys("needle", Key.ENTER);
    await waitFor(driver, "return [...document.querySelectorAll('.folder-search-result .folder-tree-name')].some((n) => n.textContent === 'needle.rs')");

    // A restart opens the same workspace at the same width.
    await session.stop();
    session = await startEditor(profile);
    driver = session.driver;
    await waitFor(driver, "return document.getElementById('folder-root-name').textContent === 'proj'");
    await waitFor(driver, "return getComputedStyle(document.documentElement).getPropertyValue('--sidebar-width').trim() === '520px'");
  } finally {
    await session.stop();
    profile.remove();
  }
});

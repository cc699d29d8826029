// Several windows and files changed elsewhere, in the real window: the compare
// view, the prompt for a file rewritten on disk, and a file that is open in
// one window only.
import { test } from "node:test";
import assert from "node:assert/strict";
import { writeFileSync } from "node:fs";
import { join } from "node:path";
import { By, Key } from "selenium-webdriver";
import { invokeInPage, makeProfile, startEditor, switchToLabel, WAIT_LIMIT_MS, waitFor } from "./harness.mjs";

const TABS = `return [...document.querySelectorAll('#tab-list button.tab')].map((tab) => ({
  title: tab.querySelector('.tab-title').textContent,
  dirty: tab.querySelector('.dirty-dot').dataset.visible === 'true',
  active: tab.dataset.active === 'true',
}));`;


/** The next file dialog of the page answers `path` without showing itself. */
function answerNextOpenDialog(driver, path) {
  return driver.executeScript(
    `const path = arguments[0];
    const hook = (event) => {
      const call = JSON.parse(event.detail);
      if (call.command !== "shell:dialog|open") return;
      event.stopImmediatePropagation();
      window.removeEventListener("nebri:call", hook, true);
      document.dispatchEvent(new CustomEvent("nebri:reply", { detail: JSON.stringify({ id: call.id, ok: path }) }));
    };
    window.addEventListener("nebri:call", hook, true);`,
    path,
  );
}

/** What the shell sends when the window gains the focus. */
const gainFocus = (driver, label) =>
  driver.executeScript(
    `document.dispatchEvent(new CustomEvent("nebri:event", { detail: JSON.stringify({ event: "window:focus", payload: { label: arguments[0], data: true } }) }));`,
    label,
  );

const openInMain = (driver, paths) => invokeInPage(driver, "shell:event|emit_to", { target: "main", event: "open-files", payload: { paths } });

test("compare view, external changes and one owner per file", async () => {
  const profile = makeProfile();
  const a = join(profile.home, "a.txt");
  const b = join(profile.home, "b.txt");
  const same = join(profile.home, "same.txt");
  const other = join(profile.home, "other.txt");
  writeFileSync(a, "one\ntwo\nthree\n");
  writeFileSync(b, "one\nTWO\nthree\n");
  writeFileSync(same, "one\ntwo\nthree\n");
  writeFileSync(other, "other\n");
  const { driver, stop } = await startEditor(profile, { waitForStart: true });
  try {
    await openInMain(driver, [a]);
    await waitFor(driver, `return document.getElementById('editor').value === 'one\\ntwo\\nthree\\n' || null`);

    // Compare with a file that differs in line 2, then with an equal one.
    await answerNextOpenDialog(driver, b);
    await driver.findElement(By.id("diff-button")).click();
    const summary = await waitFor(driver, `const s = document.getElementById('diff-summary'); return !document.getElementById('diff-area').hidden && s.textContent || null`);
    assert.equal(summary, "Added 0 / Removed 0 / Changed 1");
    const changed = await driver.executeScript(`return [...document.querySelectorAll('#diff-right-code .diff-line.diff-change .diff-line-text')].map((n) => n.textContent)`);
    assert.deepEqual(changed, ["TWO"]);
    await driver.findElement(By.id("diff-exit")).click();
    await answerNextOpenDialog(driver, same);
    await driver.findElement(By.id("diff-button")).click();
    const none = await waitFor(driver, `return !document.getElementById('diff-no-difference-modal').hidden && document.getElementById('diff-no-difference-message').textContent || null`);
    assert.equal(none, "No differences");
    assert.equal(await driver.executeScript("return document.getElementById('diff-area').hidden"), true);
    await driver.findElement(By.id("diff-no-difference-ok")).click();

    // Rewritten on disk: the prompt on focus, and taking the disk text.
    writeFileSync(a, "one\nchanged\nthree\n");
    await gainFocus(driver, "main");
    const title = await waitFor(driver, `return !document.getElementById('external-change-modal').hidden && document.getElementById('external-change-title').textContent || null`);
    assert.equal(title, "File changed outside Nebri");
    // Only its buttons answer it: Escape leaves it open.
    assert.equal(await driver.executeScript("return document.activeElement.id"), "external-change-diff");
    await driver.actions().sendKeys(Key.ESCAPE).perform();
    assert.equal(await driver.executeScript("return document.getElementById('external-change-modal').hidden"), false);
    await driver.findElement(By.id("external-change-reload")).click();
    await waitFor(driver, `return document.getElementById('editor').value === 'one\\nchanged\\nthree\\n' || null`);
    assert.deepEqual(await driver.executeScript(TABS), [{ title: "a.txt", dirty: false, active: true }]);
    assert.equal(await driver.executeScript("return document.getElementById('external-change-modal').hidden"), true);
    await driver.wait(() => driver.findElement(By.id("editor")).click().then(() => true, () => false), WAIT_LIMIT_MS);
    await driver.actions().keyDown(Key.CONTROL).sendKeys("z").keyUp(Key.CONTROL).perform();
    await waitFor(driver, `return document.getElementById('editor').value === 'one\\ntwo\\nthree\\n' || null`);
    // Focus again without a new change: no prompt.
    await gainFocus(driver, "main");

    // Into a window of its own; then opening it in the main window again
    // only brings that window's tab forward.
    await driver.executeScript(`const tab = document.querySelector('#tab-list button.tab'); const r = tab.getBoundingClientRect();
      tab.dispatchEvent(new MouseEvent('contextmenu', { bubbles: true, cancelable: true, clientX: r.left + 5, clientY: r.top + 5, button: 2 }));`);
    await driver.findElement(By.css('#tab-context-menu button[data-action="open-new-window"]')).click();
    await waitFor(driver, `return ![...document.querySelectorAll('#tab-list .tab-title')].some((t) => t.textContent === 'a.txt') || null`);
    const detached = (await invokeInPage(driver, "shell:window|get_all_windows")).ok.map((w) => w.label).find((l) => l.startsWith("detached-"));
    assert.ok(detached, "a detached window exists");
    await invokeInPage(driver, "shell:window|set_focus");
    await driver.wait(async () => (await invokeInPage(driver, "shell:window|is_focused", { label: "main" })).ok === true, WAIT_LIMIT_MS);
    await openInMain(driver, [a, other]);
    await waitFor(driver, `return [...document.querySelectorAll('#tab-list .tab-title')].some((t) => t.textContent === 'other.txt') || null`);
    const mainTitles = (await driver.executeScript(TABS)).map((tab) => tab.title);
    assert.ok(!mainTitles.includes("a.txt"), `main shows ${mainTitles}`);
    // The window that has the file takes the focus.
    await driver.wait(async () => (await invokeInPage(driver, "shell:window|is_focused", { label: detached })).ok === true, WAIT_LIMIT_MS);

    await switchToLabel(driver, detached);
    await waitFor(driver, `return document.getElementById('editor').value === 'one\\ntwo\\nthree\\n' || null`);
    const tabs = await driver.executeScript(TABS);
    assert.deepEqual(tabs, [{ title: "a.txt", dirty: true, active: true }]);
  } finally {
    await stop();
    profile.remove();
  }
});

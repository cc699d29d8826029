// Dragging tabs out of a window with the real pointer (xdotool against the
// X display): onto another editor window, onto the empty desktop, and onto
// a window that never takes the tab. No window manager runs, so every
// window sits exactly where it was placed and a new window maps on top; the
// test needs the display to itself (run test files one at a time).
import { test } from "node:test";
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { writeFileSync } from "node:fs";
import { join } from "node:path";
import { By, Key } from "selenium-webdriver";
import { invokeInPage, makeProfile, startEditor, switchToLabel, WAIT_LIMIT_MS, waitFor } from "./harness.mjs";

/** The tab bar as a person reads it. */
const TAB_LIST = `[...document.querySelectorAll('#tab-list button.tab')].map((tab) => ({
  title: tab.querySelector('.tab-title').textContent,
  dirty: tab.querySelector('.dirty-dot').dataset.visible === 'true',
  active: tab.dataset.active === 'true',
}))`;
const TABS = `return ${TAB_LIST};`;
/** A wait condition: the window shows no tab of that title. */
const hasNoTab = (title) => `return !${TAB_LIST}.some((tab) => tab.title === ${JSON.stringify(title)}) || null`;

const titles = (tabs) => tabs.map((tab) => tab.title);

const pointer = (...args) => execFileSync("xdotool", args.map(String));

async function windows(driver) {
  return (await invokeInPage(driver, "shell:window|get_all_windows")).ok;
}

/** The screen point in the middle of the tab titled `title` of the window the driver is on. */
async function tabCentre(driver, label, title) {
  const rect = await driver.executeScript(
    `const tab = [...document.querySelectorAll('#tab-list button.tab')].find((t) => t.querySelector('.tab-title').textContent === arguments[0]);
     if (!tab) return null;
     const r = tab.getBoundingClientRect();
     return { x: r.left + Math.min(24, r.width / 2), y: r.top + r.height / 2 };`,
    title,
  );
  assert.ok(rect, `${label} shows a tab ${title}`);
  const own = (await windows(driver)).find((info) => info.label === label);
  return { x: Math.round(own.position.x + rect.x), y: Math.round(own.position.y + rect.y) };
}

/**
 * Presses on the point, moves in steps (past the drag threshold, then out) and
 * lets go at `to`; `whileHeld` runs before the button is let go. The drag
 * starts in the window the driver is on, which sees every move while the
 * button is held.
 */
async function dragPointer(driver, from, to, whileHeld = async () => {}) {
  await driver.executeScript(`if (window.__pointerMoves === undefined) {
      window.__pointerMoves = 0;
      window.addEventListener("pointermove", () => (window.__pointerMoves += 1), true);
    }`);
  const moves = () => driver.executeScript("return window.__pointerMoves");
  pointer("mousemove", from.x, from.y);
  pointer("mousedown", 1);
  const steps = [
    { x: from.x + 8, y: from.y },
    { x: from.x + 24, y: from.y + 4 },
    ...[0.25, 0.5, 0.75, 1].map((f) => ({ x: Math.round(from.x + (to.x - from.x) * f), y: Math.round(from.y + (to.y - from.y) * f) })),
  ];
  for (const step of steps) {
    const seen = await moves();
    pointer("mousemove", step.x, step.y);
    // Each move reaches the page before the next one, as a hand's would.
    await waitFor(driver, "return window.__pointerMoves > arguments[0]", seen);
  }
  await whileHeld();
  pointer("mouseup", 1);
}

/** The active document as the window shows it: text, scroll and selection. */
async function shownDocument(driver) {
  // A key press that edits nothing brings #editor up to date with the input line.
  await driver.actions().keyDown(Key.CONTROL).keyUp(Key.CONTROL).perform();
  return driver.executeScript(`const editor = document.getElementById('editor');
    return { text: editor.value, scrollTop: document.getElementById("editor-scroller").scrollTop, start: editor.selectionStart, end: editor.selectionEnd };`);
}

test("tabs dragged out of a window: onto the desktop, onto another window, and a refused hand-over", async () => {
  const profile = makeProfile();
  const lines = Array.from({ length: 300 }, (_, index) => `line ${index + 1}`).join("\n");
  const paths = ["a.txt", "b.txt", "c.txt"].map((name) => join(profile.home, name));
  writeFileSync(paths[0], `${lines}\n`);
  writeFileSync(paths[1], "bee\n");
  writeFileSync(paths[2], "sea\n");
  const { driver, stop } = await startEditor(profile, { waitForStart: true });
  try {
    await invokeInPage(driver, "shell:event|emit_to", { target: "main", event: "open-files", payload: { paths } });
    await waitFor(driver, `return ${TAB_LIST}.length === 3 || null`);
    // The main window to the lower right leaves free desktop at the top left.
    await invokeInPage(driver, "shell:window|set_position", { x: 280, y: 80 });
    await driver.wait(async () => (await windows(driver)).find((info) => info.label === "main").position.x === 280, WAIT_LIMIT_MS);

    // Onto the empty desktop: a window of its own, at the pointer.
    await dragPointer(driver, await tabCentre(driver, "main", "b.txt"), { x: 12, y: 12 }, async () => {
      // The preview that follows the pointer is the small tab-sized window.
      const preview = await waitFor(
        driver,
        `return new Promise((resolve) => {
           const id = Math.floor(Math.random() * 1e9);
           document.addEventListener("nebri:reply", function onReply(event) {
             const message = JSON.parse(event.detail);
             if (message.id !== id) return;
             document.removeEventListener("nebri:reply", onReply);
             resolve((message.ok ?? []).find((info) => info.label.startsWith("tab-preview-")) ?? null);
           });
           document.dispatchEvent(new CustomEvent("nebri:call", { detail: JSON.stringify({ id, command: "shell:window|get_all_windows", args: {} }) }));
         });`,
      );
      assert.deepEqual(preview.size, { width: 240, height: 44 });
    });
    const detached = await driver.wait(async () => (await windows(driver)).find((info) => info.label.startsWith("detached-")), WAIT_LIMIT_MS);
    assert.deepEqual(detached.position, { x: 12, y: 12 });
    assert.ok(detached.size.width >= 640 && detached.size.height >= 420, JSON.stringify(detached.size));
    await waitFor(driver, hasNoTab("b.txt"));
    await switchToLabel(driver, detached.label);
    await waitFor(driver, `return document.getElementById('editor').value === 'bee\\n' || null`);
    assert.deepEqual(titles(await driver.executeScript(TABS)), ["b.txt"]);

    // A dirty tab, scrolled and with a selection, onto the other window.
    await switchToLabel(driver, "main");
    // The new window mapped over this one; bring this one back to the top.
    await invokeInPage(driver, "shell:window|set_focus");
    await driver.findElement(By.xpath("//button[contains(@class,'tab')][.//*[@class='tab-title' and text()='a.txt']]")).click();
    await waitFor(driver, `return document.getElementById('editor').value.startsWith('line 1\\n') || null`);
    await driver.findElement(By.css("#editor")).click();
    await driver.actions().keyDown(Key.CONTROL).sendKeys(Key.HOME).keyUp(Key.CONTROL).sendKeys("EDIT ").perform();
    await driver.actions().keyDown(Key.SHIFT).sendKeys(Key.ARROW_LEFT, Key.ARROW_LEFT, Key.ARROW_LEFT, Key.ARROW_LEFT).keyUp(Key.SHIFT).perform();
    await driver.executeScript(`document.getElementById('editor-scroller').scrollTop = 900;`);
    const sent = await shownDocument(driver);
    assert.ok(sent.text.startsWith("EDIT line 1\n") && sent.scrollTop > 0, JSON.stringify({ ...sent, text: sent.text.slice(0, 20) }));
    assert.deepEqual([sent.start, sent.end], [1, 5]);

    await dragPointer(driver, await tabCentre(driver, "main", "a.txt"), { x: 120, y: 420 });
    await waitFor(driver, hasNoTab("a.txt"));
    assert.deepEqual(titles(await driver.executeScript(TABS)), ["c.txt"]);
    await switchToLabel(driver, detached.label);
    await waitFor(driver, `return document.getElementById('editor').value.startsWith('EDIT line 1') || null`);
    assert.deepEqual(await driver.executeScript(TABS), [
      { title: "b.txt", dirty: false, active: false },
      { title: "a.txt", dirty: true, active: true },
    ]);
    const arrived = await shownDocument(driver);
    assert.equal(arrived.text, sent.text);
    assert.deepEqual([arrived.start, arrived.end, arrived.scrollTop], [sent.start, sent.end, sent.scrollTop]);

    // This window now lets the hand-over go unanswered: the tab stays.
    await driver.executeScript(`window.addEventListener("nebri:event", (event) => {
      if (JSON.parse(event.detail).event === "receive-detached-tab") event.stopImmediatePropagation();
    }, true);`);
    await switchToLabel(driver, "main");
    await driver.findElement(By.css("#editor")).sendKeys("kept ");
    await driver.executeScript(`window.__warnings = [];
      const warn = console.warn;
      console.warn = (...args) => { window.__warnings.push(String(args[0])); warn.apply(console, args); };`);
    await dragPointer(driver, await tabCentre(driver, "main", "c.txt"), { x: 120, y: 420 });
    await waitFor(driver, `return window.__warnings.some((w) => w.includes('did not take the tab')) || null`);
    assert.deepEqual(await driver.executeScript(TABS), [{ title: "c.txt", dirty: true, active: true }]);
    assert.equal((await shownDocument(driver)).text, "sea\nkept ");
    assert.deepEqual((await windows(driver)).map((info) => info.label).sort(), [detached.label, "main"]);
    await switchToLabel(driver, detached.label);
    assert.deepEqual(titles(await driver.executeScript(TABS)), ["b.txt", "a.txt"]);
  } finally {
    await stop();
    profile.remove();
  }
});

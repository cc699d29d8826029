// Many files named on the command line, in the real window: only the last
// one is drawn as they open, yet every tab keeps its own text, unsaved
// changes, caret and scroll through switches and a restart.
import { test } from "node:test";
import assert from "node:assert/strict";
import { mkdirSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { By, Key } from "selenium-webdriver";
import { invokeInPage, makeProfile, startEditor, until } from "./harness.mjs";

const FILES = 50;
const LINES = 300;

function fileText(index) {
  return Array.from({ length: LINES }, (_, line) => `file ${index} line ${line + 1}: const value = ${line};`).join("\n") + "\n";
}

/** The tab bar and what the editor shows of the active tab. */
const VIEW_SCRIPT = `
  const editor = document.getElementById("editor");
  const tabs = [...document.querySelectorAll("#tab-list button.tab")];
  const active = tabs.find((tab) => tab.dataset.active === "true");
  return {
    count: tabs.length,
    titles: tabs.map((tab) => tab.querySelector(".tab-title").textContent),
    dirty: tabs.filter((tab) => tab.querySelector(".dirty-dot").dataset.visible === "true").map((tab) => tab.querySelector(".tab-title").textContent),
    active: active ? active.querySelector(".tab-title").textContent : null,
    text: editor.value,
    caret: editor.selectionStart,
    scrollTop: Math.round(document.getElementById("editor-scroller").scrollTop),
    loading: document.getElementById("editor-render-loader").dataset.visible === "true",
  };`;

async function waitForView(driver, check) {
  const last = await until(() => driver.executeScript(VIEW_SCRIPT).catch(() => null), (seen) => seen && check(seen));
  if (last && check(last)) return last;
  assert.fail(`the window never showed it; last seen: ${JSON.stringify({ ...last, text: last?.text.slice(0, 80) })}`);
}

const title = (index) => `file-${index}.js`;

async function selectTitle(driver, text) {
  await driver.findElement(By.xpath(`//button[contains(@class,'tab')][.//span[@class='tab-title' and text()='${text}']]`)).click();
}

async function selectTab(driver, index) {
  await selectTitle(driver, title(index));
}

/** Shows tab `index` and waits until the editor holds its text and the switch is over. */
async function showTab(driver, index, text, check = () => true) {
  await selectTab(driver, index);
  return waitForView(driver, (seen) => seen.active === title(index) && seen.text === text && !seen.loading && check(seen));
}

test("fifty files on the command line: each keeps its text, changes, caret and scroll through switches and a restart", async () => {
  const profile = makeProfile();
  const work = join(profile.root, "work");
  mkdirSync(work);
  const paths = Array.from({ length: FILES }, (_, index) => {
    const path = join(work, title(index));
    writeFileSync(path, fileText(index));
    return path;
  });
  const texts = Array.from({ length: FILES }, (_, index) => fileText(index));
  const typedText = texts[17].replace("file 17 line 1:", "typed file 17 line 1:");
  const caretLine = 120;
  const caretOffset = texts[30].indexOf(`file 30 line ${caretLine}:`);
  let scrolled = 0;

  let editor = await startEditor(profile, { args: paths });
  try {
    const { driver } = editor;
    let seen = await waitForView(driver, (state) => state.count === FILES && !state.loading && state.text === texts[FILES - 1]);
    assert.deepEqual(seen.titles, paths.map((_, index) => title(index)));
    assert.equal(seen.active, title(FILES - 1), "the last file named is the active tab");
    assert.deepEqual(seen.dirty, []);

    // Tabs that were never drawn show their own text when first chosen.
    for (const index of [3, 40, 0]) await showTab(driver, index, texts[index]);

    // Type at the start of one, put the caret far down another, scroll a third.
    await showTab(driver, 17, texts[17]);
    await driver.findElement(By.css("#editor")).sendKeys(Key.CONTROL, Key.HOME, Key.CONTROL);
    await driver.actions().sendKeys("typed ").perform();
    await waitForView(driver, (state) => state.text === typedText && state.dirty.includes(title(17)));
    await showTab(driver, 30, texts[30]);
    await driver.executeScript(
      `const editor = document.getElementById("editor");
       editor.focus();
       editor.setSelectionRange(arguments[0], arguments[0]);
       editor.dispatchEvent(new Event("select"));`,
      caretOffset,
    );
    await waitForView(driver, (state) => state.caret === caretOffset);
    await showTab(driver, 8, texts[8]);
    await driver.executeScript(`const scroller = document.getElementById("editor-scroller"); scroller.scrollTop = 1500; scroller.dispatchEvent(new Event("scroll"));`);
    scrolled = (await waitForView(driver, (state) => state.scrollTop > 0)).scrollTop;

    // Back and forth: each comes back as it was left.
    seen = await showTab(driver, 17, typedText);
    assert.deepEqual(seen.dirty, [title(17)]);
    await showTab(driver, 30, texts[30], (state) => state.caret === caretOffset);
    await showTab(driver, 8, texts[8], (state) => state.scrollTop === scrolled);
    await showTab(driver, FILES - 1, texts[FILES - 1]);

    // Stopped once the store holds the typed text, the caret and the scroll.
    const stored = await until(
      async () => (await invokeInPage(driver, "saved_app_state")).ok,
      (state) =>
        state?.sessionTabs?.length === FILES &&
        state.sessionTabs.some((tab) => tab.text === typedText) &&
        state.sessionTabs.some((tab) => tab.path === paths[30] && tab.selectionStart === caretOffset) &&
        state.sessionTabs.some((tab) => tab.path === paths[8] && Math.round(tab.scrollTop) === scrolled) &&
        state.activeTabId === state.sessionTabs[FILES - 1].id,
    );
    assert.equal(stored?.sessionTabs?.length, FILES, "the session store holds every tab");
    assert.equal(stored.activeTabId, stored.sessionTabs[FILES - 1].id, "the store names the last file active");
  } finally {
    await editor.stop();
  }

  try {
    editor = await startEditor(profile, { args: paths });
    const { driver } = editor;
    const seen = await waitForView(driver, (state) => state.count === FILES && !state.loading && state.text === texts[FILES - 1]);
    assert.deepEqual(seen.titles, paths.map((_, index) => title(index)), "no tab twice after the files are named again");
    assert.equal(seen.active, title(FILES - 1));
    assert.deepEqual(seen.dirty, [title(17)]);
    await showTab(driver, 17, typedText);
    await showTab(driver, 30, texts[30], (state) => state.caret === caretOffset);
    await showTab(driver, 8, texts[8], (state) => state.scrollTop === scrolled);
  } finally {
    await editor.stop();
    profile.remove();
  }
});

/** The active tab's title, whether its highlighting runs, and its drawn rows by line once none waits for its colours. */
const LONG_VIEW_SCRIPT = `
  const area = document.querySelector(".editor-area");
  const active = document.querySelector("#tab-list button.tab[data-active='true'] .tab-title")?.textContent ?? null;
  const rows = [...document.querySelectorAll("#highlight-layer > .syntax-line")];
  return {
    active,
    highlighting: area.dataset.deferredHighlight === "true" || rows.some((row) => row.classList.contains("is-pending-highlight")),
    cache: area.dataset.tabRenderCache ?? null,
    reason: [area.dataset.persistentView, area.dataset.persistentViewReason, area.dataset.tabRenderCacheReason].join(" "),
    rows: Object.fromEntries(rows.map((row) => [row.dataset.line, row.innerHTML])),
  };`;

test("a long file left while it is highlighted comes back, after typing in another tab, highlighted as a fresh open", async () => {
  const profile = makeProfile();
  const work = join(profile.root, "work");
  mkdirSync(work);
  // Under the 20,000 rows that kept views may hold together.
  const lines = Array.from({ length: 19000 }, (_, line) => (line % 25 === 0 ? `/* part ${line}` : line % 25 === 3 ? `   end of part */ let item${line} = build(${line}, "label ${line}"); // ${line}` : `  let item${line} = build(${line}, "label ${line}"); // ${line}`));
  const longText = lines.join("\n") + "\n";
  const paths = { other: join(work, "other.js"), fresh: join(work, "fresh.js"), long: join(work, "long.js") };
  writeFileSync(paths.other, "const other = 1;\n");
  // The same rows with one more line at the end: its scan is its own.
  writeFileSync(paths.fresh, longText + "// the end\n");
  writeFileSync(paths.long, longText);
  const editor = await startEditor(profile, { args: [paths.other, paths.long] });
  try {
    const { driver } = editor;
    // Left in the one script that sees its highlighting still under way.
    const left = await until(() =>
      driver.executeScript(
        `const area = document.querySelector(".editor-area");
         const tabs = [...document.querySelectorAll("#tab-list button.tab")];
         const active = tabs.find((tab) => tab.dataset.active === "true");
         if (tabs.length !== 2 || active?.querySelector(".tab-title").textContent !== "long.js" || area.dataset.deferredHighlight !== "true") return false;
         tabs.find((tab) => tab.querySelector(".tab-title").textContent === "other.js").click();
         return true;`,
      ),
    );
    assert.equal(left, true, "long.js was left while its highlighting ran");
    await waitForView(driver, (seen) => seen.active === "other.js" && seen.text === "const other = 1;\n" && !seen.loading);
    await driver.findElement(By.css("#editor")).sendKeys(Key.CONTROL, Key.END, Key.CONTROL);
    await driver.actions().sendKeys("typed").perform();
    await waitForView(driver, (seen) => seen.dirty.includes("other.js"));

    const readLong = async (title) => {
      const seen = await until(() => driver.executeScript(LONG_VIEW_SCRIPT), (view) => view.active === title && !view.highlighting && Object.keys(view.rows).length > 40);
      assert.equal(seen.active, title);
      assert.equal(seen.highlighting, false, `${title} is highlighted`);
      return seen;
    };
    await selectTitle(driver, "long.js");
    const back = await readLong("long.js");
    assert.equal(back.cache, "persistent-hit", `long.js came back with its kept view (${back.reason})`);
    // Opened now, the copy is drawn and scanned for the first time.
    await driver.executeScript(
      `document.dispatchEvent(new CustomEvent("nebri:call", { detail: JSON.stringify({
         id: 1, command: "shell:event|emit", args: { event: "open-files", payload: { paths: [arguments[0]] } } }) }));`,
      paths.fresh,
    );
    const fresh = await readLong("fresh.js");
    assert.equal(fresh.cache, "miss");
    const both = Object.keys(back.rows).filter((line) => line in fresh.rows);
    assert.ok(both.length > 40, `rows drawn in both: ${both.length}`);
    assert.deepEqual(Object.fromEntries(both.map((line) => [line, back.rows[line]])), Object.fromEntries(both.map((line) => [line, fresh.rows[line]])));
    assert.ok(Object.values(back.rows).some((row) => row.includes("multiline-comment")), "the block comments are drawn as comments");
  } finally {
    await editor.stop();
    profile.remove();
  }
});

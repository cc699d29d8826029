// The settings from the real window: the settings menu and its storage across
// restarts, the interface language from LANGUAGE and from the menu, the
// shared settings files in ~/.nebri, the tooltips and the edition check.
import { describe, test } from "node:test";
import assert from "node:assert/strict";
import { existsSync, mkdirSync, readFileSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { By, Key } from "selenium-webdriver";
import { makeProfile, startEditor, until, waitFor } from "./harness.mjs";

const READY = "return document.readyState === 'complete' && document.getElementById('language-label').textContent !== ''";

/** Runs `body` with an editor for `profile` under `environment`, then stops it. */
async function withEditor(profile, body, environment = {}) {
  const keys = ["LANGUAGE", "LANG", "LC_ALL", "LC_MESSAGES"];
  const saved = Object.fromEntries(keys.map((key) => [key, process.env[key]]));
  if (Object.keys(environment).length > 0) for (const key of keys) delete process.env[key];
  Object.assign(process.env, environment);
  let session;
  try {
    // The page is built before its start steps apply the stored settings.
    session = await startEditor(profile, { waitForStart: true });
    await waitFor(session.driver, READY);
    return await body(session.driver);
  } finally {
    for (const [key, value] of Object.entries(saved)) {
      if (value === undefined) delete process.env[key];
      else process.env[key] = value;
    }
    await session?.stop();
  }
}

async function chooseSetting(driver, id, value) {
  await driver.executeScript(
    `const select = document.getElementById(arguments[0]);
     select.value = arguments[1];
     select.dispatchEvent(new Event("change", { bubbles: true }));`,
    id,
    value,
  );
}

const wrapState = (driver) =>
  driver.executeScript(`return {
    area: document.querySelector(".editor-area").dataset.lineWrap,
    editor: document.getElementById("editor").getAttribute("wrap"),
    select: document.getElementById("line-wrap-select").value,
    stored: JSON.parse(localStorage.getItem("editor.behaviorSettings") || "{}") }`);

describe("settings menu", () => {
  test('"Wrap lines" wraps at once and, with "Tab character", survives a restart', async () => {
    const profile = makeProfile();
    try {
      await withEditor(profile, async (driver) => {
        await driver.findElement(By.css("#app-settings-button")).click();
        await waitFor(driver, "return !document.getElementById('app-settings-menu').hidden");
        assert.equal(await driver.findElement(By.css("#line-wrap-wrap-option")).getAttribute("textContent"), "Wrap lines");
        assert.equal(await driver.findElement(By.css("#indent-tabs-option")).getAttribute("textContent"), "Tab character");
        await chooseSetting(driver, "line-wrap-select", "wrap");
        const wrapped = await wrapState(driver);
        assert.deepEqual([wrapped.area, wrapped.editor, wrapped.stored.lineWrap], ["true", "soft", "wrap"]);
        await chooseSetting(driver, "indent-style-select", "tabs");
        await driver.findElement(By.css("#new-file")).click();
        await driver.findElement(By.css("#editor")).click();
        await driver.actions().sendKeys(Key.TAB, "y").perform();
        await driver.actions().keyDown(Key.CONTROL).keyUp(Key.CONTROL).perform();
        const text = await until(
          () => driver.executeScript("return document.getElementById('editor').value"),
          (value) => value === "\ty",
        );
        assert.equal(text, "\ty");
      });
      await withEditor(profile, async (driver) => {
        const state = await wrapState(driver);
        assert.deepEqual([state.area, state.editor, state.select, state.stored.indentStyle], ["true", "soft", "wrap", "tabs"]);
        await driver.findElement(By.css("#app-settings-button")).click();
        assert.equal(await driver.executeScript("return document.getElementById('indent-style-select').value"), "tabs");
      });
    } finally {
      profile.remove();
    }
  });
});

describe("interface language", () => {
  test('LANGUAGE=pt_BR starts in "PT-BR" and stores "ptBr"', async () => {
    const profile = makeProfile();
    try {
      await withEditor(
        profile,
        async (driver) => {
          assert.equal(await driver.findElement(By.css("#language-label")).getAttribute("textContent"), "PT-BR");
          assert.equal(await driver.executeScript("return localStorage.getItem('editor.language')"), "ptBr");
        },
        { LANGUAGE: "pt_BR", LANG: "C.UTF-8" },
      );
    } finally {
      profile.remove();
    }
  });

  test("choosing 日本語 rewrites the menu at once and retexts a shown tooltip", async () => {
    const profile = makeProfile();
    try {
      await withEditor(profile, async (driver) => {
        await driver.executeScript("document.getElementById('save-file').dispatchEvent(new Event('pointerenter'))");
        assert.equal(await driver.findElement(By.css("#app-tooltip")).getAttribute("textContent"), "Save file");
        // A click that does not bubble leaves the shown tooltip to the switch.
        await driver.executeScript(
          "document.querySelector('#language-menu [data-language=\"ja\"]').dispatchEvent(new MouseEvent('click'))",
        );
        const seen = await driver.executeScript(`return {
          label: document.getElementById("language-label").textContent,
          wrap: document.getElementById("line-wrap-wrap-option").textContent,
          settings: document.getElementById("app-settings-button").getAttribute("aria-label"),
          tooltip: document.getElementById("app-tooltip").textContent,
          shown: !document.getElementById("app-tooltip").hidden,
          stored: localStorage.getItem("editor.language") }`);
        assert.deepEqual(seen, { label: "JA", wrap: "折り返す", settings: "設定", tooltip: "保存", shown: true, stored: "ja" });
        await driver.findElement(By.css("#language-button")).click();
        await driver.findElement(By.css('#language-menu [data-language="de"]')).click();
        await waitFor(driver, "return document.getElementById('line-wrap-wrap-option').textContent === 'Zeilen umbrechen'");
        assert.equal(await driver.executeScript("return document.getElementById('language-menu').hidden"), true);
      });
    } finally {
      profile.remove();
    }
  });
});

describe("tooltips", () => {
  test('hovering #save-file shows "Save file" 8 px below, centred, a click hides it; the right-most one ends 8 px before the edge', async () => {
    const profile = makeProfile();
    try {
      await withEditor(profile, async (driver) => {
        await driver.actions().move({ origin: driver.findElement(By.css("#save-file")) }).perform();
        await waitFor(driver, "return !document.getElementById('app-tooltip').hidden");
        const place = await driver.executeScript(`
          const button = document.getElementById("save-file").getBoundingClientRect();
          const tip = document.getElementById("app-tooltip");
          const box = tip.getBoundingClientRect();
          return { text: tip.textContent, gap: box.top - button.bottom, centre: box.left + box.width / 2 - (button.left + button.width / 2) };`);
        assert.equal(place.text, "Save file");
        assert.ok(Math.abs(place.gap - 8) < 0.5, JSON.stringify(place));
        assert.ok(Math.abs(place.centre) < 0.5, JSON.stringify(place));
        // A click hides it (a real click would also save, which is not what this test is about).
        await driver.executeScript("document.getElementById('save-file').dispatchEvent(new MouseEvent('click'))");
        assert.equal(await driver.executeScript("return document.getElementById('app-tooltip').hidden"), true);

        const edge = await driver.executeScript(`
          const shown = [...document.querySelectorAll("[data-tooltip-key]")].filter((element) => element.getClientRects().length > 0);
          const rightMost = shown.reduce((best, element) =>
            element.getBoundingClientRect().right > best.getBoundingClientRect().right ? element : best);
          rightMost.dispatchEvent(new Event("pointerenter"));
          const box = document.getElementById("app-tooltip").getBoundingClientRect();
          return { id: rightMost.id, right: box.right, width: window.innerWidth };`);
        assert.ok(Math.abs(edge.width - 8 - edge.right) < 0.5, JSON.stringify(edge));
      });
    } finally {
      profile.remove();
    }
  });
});

describe("shared settings files", () => {
  test("the web file is written at start and a change reaches it", async () => {
    const profile = makeProfile();
    const webFile = join(profile.home, ".nebri/shared-settings-web-v1.json");
    const readWeb = () => (existsSync(webFile) ? JSON.parse(readFileSync(webFile, "utf8")) : null);
    try {
      await withEditor(profile, async (driver) => {
        const first = await until(readWeb, (record) => record?.settings?.["editor.language"] !== undefined);
        assert.equal(first.sourceChannel, "web");
        assert.equal(first.settings["editor.language"], await driver.executeScript("return localStorage.getItem('editor.language')"));
        await chooseSetting(driver, "suggest-select", "none");
        const changed = await until(readWeb, (record) => record?.settings?.["editor.behaviorSettings"]?.includes('"suggestMode":"none"'));
        assert.match(changed.settings["editor.behaviorSettings"], /"suggestMode":"none"/);
        assert.ok(changed.updatedAtMs > first.updatedAtMs);
      });
    } finally {
      profile.remove();
    }
  });

  test('a newer store file with "de" gives German after exactly one reload, and none at the next start', async () => {
    const profile = makeProfile();
    const folder = join(profile.home, ".nebri");
    mkdirSync(folder, { recursive: true });
    const updatedAtMs = Date.now();
    writeFileSync(
      join(folder, "shared-settings-store-v1.json"),
      `${JSON.stringify({ sourceChannel: "store", updatedAtMs, settings: { "editor.language": "de" } })}\n`,
    );
    // Read while the page may be reloading: its parts may not be built yet.
    const navigation = (driver) =>
      driver.executeScript(`return {
        type: performance.getEntriesByType("navigation")[0]?.type ?? null,
        label: document.getElementById("language-label")?.textContent ?? null,
        stamp: localStorage.getItem("editor.sharedSettingsImportedAt.store") }`);
    try {
      await withEditor(profile, async (driver) => {
        const seen = await until(() => navigation(driver), (state) => state.label === "DE");
        assert.deepEqual(seen, { type: "reload", label: "DE", stamp: String(updatedAtMs) });
      });
      await withEditor(profile, async (driver) => {
        assert.deepEqual(await navigation(driver), { type: "navigate", label: "DE", stamp: String(updatedAtMs) });
      });
    } finally {
      profile.remove();
    }
  });

  test("a readable store-edition.json is gone after start and no prompt shows", async () => {
    const profile = makeProfile();
    const marker = join(profile.home, ".nebri/store-edition.json");
    mkdirSync(join(profile.home, ".nebri"), { recursive: true });
    writeFileSync(marker, '{"version":"1"}\n');
    try {
      await withEditor(profile, async (driver) => {
        assert.equal(await until(() => existsSync(marker), (present) => !present), false);
        assert.equal(await driver.executeScript("return document.getElementById('distribution-migration-modal').hidden"), true);
        const keys = await driver.executeScript("return Object.keys(localStorage).filter((key) => key.startsWith('editor.distributionPromptDismissed'))");
        assert.deepEqual(keys, []);
      });
    } finally {
      profile.remove();
    }
  });
});

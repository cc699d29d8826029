// The online services from the real window of a test build, against the
// loopback server: the commands answer from the worker pool, the update
// notice follows the feed and the contact form sends signed messages.
import { describe, test } from "node:test";
import assert from "node:assert/strict";
import { By } from "selenium-webdriver";
import { invokeInPage, until, waitFor } from "./harness.mjs";
import { onlineTestSettings, startOnlineEditor } from "./loopback.mjs";

const settings = onlineTestSettings();
const skip = settings ? false : "not a test build (scripts/build-test.sh makes one)";

const feed = (latestVersion) => ({ body: JSON.stringify({ ok: true, latestVersion, publishedAt: "2025-01-02" }) });
const updateRequests = (server) => server.requests().filter((request) => request.path === "/api/update.php");

/** Runs `body` with an editor and its loopback server whose routes are set before the editor starts. */
async function withOnlineEditor(routes, body) {
  const editor = await startOnlineEditor(settings, routes);
  try {
    await body(editor);
  } finally {
    await editor.stop();
  }
}

const shown = (driver, id) => driver.executeScript("const e = document.getElementById(arguments[0]); return !!e && !e.hidden;", id);
const text = (driver, id) => driver.executeScript("return document.getElementById(arguments[0]).textContent;", id);
const click = (driver, id) => driver.findElement(By.id(id)).click();

async function openSettingsEntry(driver, id) {
  await click(driver, "app-settings-button");
  await waitFor(driver, "return !document.getElementById('app-settings-menu').hidden");
  await click(driver, id);
}

test("update check, access check and a signed message from the page", { skip }, async () => {
  await withOnlineEditor({}, async ({ server, driver }) => {
    server.setRoutes({
      "/api/update.php": feed("1.3.2"),
      "/editor/access.php": { body: "0\n" },
      "/editor/contact.php": { status: 200, hold: true },
    });
    assert.deepEqual(await invokeInPage(driver, "check_app_update"), {
      ok: { latestVersion: "1.3.2", publishedAt: "2025-01-02" },
    });
    assert.deepEqual(await invokeInPage(driver, "check_contact_access"), { ok: false });

    // The server holds the message's answer until the test lets go of it;
    // meanwhile another command is answered and the window keeps painting.
    await driver.executeScript(`
      const state = (window.__sendTest = { frames: 0, reply: null });
      const tick = () => { if (!state.reply) { state.frames += 1; requestAnimationFrame(tick); } };
      requestAnimationFrame(tick);
      const onReply = (event) => {
        const message = JSON.parse(event.detail);
        if (message.id !== 702) return;
        document.removeEventListener("nebri:reply", onReply);
        state.reply = "error" in message ? { error: message.error } : { ok: message.ok };
      };
      document.addEventListener("nebri:reply", onReply);
      document.dispatchEvent(new CustomEvent("nebri:call", { detail: JSON.stringify({
        id: 702, command: "send_contact_message",
        args: { message: "あああああああああああああああ", replyEmail: " a@b@c.d " } }) }));`);
    await until(() => server.requests().some((request) => request.path === "/editor/contact.php"));
    assert.deepEqual(await invokeInPage(driver, "path_kind", { path: "/" }), { ok: "directory" });
    assert.equal(await driver.executeScript("return window.__sendTest.reply"), null);
    server.setRoutes({ "/editor/contact.php": { status: 200 } });
    const during = await waitFor(driver, "return window.__sendTest.reply && window.__sendTest");
    assert.deepEqual(during.reply, { ok: null });
    assert.ok(during.frames > 0, "no frame painted while the message was sent");

    const contact = server.requests().find((request) => request.path === "/editor/contact.php");
    assert.deepEqual(contact.contact, { ok: true });
    assert.equal(
      contact.body,
      '{"appVersion":"1.3.1","message":"あああああああああああああああ","replyEmail":"a@b@c.d","subject":"Nebriエディタアプリから連絡"}',
    );

    server.setRoutes({ "/editor/contact.php": { status: 404 } });
    assert.deepEqual(
      await invokeInPage(driver, "send_contact_message", { message: "x".repeat(30), replyEmail: "a@b.c" }),
      { error: "Contact endpoint returned 404 Not Found." },
    );
  });
});

describe("update notice", { skip }, () => {
  test("a newer version shows the dot and the dialog; Later, a restart and the download page", async () => {
    await withOnlineEditor({ "/api/update.php": feed("1.3.2") }, async (editor) => {
      const { server } = editor;
      let driver = editor.driver;
      await waitFor(driver, "return !document.getElementById('app-update-dot').hidden");
      assert.equal(updateRequests(server).length, 1);
      await openSettingsEntry(driver, "app-update-notice");
      await waitFor(driver, "return !document.getElementById('app-update-modal').hidden");
      assert.equal(await text(driver, "app-update-title"), "A new version is available");
      assert.equal(
        await text(driver, "app-update-message"),
        "Nebri 1.3.2 has been released. You can download it from the official website.",
      );
      assert.equal(await text(driver, "app-update-date"), "Published: 2025-01-02");

      await click(driver, "app-update-later");
      await waitFor(driver, "return document.getElementById('app-update-modal').hidden");
      assert.equal(await shown(driver, "app-update-dot"), false);
      assert.equal(await shown(driver, "app-update-notice"), true);
      assert.equal(await text(driver, "app-update-notice"), "A new version is available");

      // Within the hour of a successful check a new start does not ask; a
      // request of the page's own start would come before this one.
      await editor.restart();
      driver = editor.driver;
      await waitFor(driver, "return !document.getElementById('app-update-notice').hidden");
      assert.equal(await shown(driver, "app-update-dot"), false);
      assert.deepEqual(await invokeInPage(driver, "check_app_update"), {
        ok: { latestVersion: "1.3.2", publishedAt: "2025-01-02" },
      });
      assert.equal(updateRequests(server).length, 2);

      await openSettingsEntry(driver, "app-update-notice");
      await waitFor(driver, "return !document.getElementById('app-update-modal').hidden");
      await click(driver, "app-update-open");
      await waitFor(driver, "return document.getElementById('app-update-modal').hidden");
      const opened = await until(() => editor.opened(), (lines) => lines.length > 0);
      assert.deepEqual(opened, [`${settings.base}/en/#download`]);
    });
  });

  for (const [name, route] of [
    ["the running version", feed("1.3.1")],
    ["an oversized answer", { fill: { byte: " ", count: 16385 } }],
  ]) {
    test(`a feed of ${name} shows nothing`, async () => {
      await withOnlineEditor({ "/api/update.php": route }, async ({ server, driver }) => {
        await until(() => updateRequests(server).length > 0);
        // This request reaches the server after the page's own.
        await invokeInPage(driver, "check_app_update");
        const state = await driver.executeScript(`return {
          dot: !document.getElementById("app-update-dot").hidden,
          entry: !document.getElementById("app-update-notice").hidden,
          dismissed: localStorage.getItem("editor.appUpdateDismissedVersion"),
        }`);
        assert.deepEqual(state, { dot: false, entry: false, dismissed: null });
        if (name === "an oversized answer") {
          const stored = await driver.executeScript(
            'return [localStorage.getItem("editor.appUpdateCachedInfo"), localStorage.getItem("editor.appUpdateLastCheckedAt")]',
          );
          assert.deepEqual(stored, [null, null]);
        }
      });
    });
  }
});

describe("contact form", { skip }, () => {
  const message = "A message that is long enough to be sent to the maker.";

  /** Opens the form from the settings menu and waits for the access answer. */
  async function openForm(driver) {
    await openSettingsEntry(driver, "contact-menu-item");
    await waitFor(driver, "return document.getElementById('contact-progress').hidden");
  }

  async function fillIn(driver, text, address) {
    await driver.findElement(By.id("contact-message")).sendKeys(text);
    await driver.findElement(By.id("contact-email")).sendKeys(address);
  }

  const status = (driver) =>
    driver.executeScript("const s = document.getElementById('contact-status'); return { text: s.textContent, tone: s.dataset.tone };");

  test("a closed form shows the fallback address and no Send", async () => {
    await withOnlineEditor({ "/editor/access.php": { body: "0" } }, async ({ driver }) => {
      await openForm(driver);
      assert.equal(await shown(driver, "contact-email-fallback"), true);
      assert.match(await text(driver, "contact-email-fallback"), /^Please contact us at this address:\n\S+@\S+$/);
      assert.equal(await shown(driver, "contact-form-fields"), false);
      assert.equal(await shown(driver, "contact-send"), false);
    });
  });

  test("checks the fields, sends, says Sent. and closes itself; a refusal shows its reason", async () => {
    const routes = { "/editor/access.php": { body: "1\n" }, "/editor/contact.php": { status: 200 } };
    await withOnlineEditor(routes, async ({ server, driver }) => {
      await openForm(driver);
      await fillIn(driver, "too short", "a@b.c");
      await click(driver, "contact-send");
      assert.deepEqual(await status(driver), { text: "Message must be at least 30 half-width characters.", tone: "error" });
      await driver.findElement(By.id("contact-message")).clear();
      await driver.findElement(By.id("contact-email")).clear();
      await fillIn(driver, message, "a@b@c.d");
      await click(driver, "contact-send");
      assert.deepEqual(await status(driver), { text: "Enter a valid reply email.", tone: "error" });
      assert.equal(server.requests().filter((request) => request.path === "/editor/contact.php").length, 0);

      // When "Sent." appears and when the dialog closes, in the page's clock.
      await driver.executeScript(`
        const times = (window.__contactTimes = {});
        const status = document.getElementById("contact-status");
        const modal = document.getElementById("contact-modal");
        new MutationObserver(() => {
          if (status.textContent === "Sent." && !times.sent) times.sent = performance.now();
          if (modal.hidden && times.sent && !times.closed) times.closed = performance.now();
        }).observe(document.body, { subtree: true, childList: true, characterData: true, attributes: true });`);
      await driver.findElement(By.id("contact-email")).clear();
      await driver.findElement(By.id("contact-email")).sendKeys("reply@example.org");
      await click(driver, "contact-send");
      const times = await waitFor(driver, "return window.__contactTimes.closed && window.__contactTimes");
      assert.ok(times.closed - times.sent >= 890, `closed ${times.closed - times.sent} ms after Sent.`);
      const fields = await driver.executeScript(
        "return [document.getElementById('contact-message').value, document.getElementById('contact-email').value]",
      );
      assert.deepEqual(fields, ["", ""]);
      const sent = server.requests().filter((request) => request.path === "/editor/contact.php");
      assert.equal(sent.length, 1);
      assert.deepEqual(sent[0].contact, { ok: true });
      assert.equal(JSON.parse(sent[0].body).replyEmail, "reply@example.org");

      server.setRoutes({ ...routes, "/editor/contact.php": { status: 404 } });
      await openForm(driver);
      await fillIn(driver, message, "reply@example.org");
      await click(driver, "contact-send");
      await waitFor(driver, "return document.getElementById('contact-status').dataset.tone === 'error'");
      assert.deepEqual(await status(driver), { text: "Could not send.\nContact endpoint returned 404 Not Found.", tone: "error" });
      assert.equal(await driver.findElement(By.id("contact-send")).isEnabled(), true);
    });
  });

  test("a silent server times out after 12 s while the window goes on drawing what is typed", async () => {
    const routes = { "/editor/access.php": { body: "1" }, "/editor/contact.php": { status: 200, delay: 60 } };
    await withOnlineEditor(routes, async ({ server, driver }) => {
      await click(driver, "new-file");
      await waitFor(driver, "return document.querySelectorAll('.tabbar .tab').length > 0");
      await openForm(driver);
      await fillIn(driver, message, "reply@example.org");
      await driver.executeScript(`
        const times = (window.__silentTimes = { started: performance.now() });
        const status = document.getElementById("contact-status");
        new MutationObserver(() => {
          if (status.dataset.tone === "error" && !times.failed) times.failed = performance.now();
        }).observe(status, { childList: true, characterData: true, attributes: true, subtree: true });`);
      await click(driver, "contact-send");
      await until(() => server.requests().some((request) => request.path === "/editor/contact.php"));
      // The message waits for its answer; the editor behind the dialog takes typing and draws it.
      await driver.findElement(By.id("editor")).sendKeys("typed while waiting");
      await waitFor(driver, "return document.getElementById('highlight-layer').textContent.includes('typed while waiting')");
      const drawn = await driver.executeScript("return { at: performance.now(), failed: window.__silentTimes.failed ?? null }");
      assert.equal(drawn.failed, null, "the send had already ended when the typed text was drawn");
      const times = await waitFor(driver, "return window.__silentTimes.failed && window.__silentTimes");
      assert.ok(times.failed - times.started >= 11900, `failed after ${times.failed - times.started} ms`);
      assert.deepEqual(await status(driver), { text: "Could not send.\nTimeout was reached", tone: "error" });
    });
  });
});

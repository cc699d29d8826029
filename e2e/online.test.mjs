// The online commands from the real window of a test build: they answer
// from the worker pool, so the window keeps painting while one waits.
import { test } from "node:test";
import assert from "node:assert/strict";
import { invokeInPage } from "./harness.mjs";
import { onlineTestSettings, startOnlineEditor } from "./loopback.mjs";

const settings = onlineTestSettings();
const skip = settings ? false : "not a test build (scripts/test.sh makes one)";

const feed = { body: JSON.stringify({ ok: true, latestVersion: "1.3.2", publishedAt: "2025-01-02" }) };

test("update check, access check and a signed message from the page", { skip }, async () => {
  const { server, driver, stop } = await startOnlineEditor(settings);
  try {
    server.setRoutes({
      "/api/update.php": feed,
      "/editor/access.php": { body: "0\n" },
      "/editor/contact.php": { status: 200, delay: 3 },
    });
    assert.deepEqual(await invokeInPage(driver, "check_app_update"), {
      ok: { latestVersion: "1.3.2", publishedAt: "2025-01-02" },
    });
    assert.deepEqual(await invokeInPage(driver, "check_contact_access"), { ok: false });

    // Frames painted while the send waits three seconds for its answer.
    await driver.executeScript(`
      window.__frames = 0;
      const tick = () => { window.__frames += 1; requestAnimationFrame(tick); };
      requestAnimationFrame(tick);`);
    const before = await driver.executeScript("return window.__frames");
    const sent = await invokeInPage(driver, "send_contact_message", {
      message: "あああああああああああああああ",
      replyEmail: " a@b@c.d ",
    });
    assert.deepEqual(sent, { ok: null });
    const painted = (await driver.executeScript("return window.__frames")) - before;
    assert.ok(painted >= 10, `only ${painted} frames painted while the message was sent`);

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
  } finally {
    await stop();
  }
});

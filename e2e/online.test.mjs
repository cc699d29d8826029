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

    // While the send waits three seconds for its answer, another command is
    // answered and the window keeps painting.
    const during = await driver.executeAsyncScript(`
      const done = arguments[arguments.length - 1];
      const replies = [];
      let frames = 0;
      let sending = true;
      const tick = () => { if (sending) { frames += 1; requestAnimationFrame(tick); } };
      requestAnimationFrame(tick);
      const call = (id, command, args) =>
        document.dispatchEvent(new CustomEvent("nebri:call", { detail: JSON.stringify({ id, command, args }) }));
      const onReply = (event) => {
        const message = JSON.parse(event.detail);
        if (message.id === 701) replies.push("path_kind");
        if (message.id !== 702) return;
        sending = false;
        document.removeEventListener("nebri:reply", onReply);
        replies.push("error" in message ? { error: message.error } : { ok: message.ok });
        done({ replies, frames });
      };
      document.addEventListener("nebri:reply", onReply);
      call(702, "send_contact_message", { message: "あああああああああああああああ", replyEmail: " a@b@c.d " });
      setTimeout(() => call(701, "path_kind", { path: "/" }), 500);`);
    assert.deepEqual(during.replies, ["path_kind", { ok: null }]);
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
  } finally {
    await stop();
  }
});

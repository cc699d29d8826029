// The real executable in a real window: the page loads from the embedded
// files, commands reach the registry, a second launch hands over its files.
import { test } from "node:test";
import assert from "node:assert/strict";
import { writeFileSync, realpathSync, mkdirSync } from "node:fs";
import { join } from "node:path";
import { makeProfile, startEditor, invokeInPage, runEditor, waitFor } from "./harness.mjs";

test("the main window shows the embedded page and answers commands", async () => {
  const profile = makeProfile();
  const { driver, stop } = await startEditor(profile);
  try {
    assert.equal(await driver.getTitle(), "Nebri");
    const url = await driver.getCurrentUrl();
    assert.match(url, /^app:\/\/localhost\//);
    const label = await driver.executeScript("return window.__nebriShell && window.__nebriShell.label");
    assert.equal(label, "main");

    assert.deepEqual(await invokeInPage(driver, "initial_file_paths"), { ok: [] });
    assert.deepEqual(await invokeInPage(driver, "read_file_text", {}), {
      error: "invalid args `path` for command `read_file_text`: command read_file_text missing required key path",
    });
    assert.deepEqual(await invokeInPage(driver, "no_such_command"), { error: "Command no_such_command not found" });
    // The shell's own operations are checked against the capability.
    assert.deepEqual(await invokeInPage(driver, "shell:window|set_size", { width: 10, height: 10 }), {
      error: "Command window|set_size not allowed by ACL",
    });
    // The relay reads the id from the head of a call; a call written in
    // another key order is still answered, and one broken after its id gets
    // an error instead of silence.
    const rawCall = (text, id) =>
      driver.executeAsyncScript(
        `const [text, id, done] = arguments;
         const onReply = (event) => {
           const message = JSON.parse(event.detail);
           if (message.id !== id) return;
           document.removeEventListener("nebri:reply", onReply);
           done(message);
         };
         document.addEventListener("nebri:reply", onReply);
         document.dispatchEvent(new CustomEvent("nebri:call", { detail: text }));`,
        text,
        id,
      );
    assert.deepEqual(await rawCall(`{"command":"initial_file_paths","args":{},"id":71}`, 71), { id: 71, ok: [] });
    const broken = await rawCall(`{"id":72,"command":"initial_file_paths","args":{`, 72);
    assert.equal(broken.id, 72);
    assert.match(broken.error, /^The call is not a valid command message/);
    const size = await invokeInPage(driver, "shell:window|inner_size");
    assert.deepEqual(size, { ok: { width: 1000, height: 720 } });
    const rect = await driver.manage().window().getRect();
    assert.equal(rect.width >= 1000 && rect.height >= 720, true, JSON.stringify(rect));
  } finally {
    await stop();
    profile.remove();
  }
});

test("a second launch hands its files to the running instance", async () => {
  const profile = makeProfile();
  const work = join(profile.root, "work");
  mkdirSync(work);
  writeFileSync(join(work, "notes.txt"), "hello\n");
  const { driver, stop } = await startEditor(profile);
  try {
    // Start listening the way the page does, then launch again.
    await driver.executeAsyncScript(`
      const done = arguments[0];
      window.__received = [];
      document.addEventListener("nebri:event", (event) => {
        const message = JSON.parse(event.detail);
        if (message.event === "open-files") window.__received.push(message.payload);
      });
      const id = 424242;
      const onReply = (event) => { if (JSON.parse(event.detail).id === id) done(true); };
      document.addEventListener("nebri:reply", onReply);
      document.dispatchEvent(new CustomEvent("nebri:call", { detail: JSON.stringify({ id, command: "shell:event|listen", args: { event: "open-files" } }) }));`);
    // A relative path counts from the second launch's own folder.
    const code = await runEditor(profile, ["notes.txt", "missing.txt"], { cwd: work });
    assert.equal(code, 0);
    const received = await waitFor(driver, "return window.__received.length ? window.__received : null");
    assert.deepEqual(received, [{ paths: [realpathSync(join(work, "notes.txt"))] }]);
  } finally {
    await stop();
    profile.remove();
  }
});

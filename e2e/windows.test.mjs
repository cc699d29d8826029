// Windows that pages open: detached editor windows and tab previews, each
// limited by the capability of its label.
import { test } from "node:test";
import assert from "node:assert/strict";
import { invokeInPage, makeProfile, startEditor, switchToLabel, until, waitFor } from "./harness.mjs";


test("created windows are listed and checked by their label", async () => {
  const profile = makeProfile();
  const { driver, stop } = await startEditor(profile);
  try {
    assert.deepEqual(
      await invokeInPage(driver, "shell:webview|create_webview_window", {
        label: "detached-abc",
        options: { url: "/?detachedTab=abc", width: 640, height: 420, x: 40, y: 30 },
      }),
      { ok: null },
    );
    assert.deepEqual(
      await invokeInPage(driver, "shell:webview|create_webview_window", {
        label: "tab-preview-abc",
        options: { url: "tab-preview.html?title=notes.txt", width: 240, height: 44, decorations: false },
      }),
      { ok: null },
    );
    const duplicate = await invokeInPage(driver, "shell:webview|create_webview_window", {
      label: "detached-abc",
      options: { url: "/" },
    });
    assert.ok(duplicate.error, "a second window with one label is refused");
    const away = await invokeInPage(driver, "shell:webview|create_webview_window", {
      label: "detached-x",
      options: { url: "https://example.com/" },
    });
    assert.ok(away.error, "windows only show the program's own pages");

    const listed = await invokeInPage(driver, "shell:window|get_all_windows");
    assert.deepEqual(listed.ok.map((w) => w.label).sort(), ["detached-abc", "main", "tab-preview-abc"]);

    await switchToLabel(driver, "tab-preview-abc");
    assert.equal(await waitFor(driver, "const t = document.querySelector('.title'); return t && t.textContent === 'notes.txt' ? t.textContent : null"), "notes.txt");
    assert.deepEqual(await invokeInPage(driver, "read_file_text", { path: "/etc/hostname" }), {
      error: "Command read_file_text not allowed by ACL",
    });
    // Shell operations stay open to previews: they follow the pointer.
    assert.deepEqual(await invokeInPage(driver, "shell:window|set_position", { x: 100, y: 100 }), { ok: null });

    await switchToLabel(driver, "detached-abc");
    assert.deepEqual(await invokeInPage(driver, "path_kind", { path: "/" }), { ok: "directory" });
    // Asked without waiting: the window and its script context go away, and
    // may do so before the driver has read the script's answer, so that
    // answer is not looked at; the window list below shows the outcome.
    await driver
      .executeScript(
        `document.dispatchEvent(new CustomEvent("nebri:call", { detail: JSON.stringify({ id: 7, command: "shell:window|close", args: {} }) }));`,
      )
      .catch(() => {});

    await switchToLabel(driver, "main");
    const labels = await until(
      async () => (await invokeInPage(driver, "shell:window|get_all_windows")).ok.map((w) => w.label).sort(),
      (seen) => !seen.includes("detached-abc"),
    );
    assert.deepEqual(labels, ["main", "tab-preview-abc"]);
  } finally {
    await stop();
    profile.remove();
  }
});

test("file access from pages stays inside the home folder", async () => {
  const profile = makeProfile();
  const { driver, stop } = await startEditor(profile);
  try {
    const inside = `${profile.home}/note.txt`;
    assert.deepEqual(await invokeInPage(driver, "shell:fs|write_text_file", { path: inside, contents: "hi" }), { ok: null });
    assert.deepEqual(await invokeInPage(driver, "shell:fs|read_text_file", { path: inside }), { ok: "hi" });
    const badWrite = await invokeInPage(driver, "shell:fs|write_text_file", { path: inside, contents: 5 });
    assert.match(badWrite.error ?? "", /^invalid args `contents` for command `fs\|write_text_file`/);
    assert.deepEqual(await invokeInPage(driver, "shell:fs|read_text_file", { path: inside }), { ok: "hi" });
    for (const path of ["/etc/hostname", `${profile.home}/../escape.txt`]) {
      const answer = await invokeInPage(driver, "shell:fs|read_text_file", { path });
      assert.match(answer.error ?? "", /forbidden path/, path);
    }
  } finally {
    await stop();
    profile.remove();
  }
});

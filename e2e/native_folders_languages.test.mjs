// From the real window: the folder commands answer on the worker pool, a
// reloaded page's searches count from 1 again, and the web view takes its
// preferred languages from LANGUAGE and LANG.
import { test } from "node:test";
import assert from "node:assert/strict";
import { mkdirSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { makeProfile, startEditor, invokeInPage, waitFor } from "./harness.mjs";

test("a reloaded page's first search gets results; the old page's id no longer counts", async () => {
  const profile = makeProfile();
  const tree = join(profile.root, "tree");
  mkdirSync(join(tree, "src"), { recursive: true });
  writeFileSync(join(tree, "main.rs"), "");
  writeFileSync(join(tree, "src", "mr.rs"), "");
  const { driver, stop } = await startEditor(profile);
  try {
    const search = (requestId) =>
      invokeInPage(driver, "search_directory_entries", { path: tree, query: "mr", showIgnored: false, requestId });
    assert.deepEqual(
      (await search(5)).ok.map((entry) => entry.name),
      ["mr.rs", "main.rs"],
    );
    assert.deepEqual(await search(1), { error: "DIRECTORY_SEARCH_CANCELLED" });
    const listing = await invokeInPage(driver, "directory_children", { path: tree, showIgnored: false });
    assert.deepEqual(listing, {
      ok: [
        { path: join(tree, "src"), name: "src", isDirectory: true, hasChildren: true },
        { path: join(tree, "main.rs"), name: "main.rs", isDirectory: false, hasChildren: false },
      ],
    });

    await driver.executeScript("window.__beforeReload = true; location.reload();");
    await waitFor(driver, "return window.__beforeReload === undefined && document.readyState === 'complete' ? true : null");
    assert.equal((await search(1)).ok.length, 2);
  } finally {
    await stop();
    profile.remove();
  }
});

// This web view reports its first preferred language only (navigator.languages
// holds that one tag too).
for (const { environment, language } of [
  { environment: { LANGUAGE: "pt_BR:de", LANG: "C.UTF-8" }, language: "pt-BR" },
  { environment: { LANG: "de_DE.UTF-8" }, language: "de-DE" },
]) {
  test(`the web view's language follows ${JSON.stringify(environment)}`, async () => {
    const keys = ["LANGUAGE", "LANG", "LC_ALL", "LC_MESSAGES"];
    const saved = Object.fromEntries(keys.map((key) => [key, process.env[key]]));
    for (const key of keys) delete process.env[key];
    Object.assign(process.env, environment);
    const profile = makeProfile();
    let session;
    try {
      session = await startEditor(profile);
      assert.equal(await session.driver.executeScript("return navigator.language"), language);
    } finally {
      for (const [key, value] of Object.entries(saved)) {
        if (value === undefined) delete process.env[key];
        else process.env[key] = value;
      }
      if (session) await session.stop();
      profile.remove();
    }
  });
}

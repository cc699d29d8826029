// Remote images reach the page only through fetch_markdown_image: the web
// view's own policy refuses to load them, and the data: URL the command
// answers shows.
import { test } from "node:test";
import assert from "node:assert/strict";
import { invokeInPage, makeProfile, startEditor, waitFor } from "./harness.mjs";
import { startLoopbackServer } from "./loopback.mjs";

const pixel = "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8BQDwAEhQGAhKmMIQAAAABJRU5ErkJggg==";

test("the page loads no remote image itself; the fetched data URL shows", async () => {
  const server = await startLoopbackServer({
    routes: { "/pixel.png": { headers: [["Content-Type", "image/png"]], bodyBase64: pixel } },
  });
  const profile = makeProfile();
  const { driver, stop } = await startEditor(profile);
  try {
    await waitFor(driver, "return document.readyState === 'complete'");
    const remote = `${server.base}/pixel.png`;
    const loaded = (src) =>
      driver.executeAsyncScript(
        `const [src, done] = arguments;
         const image = new Image();
         image.onload = () => done("loaded");
         image.onerror = () => done("refused");
         image.src = src;`,
        src,
      );
    assert.equal(await loaded(remote), "refused");
    assert.deepEqual(server.requests(), []);

    const fetched = await invokeInPage(driver, "fetch_markdown_image", { url: remote.replace("http:", "HTTP:") });
    assert.deepEqual(fetched, { ok: `data:image/png;base64,${pixel}` });
    assert.equal(await loaded(fetched.ok), "loaded");
    assert.deepEqual(
      server.requests().map((request) => request.headers.map(([name]) => name)),
      [["Host", "Accept"]],
    );
    assert.deepEqual(await invokeInPage(driver, "fetch_markdown_image", { url: "file:///etc/passwd" }), {
      error: "Expected an absolute HTTP or HTTPS URL.",
    });
  } finally {
    await stop();
    server.stop();
    profile.remove();
  }
});

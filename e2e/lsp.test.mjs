// Language tools and syntax checks in the real window of a test build: the
// scripted language server first on the editor's search path (as clangd and
// as the CSS server), and the loopback pack server at the build's port with
// the test packs (the lua pack's server is the scripted one too).
import { after, before, describe, test } from "node:test";
import assert from "node:assert/strict";
import { spawn } from "node:child_process";
import { chmodSync, copyFileSync, existsSync, mkdtempSync, renameSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { By, Key } from "selenium-webdriver";
import { WAIT_LIMIT_MS, invokeInPage, makeProfile, repoRoot, startEditor, until, waitFor } from "./harness.mjs";
import { onlineTestSettings } from "./loopback.mjs";

const settings = onlineTestSettings();
const skip = settings ? false : "not a test build (scripts/build-test.sh makes one)";
const fixtures = join(repoRoot, "native/tests/lsp_fixtures");
const packs = settings && join(settings.caFolder, "packs");

/** The pack server on the build's port; `setRoutes` replaces what it serves. */
async function startPackServer(port) {
  const folder = mkdtempSync(join(tmpdir(), "nebri-pack-server-"));
  const routes = join(folder, "routes.json");
  const setRoutes = (table) => {
    writeFileSync(`${routes}.tmp`, JSON.stringify(table));
    renameSync(`${routes}.tmp`, routes);
  };
  setRoutes({});
  const child = spawn("python3", [join(fixtures, "pack_server.py"), routes, join(folder, "requests.jsonl"), String(port)], {
    stdio: ["pipe", "pipe", "inherit"],
  });
  await new Promise((resolve, reject) => {
    child.stdout.once("data", resolve);
    child.once("exit", (code) => reject(new Error(`pack server exited with ${code}`)));
  });
  return {
    folder,
    setRoutes,
    stop: () => {
      child.stdin.end();
      child.kill("SIGTERM");
      rmSync(folder, { recursive: true, force: true });
    },
  };
}

/** A folder with the scripted server under the names the editor looks for on the search path. */
function makeFakeServers() {
  const bin = mkdtempSync(join(tmpdir(), "nebri-fake-lsp-"));
  for (const name of ["clangd", "vscode-css-language-server"]) {
    copyFileSync(join(fixtures, "fake_server.py"), join(bin, name));
    chmodSync(join(bin, name), 0o755);
  }
  return bin;
}

/** What a scripted server in `folder` plays, and the findings it publishes for "scripted". */
function script(folder, scenario, findings = []) {
  writeFileSync(join(folder, "findings.json"), JSON.stringify(findings));
  writeFileSync(join(folder, "scenario.txt"), scenario);
}

const finding = (line, severity, message) => ({
  range: { start: { line, character: 0 }, end: { line, character: 3 } },
  severity,
  message,
  source: "fake",
});

describe("language tools in the real window", { skip }, () => {
  let profile;
  let session;
  let server;
  let fakeBin;
  const driver = () => session.driver;

  before(async () => {
    server = await startPackServer(settings.port);
    fakeBin = makeFakeServers();
    profile = makeProfile();
    session = await startEditor(profile, { env: { PATH: `${fakeBin}:${process.env.PATH}` }, waitForStart: true });
    await waitFor(driver(), "return document.readyState === 'complete' && !!document.getElementById('lsp-button')");
  });

  after(async () => {
    await session?.stop();
    profile?.remove();
    server?.stop();
    if (fakeBin) rmSync(fakeBin, { recursive: true, force: true });
  });

  const click = (selector) => driver().executeScript("document.querySelector(arguments[0]).click();", selector);

  async function openFile(name, text) {
    const path = join(profile.home, name);
    writeFileSync(path, text);
    await invokeInPage(driver(), "shell:event|emit_to", { target: "main", event: "open-files", payload: { paths: [path] } });
    await waitFor(driver(), "return document.getElementById('file-path').textContent === arguments[0]", path);
    return path;
  }

  const toolState = (tool) =>
    driver().executeScript("return document.querySelector(`.lsp-item[data-tool-id='${arguments[0]}']`).dataset.state;", tool);

  async function openPanel() {
    const hidden = await driver().executeScript("return document.getElementById('lsp-panel').hidden;");
    if (hidden) await click("#lsp-button");
    await waitFor(driver(), "return !document.getElementById('lsp-panel').hidden && document.querySelectorAll('.lsp-item').length === 10");
  }

  const modal = () =>
    driver().executeScript(`
      const modal = document.getElementById("lsp-install-modal");
      return { visible: !modal.hidden, busy: modal.getAttribute("aria-busy"),
               title: document.getElementById("lsp-install-title").textContent,
               message: document.getElementById("lsp-install-message").textContent };`);

  async function waitForModal(title) {
    await waitFor(
      driver(),
      `const modal = document.getElementById("lsp-install-modal");
       return !modal.hidden && document.getElementById("lsp-install-title").textContent === arguments[0];`,
      title,
    ).catch(async (error) => assert.fail(`${error.message}; shown ${JSON.stringify(await modal())}`));
    return modal();
  }

  const closeModal = async () => {
    await click("#lsp-install-cancel");
    await waitFor(driver(), "return document.getElementById('lsp-install-modal').hidden;");
  };

  /** Enables a tool from the panel that needs no dialog (its server is on the search path). */
  async function enableFound(tool) {
    await openPanel();
    if ((await toolState(tool)) !== "enabled") await click(`.lsp-item[data-tool-id='${tool}'] .lsp-action`);
    await waitFor(driver(), "return document.querySelector(`.lsp-item[data-tool-id='${arguments[0]}']`).dataset.state === 'enabled';", tool);
  }

  const count = () =>
    driver().executeScript(`
      const count = document.getElementById("syntax-error-count");
      return count.hidden ? null : { text: count.textContent, status: count.dataset.status };`);

  async function waitForCount(text) {
    await waitFor(driver(), "const c = document.getElementById('syntax-error-count'); return !c.hidden && c.textContent === arguments[0];", text).catch(
      async (error) => assert.fail(`${error.message}; shown ${JSON.stringify(await count())}`),
    );
    return count();
  }

  const marks = () =>
    driver().executeScript(`return {
      spans: [...document.querySelectorAll("#highlight-layer .lsp-diagnostic")].map((span) => span.className),
      rows: [...document.querySelectorAll("#line-numbers .is-diagnostic")].map((row) => Number(row.dataset.line)),
    };`);

  /**
   * Polls `condition` (a script) until it holds, timing each script call:
   * the window answers throughout, however the check or install behaves.
   * Resolves the slowest answer in ms.
   */
  async function slowestAnswerUntil(condition, { afterPolls = Infinity, then = () => undefined } = {}) {
    const deadline = Date.now() + WAIT_LIMIT_MS;
    let slowest = 0;
    for (let polls = 1; ; polls += 1) {
      const started = performance.now();
      const done = await driver().executeScript(condition);
      slowest = Math.max(slowest, performance.now() - started);
      if (done) return slowest;
      if (polls === afterPolls) then();
      assert.ok(Date.now() < deadline, `condition not met: ${condition}`);
      await new Promise((resolve) => setTimeout(resolve, 20));
    }
  }

  // A locked window holds a script call for seconds (a server waits up to 8 s
  // at a time); this bound tells the two apart on a busy machine.
  const answeredLimitMs = 4000;

  test("a C check with the scripted clangd: count, marks, gone after one typed character, and 0 errors", async () => {
    script(fakeBin, "scripted", [finding(1, 1, "expected ';' after expression"), finding(4, 2, "unused variable"), finding(9, 1, "expected expression")]);
    const lines = Array.from({ length: 12 }, (_, index) => `int v${index} = ${index};`);
    await openFile("main.c", `${lines.join("\n")}\n`);
    await enableFound("cpp");
    await click("#syntax-check-button");
    assert.deepEqual(await waitForCount("Syntax errors: 2 / 10"), { text: "Syntax errors: 2 / 10", status: "error" });
    assert.deepEqual(await marks(), { spans: ["lsp-diagnostic lsp-diagnostic-error", "lsp-diagnostic lsp-diagnostic-error"], rows: [2, 10] });

    await driver().executeScript("document.getElementById('editor').focus();");
    await driver().actions().sendKeys("x").perform();
    await waitFor(driver(), "return document.getElementById('syntax-error-count').hidden;");
    await waitFor(driver(), "return document.querySelectorAll('#highlight-layer .lsp-diagnostic, #line-numbers .is-diagnostic').length === 0;");

    script(fakeBin, "scripted", []);
    await click("#syntax-check-button");
    assert.deepEqual(await waitForCount("0 errors"), { text: "0 errors", status: "success" });
    assert.deepEqual(await marks(), { spans: [], rows: [] });
  });

  test("a diagnostic 15,000 lines below the screen is marked once scrolled to", async () => {
    script(fakeBin, "scripted", [finding(14999, 1, "expected expression")]);
    const lines = Array.from({ length: 15010 }, (_, index) => `int v${index} = ${index};`);
    await openFile("far.c", `${lines.join("\n")}\n`);
    await enableFound("cpp");
    await click("#syntax-check-button");
    await waitForCount("Syntax errors: 15000");
    assert.deepEqual(await marks(), { spans: [], rows: [] }, "nothing is marked near the top");
    await driver().executeScript(
      `const scroller = document.getElementById("editor-scroller");
       scroller.scrollTop = 14995 * parseFloat(getComputedStyle(document.getElementById("editor")).lineHeight);
       scroller.dispatchEvent(new Event("scroll"));`,
    );
    await waitFor(driver(), `return document.querySelector('#highlight-layer > [data-line="15000"] .lsp-diagnostic-error') ? true : null`);
    assert.deepEqual(await marks(), { spans: ["lsp-diagnostic lsp-diagnostic-error"], rows: [15000] });
  });

  test("1,000 findings in 5,000 lines: the count names every line and the rows near the screen carry their marks", async () => {
    const findingLines = Array.from({ length: 1000 }, (_, index) => index * 5 + (index % 3));
    script(fakeBin, "scripted", findingLines.map((line) => finding(line, 1, "expected expression")));
    const lines = Array.from({ length: 5000 }, (_, index) => `int v${index} = ${index};`);
    await openFile("many.c", `${lines.join("\n")}\n`);
    await enableFound("cpp");
    const rowsMarked = `
      const drawn = [...document.querySelectorAll("#highlight-layer > [data-line]")];
      return {
        drawn: drawn.length,
        first: drawn.length ? Number(drawn[0].dataset.line) : 0,
        marked: drawn.filter((row) => row.querySelector(".lsp-diagnostic-error")).map((row) => Number(row.dataset.line)),
        numbers: [...document.querySelectorAll("#line-numbers .is-diagnostic")].map((row) => Number(row.dataset.line)),
      };`;
    const rows = new Set(findingLines.map((line) => line + 1));
    const expectedOf = (shown) => Array.from({ length: shown.drawn }, (_, index) => shown.first + index).filter((row) => rows.has(row));
    const expectMarks = async () => {
      // The drawn rows may wait for their highlighting a moment: read them
      // until their marks are those of the findings, or the limit passed.
      const shown = await until(
        () => driver().executeScript(rowsMarked),
        (seen) => seen.drawn > 0 && JSON.stringify(seen.marked) === JSON.stringify(expectedOf(seen)),
      );
      assert.ok(shown.drawn > 0 && shown.drawn < 1000, `${shown.drawn} rows drawn`);
      assert.ok(expectedOf(shown).length > 0, "findings among the drawn rows");
      assert.deepEqual(shown.marked, expectedOf(shown));
      for (const row of shown.numbers) assert.ok(rows.has(row), `line number ${row} marked without a finding`);
    };
    await click("#syntax-check-button");
    await waitForCount(`Syntax errors: ${findingLines.map((line) => line + 1).join(" / ")}`);
    await expectMarks();
    await driver().executeScript(
      `const scroller = document.getElementById("editor-scroller");
       scroller.scrollTop = 2500 * parseFloat(getComputedStyle(document.getElementById("editor")).lineHeight);
       scroller.dispatchEvent(new Event("scroll"));`,
    );
    await waitFor(driver(), `return document.querySelector('#highlight-layer > [data-line="2501"]') ? true : null`);
    await expectMarks();
  });

  test("the page's own CSS checks beside an empty publication", async () => {
    script(fakeBin, "scripted", []);
    await openFile("style.css", "a:hover {\n  color: #12345;\n}\n.b { margin: 0 10; background: url(#icon); }\n.c { width: calc(100% - ); }\n");
    await enableFound("web");
    await click("#syntax-check-button");
    assert.deepEqual(await waitForCount("Syntax errors: 2 / 4 / 5"), { text: "Syntax errors: 2 / 4 / 5", status: "error" });
  });

  test("Disable keeps the panel open and redrawn; a click outside it closes it", async () => {
    await enableFound("cpp");
    await driver().findElement(By.css(".lsp-item[data-tool-id='cpp'] .lsp-action")).click();
    await waitFor(driver(), "return document.querySelector(\".lsp-item[data-tool-id='cpp']\").dataset.state === 'installed';");
    assert.equal(await driver().executeScript("return document.getElementById('lsp-panel').hidden;"), false);
    assert.equal(await driver().executeScript("return JSON.parse(localStorage.getItem('editor.lspSettings')).cpp;"), "installed");
    await driver().findElement(By.id("file-path")).click();
    await waitFor(driver(), "return document.getElementById('lsp-panel').hidden;");
  });

  // Servers that never reach the document's findings: the check fails and
  // the tab, checked as clean a moment before, is left unchecked.
  for (const [scenario, size] of [
    ["exit_after_initialize", 1],
    ["no_publication", 1],
    ["silent", 1],
    ["never_reading", 6000],
    ["flood", 1],
  ]) {
    test(`a ${scenario} server: no "0 errors", the checking dialog closes within its bound and the window answers throughout`, async () => {
      script(fakeBin, "scripted", []);
      const line = "int value_with_a_long_name = 1234567890;\n";
      await openFile(`${scenario}.c`, line.repeat(size));
      await enableFound("cpp");
      await click("#syntax-check-button");
      await waitForCount("0 errors");
      script(fakeBin, scenario);
      await driver().executeScript(`if (!window.__checkWarnings) {
          const warn = console.warn;
          console.warn = (...parts) => { window.__checkWarnings.push(String(parts[0])); warn(...parts); };
        }
        window.__checkWarnings = [];`);
      await click("#syntax-check-button");
      const shown = await waitForModal("Checking syntax");
      assert.deepEqual(shown, { visible: true, busy: "true", title: "Checking syntax", message: "Checking this file." });
      const slowest = await slowestAnswerUntil("return document.getElementById('lsp-install-modal').hidden;");
      assert.ok(slowest < answeredLimitMs, `a script call waited ${Math.round(slowest)} ms`);
      assert.equal(await count(), null);
      assert.deepEqual(await driver().executeScript("return window.__checkWarnings;"), ["Failed to run language server diagnostics."]);
    });
  }

  test("in German, Python whose runtime answers 404: asked, busy, not dismissed, then the failure in English", async () => {
    const gate = join(server.folder, "runtime-gate");
    server.setRoutes({ "/editor/nebri-node-linux-x64.zip": { status: 404, gate } });
    await click("#language-button");
    await click(".language-menu-item[data-language='de']");
    await openPanel();
    await click(".lsp-item[data-tool-id='python'] .lsp-action");
    assert.equal((await waitForModal("Add Python support?")).busy, "false");
    await click("#lsp-install-confirm");
    assert.equal((await waitForModal("Installing Python")).busy, "true");
    await driver().actions().sendKeys(Key.ESCAPE).perform();
    await driver().executeScript("const modal = document.getElementById('lsp-install-modal'); modal.dispatchEvent(new MouseEvent('click', { bubbles: true }));");
    assert.deepEqual(await modal(), {
      visible: true,
      busy: "true",
      title: "Installing Python",
      message: "Nebri is adding the files needed for Python diagnostics. Please wait until the installation finishes.",
    });
    writeFileSync(gate, "");
    const failed = await waitForModal("Installation failed");
    assert.equal(failed.message, "Installation failed.\nDownload failed: 404 Not Found");
    await closeModal();
    assert.equal(await toolState("python"), "notInstalled");
    await click("#language-button");
    await click(".language-menu-item[data-language='en']");
  });

  test("the lua pack installs, its own server checks a .lua file, and uninstalling clears the marks", async () => {
    server.setRoutes({ "/editor/nebri-lsp-lua.zip": { file: join(packs, "nebri-lsp-lua.zip") } });
    await openFile("init.lua", "local a = \nprint(a)\n");
    await openPanel();
    await click(".lsp-item[data-tool-id='lua'] .lsp-action");
    await waitForModal("Add Lua support?");
    await click("#lsp-install-confirm");
    assert.equal((await waitForModal("Lua support was added")).message, "Lua installation is complete. Use it from the syntax check button.");
    await closeModal();
    assert.equal(await toolState("lua"), "enabled");

    const packBin = join(profile.data, "com.nebri.desktop/lsp/lua/bin");
    script(packBin, "scripted", [finding(0, 1, "unexpected symbol")]);
    await click("#syntax-check-button");
    await waitForCount("Syntax errors: 1");
    assert.ok(existsSync(join(packBin, "pid")), "the pack's server ran");
    assert.deepEqual((await marks()).rows, [1]);

    await click(".lsp-item[data-tool-id='lua'] .lsp-action.is-danger");
    await waitForModal("Uninstall Lua?");
    await click("#lsp-install-confirm");
    assert.equal((await waitForModal("Lua was uninstalled")).message, "Nebri removed the files it added.");
    await closeModal();
    assert.equal(await toolState("lua"), "notInstalled");
    assert.equal(existsSync(packBin), false);
    assert.equal(await count(), null);
    await waitFor(driver(), "return document.querySelectorAll('#highlight-layer .lsp-diagnostic, #line-numbers .is-diagnostic').length === 0;");
  });

  test("a trickled pack download: the installing dialog holds while the window answers, then the pack is there", async () => {
    const gate = join(server.folder, "go-gate");
    server.setRoutes({ "/editor/nebri-lsp-go.zip": { trickle: join(packs, "nebri-lsp-go.zip"), gate } });
    await openPanel();
    await click(".lsp-item[data-tool-id='go'] .lsp-action");
    await waitForModal("Add Go support?");
    await click("#lsp-install-confirm");
    await waitForModal("Installing Go");
    const slowest = await slowestAnswerUntil(
      "return document.getElementById('lsp-install-title').textContent === 'Go support was added';",
      { afterPolls: 20, then: () => writeFileSync(gate, "") },
    );
    assert.ok(slowest < answeredLimitMs, `a script call waited ${Math.round(slowest)} ms`);
    await closeModal();
    assert.equal(await toolState("go"), "enabled");
  });
});

// Prints the time from the click on the check button to the drawn count
// (median and worst, ms) in the real window, against the scripted server as
// clangd answering 1,000 findings for a 5,000-line C file. Figures only:
// nothing here fails on speed.
//
//   xvfb-run -a dbus-run-session --config-file=e2e/dbus-session.conf -- node bench/lsp-check.mjs [runs]
import { chmodSync, copyFileSync, mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { invokeInPage, makeProfile, repoRoot, startEditor, waitFor } from "../e2e/harness.mjs";
import { report, runs, serverFindings } from "./lsp-bench-setup.mjs";

async function windowFigures() {
  const fakeBin = mkdtempSync(join(tmpdir(), "nebri-bench-lsp-"));
  copyFileSync(join(repoRoot, "native/tests/lsp_fixtures/fake_server.py"), join(fakeBin, "clangd"));
  chmodSync(join(fakeBin, "clangd"), 0o755);
  const lines = 5000;
  const findings = serverFindings(lines, 1000).map((finding) => ({
    range: { start: { line: finding.startLine, character: 2 }, end: { line: finding.startLine, character: 9 } },
    severity: 1,
    message: finding.message,
  }));
  writeFileSync(join(fakeBin, "findings.json"), JSON.stringify(findings));
  writeFileSync(join(fakeBin, "scenario.txt"), "scripted");
  const profile = makeProfile();
  const path = join(profile.home, "bench.c");
  writeFileSync(path, Array.from({ length: lines }, (_, index) => `int value${index} = compute(${index})`).join("\n"));
  const session = await startEditor(profile, { env: { PATH: `${fakeBin}:${process.env.PATH}` } });
  const driver = session.driver;
  try {
    await waitFor(driver, "return document.readyState === 'complete' && !!document.getElementById('lsp-button')");
    await invokeInPage(driver, "shell:event|emit_to", { target: "main", event: "open-files", payload: { paths: [path] } });
    await waitFor(driver, "return document.getElementById('file-path').textContent === arguments[0]", path);
    await driver.executeScript("document.getElementById('lsp-button').click();");
    await waitFor(driver, "return document.querySelectorAll('.lsp-item').length === 10");
    await driver.executeScript("document.querySelector(\".lsp-item[data-tool-id='cpp'] .lsp-action\").click();");
    await waitFor(driver, "return document.querySelector(\".lsp-item[data-tool-id='cpp']\").dataset.state === 'enabled'");
    await driver.executeScript("document.getElementById('lsp-panel').hidden = true;");
    const timings = [];
    for (let run = 0; run < runs; run += 1) {
      // A typed character forgets the last result, so each run draws its count anew.
      await driver.executeScript("document.getElementById('editor').focus();");
      await driver.actions().sendKeys(" ").perform();
      await waitFor(driver, "return document.getElementById('syntax-error-count').hidden");
      const elapsed = await driver.executeAsyncScript(`
        const done = arguments[arguments.length - 1];
        const count = document.getElementById("syntax-error-count");
        const started = performance.now();
        const observer = new MutationObserver(() => {
          if (count.hidden || !count.textContent.startsWith("Syntax errors")) return;
          observer.disconnect();
          requestAnimationFrame(() => done(performance.now() - started));
        });
        observer.observe(count, { attributes: true, childList: true, characterData: true, subtree: true });
        document.getElementById("syntax-check-button").click();`);
      timings.push(elapsed);
    }
    report("check of a 5,000-line file with 1,000 findings, click to drawn count", timings);
  } finally {
    await session.stop();
    profile.remove();
    rmSync(fakeBin, { recursive: true, force: true });
  }
}

await windowFigures();

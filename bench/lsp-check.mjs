// Prints the time from the click on the check button to the drawn count
// (median and worst, ms) in the real window, against the scripted server as
// clangd answering 1,000 findings for a 5,000-line C file; beside it the
// part of that time until the server's answer reached the page, the
// longest gap between animation frames from the click to the drawn count
// (target: at most 100 ms), and the longest wait for a frame from the
// answer's arrival on: the frames the findings' drawing holds. Both gaps
// count the frame after the count's too, where work waiting for its paint
// runs. Figures only: nothing here fails on speed.
//
//   xvfb-run -a dbus-run-session --config-file=e2e/dbus-session.conf -- node bench/lsp-check.mjs [runs]
import { execFileSync } from "node:child_process";
import { chmodSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { invokeInPage, makeProfile, repoRoot, startEditor, waitFor } from "../e2e/harness.mjs";
import { report, runs, serverFindings } from "./lsp-bench-setup.mjs";

/**
 * The scripted server, started by the interpreter itself: through a version
 * manager's shim on PATH each start took seconds, which the figure counted
 * as the check's.
 */
function writeFakeServer(path) {
  const python = execFileSync("python3", ["-c", "import sys; print(sys.executable)"], { encoding: "utf8" }).trim();
  const script = readFileSync(join(repoRoot, "native/tests/lsp_fixtures/fake_server.py"), "utf8");
  writeFileSync(path, script.replace(/^#!.*\n/, `#!${python}\n`));
  chmodSync(path, 0o755);
}

async function windowFigures() {
  const fakeBin = mkdtempSync(join(tmpdir(), "nebri-bench-lsp-"));
  writeFakeServer(join(fakeBin, "clangd"));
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
    const answered = [];
    const gaps = [];
    const answerGaps = [];
    for (let run = 0; run < runs; run += 1) {
      // A typed character forgets the last result, so each run draws its count anew.
      await driver.executeScript("document.getElementById('editor').focus();");
      await driver.actions().sendKeys(" ").perform();
      await waitFor(driver, "return document.getElementById('syntax-error-count').hidden");
      const { elapsed, answer, gap, afterAnswer } = await driver.executeAsyncScript(`
        const done = arguments[arguments.length - 1];
        const count = document.getElementById("syntax-error-count");
        let callId = null, answer = null, last = 0, gap = 0, afterAnswer = 0, finished = false;
        const onCall = (event) => {
          const call = JSON.parse(event.detail);
          if (call.command === "lsp_diagnostics") callId = call.id;
        };
        const onReply = (event) => {
          if (answer === null && callId !== null && JSON.parse(event.detail).id === callId) answer = performance.now() - started;
        };
        window.addEventListener("nebri:call", onCall, true);
        document.addEventListener("nebri:reply", onReply, true);
        // A frame's gap, and of a frame after the answer came, the part from the answer on.
        const note = (now) => {
          gap = Math.max(gap, now - last);
          if (answer !== null) afterAnswer = Math.max(afterAnswer, now - Math.max(last, started + answer));
          last = now;
        };
        const tick = (now) => {
          note(now);
          if (!finished) requestAnimationFrame(tick);
        };
        const started = performance.now();
        last = started;
        requestAnimationFrame(tick);
        const observer = new MutationObserver(() => {
          if (count.hidden || !count.textContent.startsWith("Syntax errors")) return;
          observer.disconnect();
          requestAnimationFrame((now) => {
            note(now);
            const elapsed = performance.now() - started;
            // The gaps count one frame more: what waited for the count's paint runs before it.
            requestAnimationFrame((next) => {
              finished = true;
              note(next);
              window.removeEventListener("nebri:call", onCall, true);
              document.removeEventListener("nebri:reply", onReply, true);
              done({ elapsed, answer, gap, afterAnswer });
            });
          });
        });
        observer.observe(count, { attributes: true, childList: true, characterData: true, subtree: true });
        document.getElementById("syntax-check-button").click();`);
      timings.push(elapsed);
      answered.push(answer ?? Number.NaN);
      gaps.push(gap);
      answerGaps.push(afterAnswer);
    }
    report("check of a 5,000-line file with 1,000 findings, click to drawn count", timings);
    report("  of which click to the server's answer on the page", answered);
    report("  longest gap between frames from click to the frame after the drawn count (target: <= 100 ms)", gaps);
    report("  longest wait for a frame from the server's answer on", answerGaps);
  } finally {
    await session.stop();
    profile.remove();
    rmSync(fakeBin, { recursive: true, force: true });
  }
}

await windowFigures();

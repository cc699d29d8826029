// Prints, in the real window, how long a folder search takes from the query
// to its rows drawn, and a second window's longest command round trip while
// the first lists a folder of 10,000 subfolders, beside its idle figure.
// Figures only: nothing here fails on speed.
//
//   xvfb-run -a dbus-run-session --config-file=e2e/dbus-session.conf -- node bench/explorer-window.mjs [runs]
import { mkdirSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { invokeInPage, makeProfile, openFolderByDialog, startEditor, switchToLabel, waitFor } from "../e2e/harness.mjs";
import { makeManyFolders } from "../e2e/many-files.mjs";

const runs = Number(process.argv[2] ?? 5);

function makeTree(root) {
  const many = makeManyFolders(join(root, "many"), 10000);
  const words = ["render", "model", "view", "index", "state", "buffer", "parser", "client"];
  for (let a = 0; a < 20; a += 1) {
    const folder = join(root, "src", `pkg${a}`);
    mkdirSync(folder, { recursive: true });
    for (let f = 0; f < 100; f += 1) writeFileSync(join(folder, `${words[(a + f) % 8]}_${f}.ts`), "");
  }
  return many;
}

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const fixed = (value) => value.toFixed(1);

/** Enter in the search field, then the time until the result rows are drawn (next frame). */
const QUERY_SCRIPT = `
  const [query, done] = arguments;
  const field = document.getElementById("folder-search-input");
  field.value = query;
  const started = performance.now();
  field.dispatchEvent(new KeyboardEvent("keydown", { key: "Enter", bubbles: true, cancelable: true }));
  const check = () => {
    if (document.querySelector("#folder-tree .folder-search-result")) requestAnimationFrame(() => done(performance.now() - started));
    else requestAnimationFrame(check);
  };
  check();`;

/** Page script: `call(command, args)` sends one command over the bridge and resolves on its reply. */
const CALL_SOURCE = `
  const call = (command, args) => new Promise((resolve) => {
    const id = Math.floor(Math.random() * 1e9);
    const onReply = (event) => {
      if (JSON.parse(event.detail).id !== id) return;
      document.removeEventListener("nebri:reply", onReply);
      resolve();
    };
    document.addEventListener("nebri:reply", onReply);
    document.dispatchEvent(new CustomEvent("nebri:call", { detail: JSON.stringify({ id, command, args }) }));
  });`;

/** Round trips of one quick command, one after the other: at least `count`, and on until the shared storage marks the flag done. */
const ROUND_TRIPS_SCRIPT = `
  const [count, flag, done] = arguments;
  const times = [];
  ${CALL_SOURCE}
  (async () => {
    while (times.length < count || (flag && localStorage.getItem(flag) !== "done")) {
      const started = performance.now();
      await call("path_kind", { path: "/" });
      times.push(performance.now() - started);
    }
    done(times);
  })();`;

/** Lists the folder `times` times one after the other; marks the shared storage when done. */
const LIST_SCRIPT = `
  const [path, times, flag] = arguments;
  localStorage.setItem(flag, "running");
  ${CALL_SOURCE}
  (async () => {
    for (let index = 0; index < times; index += 1) await call("directory_children", { path, showIgnored: false });
    localStorage.setItem(flag, "done");
  })();`;

const profile = makeProfile();
const root = join(profile.home, "tree");
const many = makeTree(root);
const { driver, stop } = await startEditor(profile);
try {
  await waitFor(driver, "return !!document.getElementById('folder-tree')");
  await openFolderByDialog(driver, root);
  await waitFor(driver, "return document.querySelectorAll('#folder-tree .folder-tree-row').length > 0");

  const drawn = { broad: [], rare: [] };
  for (let run = 0; run < runs; run += 1) {
    drawn.broad.push(await driver.executeAsyncScript(QUERY_SCRIPT, run % 2 ? "ren" : "st"));
    drawn.rare.push(await driver.executeAsyncScript(QUERY_SCRIPT, run % 2 ? "buffer_17" : "parser_42"));
  }
  for (const [kind, times] of Object.entries(drawn)) {
    console.log(`folder search in the window, ${kind} query to rows drawn: median ${fixed(median(times))} ms, max ${fixed(Math.max(...times))} ms (${runs} runs)`);
  }

  const started = Date.now();
  await invokeInPage(driver, "directory_children", { path: many, showIgnored: false });
  console.log(`directory_children of 10,000 subfolders from the page: ${Date.now() - started} ms`);

  await invokeInPage(driver, "shell:webview|create_webview_window", {
    label: "detached-bench",
    options: { url: "/?detachedTab=bench", title: "Nebri", width: 600, height: 400 },
  });
  await switchToLabel(driver, "detached-bench");
  await waitFor(driver, "return document.readyState === 'complete' && !!document.getElementById('folder-tree')");
  const idle = await driver.executeAsyncScript(ROUND_TRIPS_SCRIPT, 200, null);
  await switchToLabel(driver, "main");
  await driver.executeScript(LIST_SCRIPT, many, 10, "bench.listing");
  await switchToLabel(driver, "detached-bench");
  const busy = await driver.executeAsyncScript(ROUND_TRIPS_SCRIPT, 1, "bench.listing");
  console.log(`second window, command round trip idle: median ${fixed(median(idle))} ms, max ${fixed(Math.max(...idle))} ms (${idle.length} calls)`);
  console.log(
    `second window, command round trip while the main window lists 10,000 subfolders (10 times): median ${fixed(median(busy))} ms, max ${fixed(Math.max(...busy))} ms (${busy.length} calls)`,
  );
} finally {
  await stop();
  profile.remove();
}
